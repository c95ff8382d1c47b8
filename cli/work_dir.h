// -C DIR / --work-dir DIR: the run goes on in DIR as if the tool had been
// started there, so dwl87.spm, flash.txt and tfs.cfg are read there, the
// outputs land there and every relative path given is taken from there.
#pragma once

#include <string>

// Makes `dir` the current folder. Empty when that worked, else why not, in
// a sentence that names the folder.
std::string EnterWorkDir(const std::string& dir);

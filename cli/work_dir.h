// -C DIR / --work-dir DIR: the run goes on in DIR as if the tool had been
// started there, so dwl87.spm, flash.txt and tfs.cfg are read there, the
// outputs land there and every relative path given is taken from there.
#pragma once

#include <string>

namespace CLI {
class App;
}

// Adds -C/--work-dir to the tool; the folder is entered once the whole
// command line is read, before the command runs, and a folder that cannot
// be entered ends the run as a refused argument.
void RegisterWorkDirOption(CLI::App& app);

// Makes `dir` the current folder. Empty when that worked, else why not, in
// a sentence that names the folder.
std::string EnterWorkDir(const std::string& dir);

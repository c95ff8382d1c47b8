// The work folder: where the operations read dwl87.spm, flash.txt and
// tfs.cfg and write their outputs (the window's current folder). Chosen
// on the main panel, kept between runs, and shown there with whether each
// of the three files is there, in a plain word when it is not, before
// anything starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class WorkFileState { Found, Missing, Folder, NotAFile, Empty, Unreadable, TooLarge };

struct WorkFileCheck {
  const char* name;  // "dwl87.spm"
  WorkFileState state = WorkFileState::Missing;
  uintmax_t bytes = 0;
};

// The three files as they stand in `folder`: dwl87.spm, flash.txt, tfs.cfg.
std::vector<WorkFileCheck> CheckWorkFolder(const std::string& folder);
// "found (8192 bytes)", "missing: ..." : what the file's state means here.
std::string WorkFileWords(const WorkFileCheck& check);

// The work folder's full path ("." when the system cannot tell).
std::string WorkFolder();
// Makes `folder` the work folder and reloads flash.txt from it. Empty when
// that worked, else why not, in a sentence that names the folder.
std::string EnterWorkFolder(const std::string& folder);
// The folder kept from the last run, entered at start; the checks shown
// then and kept up to date while the window is idle.
void RestoreWorkFolder();
// Writes the folder and its checks on the main panel.
void ShowWorkFolder();

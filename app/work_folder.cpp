/*
 * Checks the three files the operations need in the process's current directory, which serves as
 * the work folder, and writes their states onto the main panel. EnterWorkFolder changes the
 * current directory and reloads the flash description. At start, RestoreWorkFolder enters the
 * folder saved in the settings and starts a timer that redraws the checks every two seconds while
 * no operation runs. choose_work_folder enters the folder the operator picks and saves it only
 * when entering it worked.
 */
#include "app/work_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/panels.h"
#include "app/ui.h"
#include "desc/flash_description.h"
#include "desc/tfs_description.h"
#include "link/spm_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderSetting = "workFolder";
constexpr const char* kChooseTitle = "Work folder";
// How often the checks look again while the window is idle: a file copied
// in shows at once.
constexpr int kRecheckMs = 2000;

struct Needed {
  const char* name;
  int control;
  const char* missingWords;
};

// The order here is the order of CheckWorkFolder's results, which ShowWorkFolder pairs by index
// with each entry's control.
const Needed kNeeded[] = {
    {kSpmFileName, MAIN_SPM_STATE,
     "missing: copy here the bootstrap from the handset maker's service files"},
    {kFlashDescriptionFileName, MAIN_FLASH_TXT_STATE,
     "missing: the list of flash chips, which no operation needs"},
    {kTfsDescriptionFileName, MAIN_TFS_STATE,
     "missing: only \"Dump all files of tfs.cfg\" needs it"},
};

// The folder kept from the last run, when it could not be entered.
std::string g_lostFolder;
UiTimer g_recheck;

WorkFileCheck check(const fs::path& folder, const char* name) {
  WorkFileCheck c{name};
  const fs::path path = folder / name;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing path, or one whose status cannot be read, keeps the default state Missing.
  if (!fs::exists(status)) return c;
  if (fs::is_directory(status)) {
    c.state = WorkFileState::Folder;
    return c;
  }
  // A FIFO or a device is never opened: reading one may never end.
  if (!fs::is_regular_file(status)) {
    c.state = WorkFileState::NotAFile;
    return c;
  }
  c.bytes = fs::file_size(path, error);
  // The order of tests decides the state: an unreadable file is Unreadable even when it is empty,
  // and only the bootstrap file is held to a size limit.
  if (!std::ifstream(path, std::ios::binary)) {
    c.state = WorkFileState::Unreadable;
  } else if (c.bytes == 0) {
    c.state = WorkFileState::Empty;
  } else if (name == std::string(kSpmFileName) && c.bytes > kSpmMaxBytes) {
    c.state = WorkFileState::TooLarge;
  } else {
    c.state = WorkFileState::Found;
  }
  return c;
}

const char* missingWords(const char* name) {
  for (const Needed& n : kNeeded) {
    if (name == std::string(n.name)) return n.missingWords;
  }
  // A name outside kNeeded falls back to the bare word.
  return "missing";
}

}  // namespace

std::string WorkFolder() {
  std::error_code error;
  const fs::path here = fs::current_path(error);
  return error ? std::string(".") : here.string();
}

std::vector<WorkFileCheck> CheckWorkFolder(const std::string& folder) {
  std::vector<WorkFileCheck> checks;
  for (const Needed& n : kNeeded) checks.push_back(check(folder, n.name));
  return checks;
}

std::string WorkFileWords(const WorkFileCheck& c) {
  switch (c.state) {
    case WorkFileState::Found:
      // 1 byte is singular: 1 gives "found (1 byte)", and 8192 gives "found (8192 bytes)".
      return "found (" + std::to_string(c.bytes) + (c.bytes == 1 ? " byte)" : " bytes)");
    case WorkFileState::Missing:
      return missingWords(c.name);
    case WorkFileState::Folder:
      return "is a folder, not a file";
    case WorkFileState::NotAFile:
      return "is not a plain file (a pipe or a device)";
    case WorkFileState::Empty:
      return "is empty";
    case WorkFileState::Unreadable:
      return "cannot be read by this user";
    case WorkFileState::TooLarge:
      return "holds " + std::to_string(c.bytes) + " bytes, more than the " +
             std::to_string(kSpmMaxBytes) + " a bootstrap may have";
  }
  return "";
}

std::string EnterWorkFolder(const std::string& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // Existence and kind are tested first, so the message names the exact cause before the directory
  // change is tried.
  if (!fs::exists(status)) return "The folder " + folder + " does not exist.";
  if (!fs::is_directory(status)) return folder + " is not a folder.";
  fs::current_path(folder, error);
  if (error) return "The tool cannot work in " + folder + ": " + error.message() + ".";
  // The flash chips the tool knows are those of the folder it works in.
  dwl10_100InitFlashDescription();
  // Any folder entered successfully clears the note about the lost one.
  g_lostFolder.clear();
  return "";
}

void RestoreWorkFolder() {
  std::string kept;
  // The test short-circuits: nothing is entered when no folder is kept or it is already current,
  // and g_lostFolder is set only when entering it failed.
  if (ReadSetting(kFolderSetting, kept) && !kept.empty() && kept != WorkFolder() &&
      !EnterWorkFolder(kept).empty()) {
    g_lostFolder = kept;
  }
  ShowWorkFolder();
  g_recheck.Start(kRecheckMs, [] {
    // Skipped while an operation runs; the first tick after it ends draws the checks again.
    if (!OperationRunning()) ShowWorkFolder();
  });
}

void ShowWorkFolder() {
  std::string shown = WorkFolder();
  if (!g_lostFolder.empty()) shown += "  (the last one, " + g_lostFolder + ", is not there)";
  SetCtrlVal(dumper, MAIN_WORK_FOLDER, shown.c_str());
  const std::vector<WorkFileCheck> checks = CheckWorkFolder(WorkFolder());
  for (size_t i = 0; i < checks.size(); ++i) {
    SetCtrlVal(dumper, kNeeded[i].control, WorkFileWords(checks[i]).c_str());
  }
}

int choose_work_folder(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  std::string chosen;
  if (!FolderPopup(kChooseTitle, WorkFolder(), chosen)) return 0;
  const std::string problem = EnterWorkFolder(chosen);
  if (!problem.empty()) {
    MessagePopup(kChooseTitle, problem.c_str());
    return 0;
  }
  // The folder is saved as WorkFolder reports it, which is the full current path, rather than as
  // the chooser returned it.
  WriteSetting(kFolderSetting, WorkFolder());
  ShowWorkFolder();
  return 0;
}

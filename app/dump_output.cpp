/*
 * Keeps the NOR dump's output file in sg_DumpOptions.output and in the "dump/output" setting.
 * RestoreDumpOutput loads it; choose_output_file replaces it on a commit, then stores and shows
 * it. A file in the work folder is stored by name alone.
 */
#include "app/dump_output.h"

#include <filesystem>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/panels.h"
#include "app/ui.h"
#include "app/work_folder.h"
#include "ops/dump_options.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOutputSetting = "dump/output";
constexpr const char* kChooseTitle = "Output file of the NOR dump";
constexpr const char* kInWorkFolder = "  (in the work folder)";

}  // namespace

std::string DumpOutputName(const std::string& chosen, const std::string& folder) {
  // The comparison is textual, after lexically_normal removes "." and "..", so the disk is never
  // consulted.
  const fs::path path = fs::path(chosen).lexically_normal();
  fs::path dir = fs::path(folder).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // "/w/bench/" is "/w/bench"
  // Chosen "/w/bench/a.txt" with folder "/w/bench/" gives "a.txt", while "/w/other/a.txt" is kept
  // whole.
  if (path.has_parent_path() && path.parent_path() == dir) {
    return path.filename().string();
  }
  return path.string();
}

void RestoreDumpOutput() {
  std::string kept;
  // A missing or empty setting falls back to kDefaultDumpFileName.
  sg_DumpOptions.output = ReadSetting(kOutputSetting, kept) && !kept.empty() ? kept : kDefaultDumpFileName;
  ShowDumpOutput();
}

void ShowDumpOutput() {
  const std::string& output = sg_DumpOptions.output;
  // A bare name is taken as lying in the work folder; the suffix is only displayed, never stored.
  const bool inFolder = !fs::path(output).has_parent_path();
  SetCtrlVal(dumper, MAIN_OUTPUT_FILE, (output + (inFolder ? kInWorkFolder : "")).c_str());
}

int choose_output_file(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // An absolute output replaces the folder under operator/, so the dialog opens on that path.
  const std::string start = (fs::path(WorkFolder()) / sg_DumpOptions.output).string();
  std::string chosen;
  // Cancelling changes nothing.
  if (!FileToWritePopup(kChooseTitle, start, chosen)) return 0;
  sg_DumpOptions.output = DumpOutputName(chosen, WorkFolder());
  WriteSetting(kOutputSetting, sg_DumpOptions.output);
  ShowDumpOutput();
  return 0;
}

#include "cli/work_dir.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/operation_runner.h"

std::string EnterWorkDir(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (!fs::exists(status)) return "The work folder " + dir + " does not exist (-C, --work-dir).";
  if (!fs::is_directory(status)) return "The work folder " + dir + " is not a folder (-C, --work-dir).";
  fs::current_path(dir, error);
  if (error) return "The tool cannot work in " + dir + ": " + error.message() + " (-C, --work-dir).";
  return "";
}

void RegisterWorkDirOption(CLI::App& app) {
  CliOptions& options = GlobalCliOptions();
  app.add_option("-C,--work-dir", options.workDir,
                 "work in DIR as if started there: dwl87.spm, flash.txt and tfs.cfg are read there, "
                 "the outputs written there, relative paths taken from there")
      ->check(NotEmptyValue())
      ->type_name("DIR");
  // Runs after the whole command line is read, so that -C after the command
  // counts too, and before the command's own callback.
  app.parse_complete_callback([] {
    const std::string& dir = GlobalCliOptions().workDir;
    if (dir.empty()) return;
    if (const std::string problem = EnterWorkDir(dir); !problem.empty()) RefuseArgument(problem);
  });
}

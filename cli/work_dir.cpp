/*
 * Changes the process's current folder for -C, returning an empty string on success or a sentence
 * saying why not.
 */
#include "cli/work_dir.h"

#include <filesystem>
#include <string>
#include <system_error>

std::string EnterWorkDir(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overloads report failure instead of throwing; a path that cannot be examined is
  // reported as missing.
  const fs::file_status status = fs::status(dir, error);
  if (!fs::exists(status)) return "The work folder " + dir + " does not exist (-C, --work-dir).";
  if (!fs::is_directory(status)) return "The work folder " + dir + " is not a folder (-C, --work-dir).";
  fs::current_path(dir, error);
  if (error) return "The tool cannot work in " + dir + ": " + error.message() + " (-C, --work-dir).";
  return "";
}

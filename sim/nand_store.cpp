/*
 * Maps a handset path onto a file under the folder and reads the whole file. The path is split at
 * '/', and empty and "." parts are dropped. Example: "/user//./sms.dat" becomes user/sms.dat.
 * Statuses are checked in order: a path that is empty or holds a NUL gets 0x0B, one with ".." or
 * nothing left gets 0x0F, and a formatted volume, no folder or no regular file gets the default
 * kNandNotFound.
 */
#include "sim/nand_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sim {

NandLookup NandStore::find(const std::string& path) const {
  NandLookup result;
  if (path.empty() || path.find('\0') != std::string::npos) {
    result.status = kNandPathOrLengthInvalid;
    return result;
  }
  std::filesystem::path relative;
  std::string component;
  bool leavesFolder = false;
  // A ".." part sets the refusal flag but is not added to the path.
  auto take = [&]() {
    if (component == "..") leavesFolder = true;
    if (!component.empty() && component != ".") relative /= component;
    component.clear();
  };
  for (char c : path) {
    if (c == '/') {
      take();
    } else {
      component += c;
    }
  }
  take();
  if (leavesFolder || relative.empty()) {
    result.status = kNandPathInvalid;
    return result;
  }
  // The status stays kNandNotFound here, as it was set by NandLookup's default.
  if (formatted_ || folder_.empty()) return result;

  const std::filesystem::path file = std::filesystem::path(folder_) / relative;
  std::error_code ec;
  // A missing path or a directory both count as not found; an error fills ec instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return result;
  std::ifstream in(file, std::ios::binary);
  if (!in) return result;
  result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  result.status = kNandFileFollows;
  return result;
}

}  // namespace sim

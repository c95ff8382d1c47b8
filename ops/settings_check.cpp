/*
 * Checks sector ranges and NAND handset paths before any boot, returning a sentence for the
 * operator or nullptr. StoreNandPath copies a path into the context's fixed field together with
 * its length.
 */
#include "ops/settings_check.h"

#include <cstring>
#include <string>

#include "base/flash_map.h"
#include "cmd/pc_file_name.h"

const char* SectorRangeProblem(int32_t start, int32_t end) {
  // The start sector is checked first, so a range where both ends are bad reports only the start.
  if (!IsValidSector(start)) return "The start sector must lie between 0 and 269.";
  if (!IsValidSector(end)) return "The end sector must lie between 0 and 269.";
  if (start > end) return "The start sector must not come after the end sector.";
  return nullptr;
}

const char* NandPathProblem(const char* path) {
  // A null path counts as empty.
  const size_t length = path == nullptr ? 0 : std::strlen(path);
  if (length == 0) return "The NAND path is empty.";
  if (length > static_cast<size_t>(kNandPathMaxChars)) {
    return "The NAND path is longer than 42 characters.";
  }
  // The PC file takes the name after the last "/".
  const char* slash = std::strrchr(path, '/');
  // A path needs at least one '/'. "/user/" fails the next test, because nothing follows its last
  // slash.
  if (slash == nullptr) return "The NAND path must be a full handset path, such as /user/sms.dat.";
  if (slash[1] == '\0') return "The NAND path must end with a file name.";
  return nullptr;
}

const char* HandsetPathProblem(const char* path) {
  if (const char* problem = NandPathProblem(path)) return problem;
  std::string name;
  // `path` is not null here, because NandPathProblem returned nullptr for it.
  if (!PcFileNameFromPath(path, std::strlen(path), name)) {
    return "The NAND path must end with a name that can be a PC file: not . or .., no :, wildcard, quote "
           "or control character, no trailing dot or blank, and no device name such as CON or NUL.";
  }
  return nullptr;
}

void StoreNandPath(DownloadContext& context, const char* path) {
  // Zeroing the whole field first keeps the copy terminated. At most kNandPathMaxChars bytes are
  // copied into a field one byte longer.
  std::memset(context.v_NandPath, 0, sizeof context.v_NandPath);
  const size_t length = path == nullptr ? 0 : std::strlen(path);
  // A longer path is cut without warning; a 50-character path keeps its first kNandPathMaxChars
  // characters.
  const size_t kept = length < static_cast<size_t>(kNandPathMaxChars)
                          ? length
                          : static_cast<size_t>(kNandPathMaxChars);
  if (kept > 0) std::memcpy(context.v_NandPath, path, kept);
  // kept never exceeds kNandPathMaxChars, so it fits in uint8_t.
  context.v_NandPathLength = static_cast<uint8_t>(kept);
}

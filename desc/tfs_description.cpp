/*
 * Loads the file-system description into the global record vg_TFSDescritpion. The loader reads the
 * file's bytes; ParseTfsDescription clears the record and walks them, skipping comment and empty
 * lines between blocks, and reads each block in a fixed order: version, directory count, file
 * limit, directory list, file list, END_TFS. The two counts size 0xFF-filled heap tables owned by
 * the record, which ReleaseTfsDescription frees.
 */
#include "desc/tfs_description.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "desc/description_file.h"
#include "desc/text_scan.h"

// The all-files dump sends each entry as the handset expects it: a 512-byte
// name then a 32-bit size, with nothing between entries.
static_assert(sizeof(TFSFileEntry) == kTfsNameBytes + sizeof(int32_t));

// Zero-initialized, so both table pointers start null.
TFSDescription vg_TFSDescritpion{};

namespace {

constexpr std::string_view kVersion = "TFSVERSION : ";
constexpr std::string_view kNumDir = "NUM_DIR : ";
constexpr std::string_view kMaxFiles = "MAXFILES : ";
constexpr std::string_view kSetDir = "SET_DIR";
constexpr std::string_view kDirName = "DIR_NAME : ";
constexpr std::string_view kEndDir = "END_DIR";
constexpr std::string_view kSetFile = "SET_FILE";
constexpr std::string_view kFileName = "FILE_NAME : ";
constexpr std::string_view kFileSize = "FILE_SIZE : ";
constexpr std::string_view kEndFile = "END_FILE";
constexpr std::string_view kEndTfs = "END_TFS";

// Numeric values pass through a 20-byte work buffer: 19 characters and its terminator.
constexpr size_t kWorkBufferChars = 19;
constexpr uint8_t kUnusedByte = 0xFF;

bool TakeValueAfter(TextScan& scan, std::string_view keyword, std::string_view& value) {
  if (!AtKeyword(scan, keyword)) return false;
  Advance(scan, keyword.size());
  return TakeLineValue(scan, value);
}

bool TakeNumber(TextScan& scan, std::string_view keyword, int64_t& number) {
  std::string_view value;
  // Longer values are refused unconverted; a 19-digit value past the 64-bit range saturates, and
  // every caller's range check then refuses it.
  if (!TakeValueAfter(scan, keyword, value) || value.size() > kWorkBufferChars) return false;
  number = DecimalValue(value);
  return true;
}

// A table of `bytes` bytes, every byte 0xFF, or null when it cannot be had.
void* ObtainFilledTable(size_t bytes) {
  void* table = std::malloc(bytes);
  if (table != nullptr) std::memset(table, kUnusedByte, bytes);
  return table;
}

// Writes a name over the front of its 512-byte slot, terminated when shorter.
void StoreName(char* slot, std::string_view name) {
  std::memcpy(slot, name.data(), name.size());
  // A 512-byte name fills the slot unterminated; after a shorter name's terminator the rest of the
  // slot stays 0xFF.
  if (name.size() < static_cast<size_t>(kTfsNameBytes)) slot[name.size()] = '\0';
}

int32_t ParseDirectories(TextScan& scan, TFSDescription& record) {
  if (!AtKeyword(scan, kSetDir)) return TFS_DESC_SET_DIR;
  StepOverKeywordLine(scan, kSetDir);
  int32_t count = 0;
  // The first line after SET_DIR must be a name; reaching the end of the data also fails here, as
  // neither DIR_NAME nor END_DIR matches there.
  do {
    if (!AtKeyword(scan, kDirName)) return TFS_DESC_DIR_NAME;
    // A name beyond NUM_DIR is refused before it is stored, so writes stay inside the table.
    if (count == record.NbDir) return TFS_DESC_SET_DIR;
    std::string_view name;
    if (!TakeValueAfter(scan, kDirName, name) || name.size() > static_cast<size_t>(kTfsNameBytes)) {
      return TFS_DESC_DIR_NAME;
    }
    StoreName(record.DirNames + static_cast<size_t>(count) * kTfsNameBytes, name);
    ++count;
  } while (!AtKeyword(scan, kEndDir));
  StepOverKeywordLine(scan, kEndDir);
  // Fewer names fail too: NUM_DIR 3 with two names reaches END_DIR and returns code 6.
  return count == record.NbDir ? TFS_DESC_OK : TFS_DESC_SET_DIR;
}

int32_t ParseFiles(TextScan& scan, TFSDescription& record, int32_t& count, uint32_t& total) {
  if (!AtKeyword(scan, kSetFile)) return TFS_DESC_SET_FILE;
  StepOverKeywordLine(scan, kSetFile);
  count = 0;
  uint64_t sum = 0;
  do {
    if (!AtKeyword(scan, kFileName)) return TFS_DESC_FILE_NAME;
    // Fewer files than MAXFILES are accepted; only one past it fails, before the table is written.
    if (count == record.MaxFiles) return TFS_DESC_TOO_MANY_FILES;
    std::string_view name;
    if (!TakeValueAfter(scan, kFileName, name) || name.size() > static_cast<size_t>(kTfsNameBytes)) {
      return TFS_DESC_FILE_NAME;
    }
    TFSFileEntry& entry = record.Files[count];
    StoreName(entry.Name, name);
    int64_t size = 0;
    if (!TakeNumber(scan, kFileSize, size) || size < 0 || size > kTfsMaxFileSize) return TFS_DESC_FILE_SIZE;
    // The total is kept in 32 bits; a list beyond that is no real file system.
    sum += static_cast<uint64_t>(size);
    // Sizes are capped at 16 MiB, so 256 maximal files sum to 4294967296, one past the 32-bit
    // limit, and fail here.
    if (sum > std::numeric_limits<uint32_t>::max()) return TFS_DESC_FILE_SIZE;
    entry.Size = static_cast<int32_t>(size);
    ++count;
  } while (!AtKeyword(scan, kEndFile));
  StepOverKeywordLine(scan, kEndFile);
  total = static_cast<uint32_t>(sum);
  return TFS_DESC_OK;
}

int32_t ParseTfsBlock(TextScan& scan, TFSDescription& record) {
  std::string_view version;
  // The version must leave room for its terminator, so at most 19 characters are kept.
  if (!TakeValueAfter(scan, kVersion, version) || version.size() >= static_cast<size_t>(kTfsVersionBytes)) {
    return TFS_DESC_VERSION;
  }
  std::memcpy(record.Version, version.data(), version.size());
  record.Version[version.size()] = '\0';

  // A later block's tables replace the earlier ones.
  int64_t number = 0;
  if (!TakeNumber(scan, kNumDir, number) || number < 1 || number > kTfsMaxDirs) return TFS_DESC_NUM_DIR;
  std::free(record.DirNames);
  // The count is zeroed first, so a failed allocation leaves a null table with count 0.
  record.NbDir = 0;
  record.DirNames = static_cast<char*>(ObtainFilledTable(static_cast<size_t>(number) * kTfsNameBytes));
  if (record.DirNames == nullptr) return TFS_DESC_NUM_DIR;
  record.NbDir = static_cast<int32_t>(number);

  if (!TakeNumber(scan, kMaxFiles, number) || number < 1 || number > kTfsMaxFiles) return TFS_DESC_MAXFILES;
  std::free(record.Files);
  record.MaxFiles = 0;
  record.Files =
      static_cast<TFSFileEntry*>(ObtainFilledTable(static_cast<size_t>(number) * sizeof(TFSFileEntry)));
  if (record.Files == nullptr) return TFS_DESC_MAXFILES;
  record.MaxFiles = static_cast<int32_t>(number);

  int32_t status = ParseDirectories(scan, record);
  if (status != TFS_DESC_OK) return status;
  int32_t files = 0;
  uint32_t total = 0;
  status = ParseFiles(scan, record, files, total);
  if (status != TFS_DESC_OK) return status;

  // NbFiles and TotalSize change only once END_TFS has followed END_FILE.
  if (!AtKeyword(scan, kEndTfs)) return TFS_DESC_END_TFS;
  StepOverKeywordLine(scan, kEndTfs);
  record.NbFiles = files;
  record.TotalSize = total;
  return TFS_DESC_OK;
}

}  // namespace

void ReleaseTfsDescription() {
  std::free(vg_TFSDescritpion.DirNames);
  std::free(vg_TFSDescritpion.Files);
  // Value-initializing nulls both pointers, so the tables just freed are not freed again.
  vg_TFSDescritpion = TFSDescription{};
}

int32_t ParseTfsDescription(const uint8_t* data, size_t size) {
  TFSDescription& record = vg_TFSDescritpion;
  ReleaseTfsDescription();
  TextScan scan{data, size, 0};
  // Empty data returns 1 with the cleared record; any other line must open a block with
  // TFSVERSION.
  while (scan.pos < scan.size) {
    if (SkipCommentOrEmptyLine(scan)) continue;
    const int32_t status = ParseTfsBlock(scan, record);
    if (status != TFS_DESC_OK) {
      // No reader may take a half-read list for the handset's files.
      std::free(record.Files);
      record.Files = nullptr;
      record.NbFiles = 0;
      record.TotalSize = 0;
      return status;
    }
  }
  return TFS_DESC_OK;
}

int32_t dwl10_200InitTFSDescription() {
  std::vector<uint8_t> bytes;
  // A missing file returns 2 before the record is touched, leaving the previous load's contents.
  if (!ReadDescriptionFile(kTfsDescriptionFileName, bytes)) return TFS_DESC_FILE_NOT_FOUND;
  return ParseTfsDescription(bytes.data(), bytes.size());
}

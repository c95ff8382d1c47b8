// The running bootstrap's NAND file commands: one file by its selector in
// the fixed name table, one by its path, and every file the PC describes.
#include <algorithm>
#include <string>

#include "sim/handset_model.h"
#include "sim/nand_names.h"
#include "sim/wire.h"

namespace sim {

namespace {

// A file fetched by selector always travels as this many bytes.
constexpr size_t kSelectorFileBytes = 32768;
// Selector n stands for entry n - 3 of the name table.
constexpr int kFirstSelector = 3;
// The file size of a request by path travels in two bytes.
constexpr size_t kMaxPathFileBytes = 0xFFFF;
// The largest described file the simulated handset sends.
constexpr uint32_t kMaxDescribedFileBytes = 16 * 1024 * 1024;
// A described-file entry holds a name field of this size, ended by the first NUL, then a 4-byte
// big-endian size: 516 bytes in all.
constexpr size_t kNameFieldBytes = 512;
constexpr size_t kEntryBytes = kNameFieldBytes + 4;
constexpr int kEntryUnexaminedBytes = 4;
constexpr uint8_t kFiller = 0xFF;

// The file's bytes cut or filled up to `size`.
Bytes fitted(const NandLookup& file, size_t size) {
  // Example: with size 32768, a 40000-byte file is cut to its first 32768 bytes, and a 100-byte
  // file is followed by 32668 bytes of 0xFF.
  Bytes bytes(file.bytes.begin(), file.bytes.begin() + std::min(size, file.bytes.size()));
  bytes.resize(size, kFiller);
  return bytes;
}

}  // namespace

// Every NAND request is counted here, refused ones included, and all three commands share one
// count. A fault applies to request K only, or to every request when K is negative. A forced 0x21
// for a missing file therefore sends filler bytes only.
uint8_t HandsetModel::nandStatus(uint8_t found) {
  const int request = nandRequests_++;
  const Faults& faults = setup_.faults;
  if (faults.nandStatus && (faults.nandStatusRequest < 0 || faults.nandStatusRequest == request)) {
    say("fault: NAND status " + HexBytes(&*faults.nandStatus, 1) + " for request " +
        std::to_string(request));
    return *faults.nandStatus;
  }
  return found;
}

void HandsetModel::onNandSelector(Bytes& out) {
  const uint8_t selector = params_[0];
  std::string name = "no file";
  NandLookup file;
  file.status = kNandFileIdInvalid;
  // Selectors below 3 keep the status kNandFileIdInvalid and the name "no file".
  if (selector >= kFirstSelector && selector - kFirstSelector < kNandNameCount) {
    name = NandNameOfEntry(selector - kFirstSelector);
    file = nand_.find(name);
  }
  const uint8_t status = nandStatus(file.status);
  const size_t first = out.size();
  out.push_back(kUnexamined);
  out.push_back(status);
  const std::string head = "<- ED " + HexBytes(&selector, 1) + " -> C0 " + HexBytes(out.data() + first, 2);
  if (status != kNandFileFollows) {
    say(head + ": " + name + " refused");
    return;
  }
  // blocks_ is read before sendBlock, for the log line.
  const int block = blocks_;
  const Bytes data = fitted(file, kSelectorFileBytes);
  sendBlock(data.data(), data.size(), out);
  say(head + ", " + std::to_string(data.size()) + " bytes of " + name + " (" +
      std::to_string(file.bytes.size()) + " in the folder): block " + std::to_string(block));
}

void HandsetModel::onNandPathLength(Bytes& out) {
  out.push_back(kUnexamined);
  // params_[0] is the path's length; await gathers that many bytes and then calls onNandPath with
  // them.
  await(params_[0], &HandsetModel::onNandPath, out);
}

void HandsetModel::onNandPath(Bytes& out) {
  const std::string path(params_.begin(), params_.end());
  NandLookup file = nand_.find(path);
  // A larger size cannot be written in the two size bytes, so the file is refused.
  if (file.status == kNandFileFollows && file.bytes.size() > kMaxPathFileBytes) {
    file.status = kNandPathOrLengthInvalid;
  }
  const uint8_t status = nandStatus(file.status);
  // The size is 0 whenever the status is not 0x21. Example: a 300-byte file gives the size bytes
  // 01 2C.
  const size_t size = status == kNandFileFollows ? std::min(file.bytes.size(), kMaxPathFileBytes) : 0;
  const size_t first = out.size();
  out.push_back(kUnexamined);
  out.push_back(static_cast<uint8_t>(size >> 8));
  out.push_back(static_cast<uint8_t>(size));
  out.push_back(status);
  const std::string head = "<- EE " + std::to_string(path.size()) + " \"" + path + "\" -> C0 5A " +
                           HexBytes(out.data() + first, 4);
  if (status != kNandFileFollows) {
    say(head + ": refused");
    return;
  }
  const int block = blocks_;
  const Bytes data = fitted(file, size);
  sendBlock(data.data(), data.size(), out);
  say(head + ", " + std::to_string(size) + " bytes: block " + std::to_string(block));
}

void HandsetModel::onNandFileCount(Bytes& out) {
  // With a count of 0 the command ends after the acknowledge byte, because no entry is awaited.
  nandFilesLeft_ = BigEndian32(params_.data());
  out.push_back(kUnexamined);
  say("<- 1E " + HexBytes(params_.data(), 4) + " -> C0 5A: " + std::to_string(nandFilesLeft_) +
      " described files asked for");
  if (nandFilesLeft_ > 0) await(kEntryBytes, &HandsetModel::onNandEntry, out);
}

void HandsetModel::onNandEntry(Bytes& out) {
  size_t nameLength = 0;
  while (nameLength < kNameFieldBytes && params_[nameLength] != 0) ++nameLength;
  const std::string name(params_.begin(), params_.begin() + static_cast<long>(nameLength));
  const uint32_t size = BigEndian32(params_.data() + kNameFieldBytes);
  NandLookup file = nand_.find(name);
  // The size the PC describes decides how much is sent; fitted cuts the file down or fills it with
  // 0xFF up to that size.
  if (file.status == kNandFileFollows && size > kMaxDescribedFileBytes) {
    file.status = kNandPathOrLengthInvalid;
  }
  const uint8_t status = nandStatus(file.status);
  out.insert(out.end(), kEntryUnexaminedBytes, kUnexamined);
  out.push_back(status);
  const std::string head = "<- \"" + name + "\" " + HexBytes(params_.data() + kNameFieldBytes, 4) +
                           " -> 5A 5A 5A 5A " + HexBytes(&status, 1);
  // A refused entry still uses up one of the requested files.
  --nandFilesLeft_;
  if (status != kNandFileFollows) {
    // The PC asks for no further file after a refusal.
    say(head + ": refused, the all-files command ends");
    return;
  }
  const int block = blocks_;
  const Bytes data = fitted(file, size);
  sendBlock(data.data(), data.size(), out);
  say(head + ", " + std::to_string(size) + " bytes (" + std::to_string(file.bytes.size()) +
      " in the folder): block " + std::to_string(block));
  // The next entry is awaited only while files remain and the model is still at Stage::Commands.
  if (nandFilesLeft_ > 0 && stage_ == Stage::Commands) {
    await(kEntryBytes, &HandsetModel::onNandEntry, out);
  }
}

}  // namespace sim

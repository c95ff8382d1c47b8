#include "cmd/nand_files.h"

#include <cstring>
#include <string>

#include "base/events.h"
#include "cmd/command_codes.h"
#include "cmd/nand_file_table.h"
#include "cmd/pc_file_name.h"
#include "cmd/protocol.h"
#include "cmd/read.h"
#include "cmd/transfer_buffer.h"
#include "desc/tfs_description.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/stop.h"

namespace {

constexpr uint8_t kCmdDumpByNumber = 0xED;
constexpr uint8_t kCmdDumpByPath = 0xEE;
constexpr uint8_t kCmdDumpAll = 0x1E;
// The file follows as a data block.
constexpr uint8_t kFileFollows = 0x21;

// Every file fetched by number is sent as a block of this many bytes.
constexpr uint32_t kNumberedFileBlockBytes = 32768;
// Bytes the handset sends before the status of a described file, not examined.
constexpr int kAllFilesPreambleBytes = 4;

// The file status bytes by which the handset refuses a file, and the command
// code each is reported with; any other byte is CMD_UNKNOWN_NAND_ERROR.
struct Refusal {
  uint8_t status;
  int32_t code;
};
constexpr Refusal kRefusals[] = {
    {0x03, CMD_VOLUME_INVALID},       {0x07, CMD_FFS_FULL},
    {0x08, CMD_FILE_ID_INVALID},      {0x09, CMD_FILE_NOT_OPENED},
    {0x0A, CMD_MAX_OPEN_FILES},       {0x0B, CMD_PATH_OR_LENGTH_INVALID},
    {0x0D, CMD_FILE_PERMISSION},      {0x0E, CMD_FILE_NOT_FOUND},
    {0x0F, CMD_PATH_INVALID},         {0x15, CMD_FILE_ID_OR_NAME_NULL},
};

// The handset's reason for refusing a file, as a command code.
int32_t refusalCode(uint8_t status) {
  for (const Refusal& refusal : kRefusals) {
    if (refusal.status == status) return refusal.code;
  }
  return CMD_UNKNOWN_NAND_ERROR;
}

// Receives a file's data block of `length` bytes into the transfer buffer and
// appends `keep` of them to `pcName` once its checksum has matched, whole or
// not at all: files follow one another with nothing to mark where one ends,
// so a piece of one would shift every file after it.
int32_t receiveAndStore(int32_t port, uint32_t length, uint32_t keep, const char* pcName) {
  uint8_t* buffer = TransferBuffer(length);
  const int32_t status = dwl11_61ReadNAND(length, buffer, port);
  if (status != 1) return status;
  ProcessSystemEvents();
  return AppendWhole(pcName, buffer, keep) ? 1 : CMD_PC_WRITE_FAILED;
}

}  // namespace

int32_t dwl11_10NandDumpFile(DownloadContext context) {
  const int32_t port = context.v_ComPort;
  const int32_t index = context.v_NandFileIndex;
  // Only these indices have a selector byte of their own.
  if (index < 0 || index >= kNandSelectableFiles) return CMD_FILE_ID_INVALID;
  if (!SendCommand(port, kCmdDumpByNumber)) return CMD_BAD_NAND_DUMP_ACK;
  ComWrtByte(port, NandFileSelector(index));
  ReadReplyByte(port);  // not examined
  const uint8_t status = ReadReplyByte(port);
  if (status != kFileFollows) return refusalCode(status);
  const uint32_t keep = NandFileBytes(index);
  return receiveAndStore(port, kNumberedFileBlockBytes, keep, DUMPFileNumber[index].c_str());
}

int32_t dwl11_11NandDumpFlexFile(DownloadContext context) {
  const int32_t port = context.v_ComPort;
  const size_t length = context.v_NandPathLength;
  const char* path = context.v_NandPath;
  std::string pcName;
  // The path must lie within its field, hold no terminator and end in a usable name.
  if (length >= sizeof context.v_NandPath || std::memchr(path, '\0', length) != nullptr ||
      !PcFileNameFromPath(path, length, pcName)) {
    return CMD_PATH_OR_LENGTH_INVALID;
  }
  if (!SendCommand(port, kCmdDumpByPath)) return CMD_BAD_NAND_DUMP_ACK;
  ComWrtByte(port, static_cast<int>(length));
  ReadReplyByte(port);  // not examined
  for (size_t i = 0; i < length; ++i) ComWrtByte(port, static_cast<uint8_t>(path[i]));
  ReadReplyByte(port);  // not examined
  const uint32_t high = ReadReplyByte(port);
  const uint32_t size = high * 256 + ReadReplyByte(port);
  const uint8_t status = ReadReplyByte(port);
  if (status != kFileFollows) return refusalCode(status);
  return receiveAndStore(port, size, size, pcName.c_str());
}

int32_t dwl11_11NandDumpAllFile(DownloadContext context) {
  const int32_t port = context.v_ComPort;
  const TFSDescription& tfs = vg_TFSDescritpion;
  const uint32_t count =
      tfs.Files != nullptr && tfs.NbFiles > 0 ? static_cast<uint32_t>(tfs.NbFiles) : 0;
  // A file the buffer cannot hold is refused before anything is asked of the handset.
  size_t largest = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const int32_t size = tfs.Files[k].Size;
    if (size < 0 || static_cast<size_t>(size) > kTransferBufferMaxBytes) {
      return CMD_PATH_OR_LENGTH_INVALID;
    }
    if (static_cast<size_t>(size) > largest) largest = static_cast<size_t>(size);
  }
  if (TransferBuffer(largest) == nullptr) return CMD_PATH_OR_LENGTH_INVALID;

  if (!SendCommand(port, kCmdDumpAll)) return CMD_BAD_NAND_DUMP_ACK;
  SendWord(port, count);
  ReadReplyByte(port);  // not examined
  for (uint32_t k = 0; k < count; ++k) {
    // Ctrl-C ends the dump between files; the files written so far stay.
    if (k > 0 && StopRequested()) return CMD_STOPPED;
    const TFSFileEntry& file = tfs.Files[k];
    const std::string name(file.Name, strnlen(file.Name, kTfsNameBytes));
    const auto position = static_cast<int32_t>(k);
    const NandFile begun{
        .name = name, .position = position, .count = static_cast<int32_t>(count), .listed = true};
    Announce(begun);
    ComWrt(port, file.Name, kTfsNameBytes);
    SendWord(port, static_cast<uint32_t>(file.Size));
    for (int i = 0; i < kAllFilesPreambleBytes; ++i) ReadReplyByte(port);  // not examined
    const uint8_t status = ReadReplyByte(port);
    if (status != kFileFollows) {
      NandFile refused = begun;
      refused.ended = true;
      Announce(refused);
      return refusalCode(status);
    }
    const auto size = static_cast<uint32_t>(file.Size);
    const int32_t stored = receiveAndStore(port, size, size, kAllFilesPcName);
    NandFile ended = begun;
    ended.ended = true;
    ended.ok = stored == 1;
    ended.bytes = ended.ok ? size : 0;
    Announce(ended);
    if (stored != 1) return stored;
  }
  return 1;
}

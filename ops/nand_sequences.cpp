// The NAND sequences: formatting the volume, and the three file dumps, each
// inside the set-up and switch-off that every operation needs.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/events.h"
#include "cmd/erase.h"
#include "cmd/link_control.h"
#include "cmd/nand_file_table.h"
#include "cmd/nand_files.h"
#include "cmd/protocol.h"
#include "ops/dump_options.h"
#include "ops/link_setup.h"
#include "ops/retry.h"
#include "ops/sequences.h"
#include "platform/event_pump.h"
#include "platform/serial.h"
#include "platform/stop.h"

namespace {

// The byte the bootstrap sends once the volume has been erased.
constexpr uint8_t kFormatDone = 0x02;

constexpr const char* kPopupTitle = "ERROR";
constexpr const char* kFormatRefusedText = "Format error1";
constexpr const char* kFormatNotDoneText = "Format error2";

using NandTransfer = int32_t (*)(DownloadContext);

DownloadResult TransferFailure(int32_t status) {
  if (status == CMD_PC_WRITE_FAILED) return {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED};
  return {RESULT_COMMAND_ERROR, status};
}

// Runs a one-file transfer, asking for the file again while it arrives
// damaged: each request is a whole command of its own, and a file reaches
// its PC file only once its checksum matched.
int32_t TransferWithRetries(const DownloadContext& context, NandTransfer transfer,
                            const std::string& name) {
  const int32_t port = context.v_ComPort;
  const int32_t retries = sg_DumpOptions.retries;
  int32_t status = transfer(context);
  for (int32_t retry = 1; retry <= retries && WorthRetrying(status, port); ++retry) {
    RetryAttempt attempt;
    attempt.unit = RetryAttempt::Unit::NandFile;
    attempt.name = name;
    attempt.code = status;
    attempt.attempt = retry + 1;
    attempt.tries = retries + 1;
    Announce(attempt);
    AwaitQuietLine(port);
    status = transfer(context);
  }
  return status;
}

// `single` names the one file the transfer fetches; the all-files dump
// announces each of its files itself. The all-files dump is one command for
// every file: the handset takes the list of files once and sends them in a
// row, so a damaged file cannot be asked for again on its own, and the dump
// ends at it as before.
DownloadResult RunNandDump(const DownloadContext& context, NandTransfer transfer,
                           const std::string& single = "") {
  const int32_t setUp = PrepareLink(context);
  if (setUp != STATUS_OK) return {RESULT_COMMAND_ERROR, setUp};

  // Ctrl-C before the transfer ends the sequence with nothing more sent.
  if (StopRequested()) return {RESULT_STOPPED, 0};
  if (!single.empty()) Announce(NandFile{.name = single});
  const int32_t status =
      single.empty() ? transfer(context) : TransferWithRetries(context, transfer, single);
  if (!single.empty()) {
    Announce(NandFile{.name = single, .ended = true, .ok = status == STATUS_OK});
  }
  ProcessSystemEvents();
  // A stop request also ends the serial waits, which fails the transfer.
  if (status == CMD_STOPPED || (status != STATUS_OK && StopRequested())) return {RESULT_STOPPED, 0};
  // After a failed transfer the handset is still switched off, but the
  // transfer's failure is what the operator needs to see.
  const int32_t off = dwl11_7SwitchOffCommand(context.v_ComPort);
  if (status != STATUS_OK) return TransferFailure(status);
  if (off != STATUS_OK) return {RESULT_COMMAND_ERROR, off};
  return {};
}

}  // namespace

int32_t NANDflash_erase(DownloadContext context, DownloadResult* outcome) {
  DownloadResult result{};
  int32_t flag = 1;
  const int32_t setUp = PrepareLink(context);
  if (setUp != STATUS_OK) {
    result = {RESULT_COMMAND_ERROR, setUp};
    flag = 0;
  } else {
    const int32_t port = context.v_ComPort;
    const int32_t command = dwl11_9NANDflash_erase(port);
    ProcessSystemEvents();
    if (command != STATUS_OK) {
      Announce(PopupRaised{kPopupTitle, kFormatRefusedText});
      result = {RESULT_COMMAND_ERROR, command};
    }
    // The completion byte is awaited even after a refusal.
    if (ReadReplyByte(port) != kFormatDone) {
      Announce(PopupRaised{kPopupTitle, kFormatNotDoneText});
      if (result.kind == RESULT_OK) result = {RESULT_COMMAND_ERROR, CMD_BAD_NAND_FORMAT_ACK};
    }
    dwl11_7SwitchOffCommand(port);
  }
  if (outcome != nullptr) *outcome = result;
  return flag;
}

DownloadResult Dump_NAND_Flash_File(DownloadContext context) {
  const int32_t index = context.v_NandFileIndex;
  const std::string name =
      index >= 0 && index < kNandFileCount ? DUMPFileNumber[index] : std::to_string(index);
  return RunNandDump(context, &dwl11_10NandDumpFile, name);
}

DownloadResult Dump_NAND_Flash_Flex_File(DownloadContext context) {
  const std::string path(context.v_NandPath,
                         strnlen(context.v_NandPath, sizeof context.v_NandPath));
  return RunNandDump(context, &dwl11_11NandDumpFlexFile, path.empty() ? "/" : path);
}

DownloadResult Dump_NAND_Flash_All_File(DownloadContext context) {
  return RunNandDump(context, &dwl11_11NandDumpAllFile);
}

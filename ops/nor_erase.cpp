// The NOR erase: the chosen sectors erased one at a time, each failure told
// in a pop-up without stopping the erase, the first one reported at the end.
#include <cstdint>

#include "cmd/command_codes.h"
#include "cmd/erase.h"
#include "cmd/link_control.h"
#include "link/reply_byte.h"
#include "base/events.h"
#include "base/flash_map.h"
#include "ops/link_setup.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/event_pump.h"
#include "platform/serial.h"
#include "platform/stop.h"

namespace {

// Sent after 0xE4 (before the sector's size and address).
constexpr uint8_t kEraseLead = 0x01;

constexpr const char* kPopupTitle = "ERROR";

// The four regions of the flash map, in address order.
enum Region { kFirstLarge, kFirstSmall, kSecondLarge, kSecondSmall, kRegionCount };
constexpr int32_t kRegionLast[kRegionCount] = {126, 134, 261, 269};

Region RegionOf(int32_t sector) {
  if (sector <= kRegionLast[kFirstLarge]) return kFirstLarge;
  if (sector <= kRegionLast[kFirstSmall]) return kFirstSmall;
  if (sector <= kRegionLast[kSecondLarge]) return kSecondLarge;
  return kSecondSmall;
}

// The pop-up texts of one run of sectors: erase command not acknowledged,
// no 0xC5 after it, status other than 0xF6.
struct RunTexts {
  const char* notAcknowledged;
  const char* notTakenInHand;
  const char* notDone;
};

// The runs for a range from region `from` to region `to`: one run per
// region, in order, each with its own texts.
struct RunPlan {
  Region from;
  Region to;
  RunTexts runs[kRegionCount];
};

constexpr const char* kEraseErr = "erasing error";
constexpr const char* kAckErr = "ack receiving error";

constexpr RunPlan kRunPlans[] = {
    {kFirstLarge, kFirstLarge,
     {{"erasing error1111", "ack receiving error1111", "flash clear error11111"}}},
    {kFirstLarge, kFirstSmall,
     {{kEraseErr, kAckErr, "flash clear error1"},
      {kEraseErr, "ack receiving error2", "flash clear error"}}},
    {kFirstLarge, kSecondLarge,
     {{kEraseErr, kAckErr, "flash clear error3"},
      {kEraseErr, kAckErr, "flash clear error3"},
      {kEraseErr, kAckErr, "flash clear error4"}}},
    {kFirstLarge, kSecondSmall,
     {{kEraseErr, kAckErr, "flash clear error5"},
      {kEraseErr, kAckErr, "flash clear error6"},
      {kEraseErr, kAckErr, "flash clear error7"},
      {kEraseErr, kAckErr, "flash clear error8"}}},
    {kFirstSmall, kFirstSmall, {{kEraseErr, kAckErr, "flash clear error9"}}},
    {kFirstSmall, kSecondLarge,
     {{kEraseErr, kAckErr, "flash clear error10"}, {kEraseErr, kAckErr, "flash clear error11"}}},
    {kFirstSmall, kSecondSmall,
     {{kEraseErr, kAckErr, "flash clear error16"},
      {kEraseErr, kAckErr, "flash clear error17"},
      {kEraseErr, kAckErr, "flash clear error19"}}},
    {kSecondLarge, kSecondLarge, {{kEraseErr, kAckErr, "flash clear error20"}}},
    {kSecondLarge, kSecondSmall,
     {{kEraseErr, kAckErr, "flash clear error21"}, {kEraseErr, kAckErr, "flash clear error22"}}},
    {kSecondSmall, kSecondSmall, {{kEraseErr, kAckErr, "flash clear error24"}}},
};

const RunPlan* PlanFor(Region from, Region to) {
  for (const RunPlan& plan : kRunPlans) {
    if (plan.from == from && plan.to == to) return &plan;
  }
  return nullptr;
}

// Erases one sector and raises a pop-up for each of its failures. Returns 1,
// the code of its first failure, or CMD_STOPPED when a stop request ended
// its waits (a stop is no failure of the sector: no pop-up for it); `silent`
// tells whether the command got no answer at all.
int32_t EraseSector(uint32_t address, uint32_t size, const RunTexts& texts, int32_t port,
                    bool* silent) {
  int32_t failure = STATUS_OK;
  uint8_t answer = 0;
  const int32_t command =
      dwl11_4EraseFlash(kCmdSectorErase, address, size, kEraseLead, port, &answer);
  *silent = answer == kTimeoutByte;
  ProcessSystemEvents();
  if (StopRequested()) return CMD_STOPPED;
  if (command != STATUS_OK) {
    Announce(PopupRaised{kPopupTitle, texts.notAcknowledged});
    failure = command;
  }
  // Both replies are awaited even after a refused command, so that a
  // bootstrap that answers anyway stays in step.
  const int32_t taken = ReadEraseTakenInHand(port);
  if (StopRequested()) return CMD_STOPPED;
  if (taken != STATUS_OK) {
    Announce(PopupRaised{kPopupTitle, texts.notTakenInHand});
    if (failure == STATUS_OK) failure = taken;
  }
  const int32_t status = ReadEraseOutcome(port);
  if (StopRequested()) return CMD_STOPPED;
  if (status != STATUS_OK) {
    Announce(PopupRaised{kPopupTitle, texts.notDone});
    if (failure == STATUS_OK) failure = status;
  }
  return failure;
}

}  // namespace

DownloadResult flash_erase(DownloadContext context) {
  const int32_t setUp = PrepareLink(context);
  if (setUp != STATUS_OK) return {RESULT_COMMAND_ERROR, setUp};

  const int32_t port = context.v_ComPort;
  const int32_t start = context.v_EraseStartSector;
  const int32_t end = context.v_EraseEndSector;
  int32_t firstFailure = STATUS_OK;

  // The front ends refuse a range outside the map or reversed before the
  // boot; here it erases nothing.
  const RunPlan* plan =
      SectorRangeProblem(start, end) == nullptr ? PlanFor(RegionOf(start), RegionOf(end)) : nullptr;
  if (plan != nullptr) {
    uint32_t address = kFlashBase + SectorOffset(start);
    const uint64_t total = SectorOffset(end) + SectorBytes(end) - SectorOffset(start);
    uint64_t done = 0;
    int32_t sector = start;
    for (int region = plan->from; region <= plan->to; ++region) {
      const RunTexts& texts = plan->runs[region - plan->from];
      const int32_t runLast = region == plan->to ? end : kRegionLast[region];
      for (; sector <= runLast; ++sector) {
        // Ctrl-C ends the erase between sectors, with nothing more sent.
        if (StopRequested()) return {RESULT_STOPPED, 0};
        const uint32_t size = SectorBytes(sector);
        const uint32_t offset = address - kFlashBase;
        Announce(SectorErase{sector, offset, size, SectorState::Erasing, done, total});
        bool silent = false;
        const int32_t outcome = EraseSector(address, size, texts, port, &silent);
        // Stopped while this sector was in hand: it is neither erased nor failed.
        if (outcome == CMD_STOPPED) return {RESULT_STOPPED, 0};
        if (firstFailure == STATUS_OK) firstFailure = outcome;
        done += size;
        Announce(SectorErase{sector, offset, size,
                             outcome == STATUS_OK ? SectorState::Erased : SectorState::Failed, done,
                             total});
        // Without a line, or with a handset that no longer answers at all,
        // every further sector would only cost its time-outs and pop-ups.
        if (firstFailure != STATUS_OK && (ComPortFailed(port) || silent)) {
          return {RESULT_COMMAND_ERROR, firstFailure};
        }
        address += size;
      }
    }
  }

  const int32_t off = dwl11_7SwitchOffCommand(port);
  if (firstFailure != STATUS_OK) return {RESULT_COMMAND_ERROR, firstFailure};
  if (off != STATUS_OK) return {RESULT_COMMAND_ERROR, off};
  return {};
}

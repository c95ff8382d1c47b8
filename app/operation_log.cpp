#include "app/operation_log.h"

#include <fstream>

#include "app/control_ids.h"
#include "app/figures_text.h"
#include "base/flash_map.h"
#include "base/text_format.h"
#include "platform/clock.h"
#include "cmd/link_control.h"
#include "cmd/nand_file_table.h"
#include "app/panels.h"
#include "platform/serial_ports.h"
#include "app/ui.h"
#include "report/result_messages.h"

namespace {

std::string ResultLine(const DownloadResult& result) {
  if (result.kind == RESULT_OK) return "Result: done";
  if (result.kind == RESULT_STOPPED) return "Result: Stopped";
  const std::string message = ResultMessage(result.kind, result.code);
  return Format("Result: kind %d, code %d: ", result.kind, result.code) +
         (message.empty() ? std::string("(no message)") : message);
}

// "2024-05-17 14:03:09", in the machine's time zone.
std::string Timestamp() {
  const TimeOfDay t = ClockTimeOfDay();
  return Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
}

}  // namespace

std::string LogOpeningLine(OperationKind what, const DownloadContext& c) {
  switch (what) {
    case OperationKind::NorDump:
      return "NOR dump of " + SectorRangeText(c.v_DumpStartSector, c.v_DumpEndSector);
    case OperationKind::NandFile:
      return "NAND dump of " + DUMPFileNumber[static_cast<size_t>(c.v_NandFileIndex)];
    case OperationKind::NandPathFile:
      return std::string("NAND dump of ") + c.v_NandPath;
    case OperationKind::NandAllFiles: return "NAND dump of every file of tfs.cfg";
    case OperationKind::NorErase:
      return "NOR erase of " + SectorRangeText(c.v_EraseStartSector, c.v_EraseEndSector);
    case OperationKind::NandFormat: return "NAND format";
  }
  return {};
}

std::string LogLineFor(const OperationEvent& event, const RunRecord& run,
                       const DownloadContext& context) {
  if (const auto* wait = std::get_if<WaitingForHandset>(&event)) {
    return Format("Port COM%d (%s) open; waiting %d s for the handset", context.v_ComPort,
                  ComDeviceName(context.v_ComPort).c_str(), wait->timeoutSeconds);
  }
  if (std::holds_alternative<HandsetAnswered>(event)) return "Handset answered";
  if (const auto* sent = std::get_if<BootstrapSent>(&event)) {
    if (sent->sent < sent->total) return {};
    return Format("Bootstrap sent: %u bytes", sent->total);
  }
  if (const auto* id = std::get_if<HandsetIdentified>(&event)) {
    return Format("Flash identity: manufacturer 0x%02X, device 0x%02X", id->manufacturerId,
                  id->deviceId);
  }
  if (const auto* link = std::get_if<LinkUp>(&event)) {
    return Format("Link up at %d bit/s", link->rate);
  }
  if (const auto* retry = std::get_if<RetryAttempt>(&event)) {
    const std::string what = retry->unit == RetryAttempt::Unit::Block
                                 ? Format("block at flash 0x%08X", kFlashBase + retry->offset)
                                 : "file " + retry->name;
    return Format("Retry %d of %d: ", retry->attempt, retry->tries) + what +
           Format(" (command code %d)", retry->code);
  }
  if (const auto* sector = std::get_if<SectorErase>(&event)) {
    if (sector->state == SectorState::Erasing) return {};
    return Format("Sector %d %s (flash ", sector->sector,
                  sector->state == SectorState::Erased ? "erased" : "failed") +
           FlashRangeText(sector->offset, sector->offset + sector->bytes) + ")";
  }
  if (const auto* file = std::get_if<NandFile>(&event)) {
    if (!file->ended) return {};
    return "File " + file->name +
           (file->ok ? Format(" received: %u bytes", file->bytes) : std::string(" failed"));
  }
  if (const auto* finished = std::get_if<OperationFinished>(&event)) {
    std::string line = ResultLine(finished->result);
    if (run.what == OperationKind::NorDump && run.anyBlock) {
      line += Format(" (%u bytes of flash ", run.nextOffset - run.firstOffset) +
              FlashRangeText(run.firstOffset, run.nextOffset) + " written)";
    }
    return line;
  }
  return {};
}

void WriteLogLine(const std::string& line) {
  const std::string stamped = Timestamp() + "  " + line;
  SetCtrlVal(dumper, MAIN_LOG, stamped.c_str());
  std::ofstream file(kLogFileName, std::ios::app | std::ios::binary);
  file << stamped << '\n';
}

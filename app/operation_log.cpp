/*
 * Turns the events of an operation into log lines and writes them. LogOpeningLine names the
 * operation from the download context's settings. LogLineFor visits the event with a LogLine that
 * holds the run record and the context, and gives an empty string for events that get no line.
 * WriteLogLine puts the local time in front, shows the line in the main panel's log control and
 * appends it to the log file. The record must already have noted the event, because the finishing
 * line reads its offsets.
 */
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
  // Any kind other than done or stopped shows both numbers, so the line still says what happened
  // when ResultMessage has no text for the pair.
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

// Every kind returns from its own case, so the empty string after the switch is reached only by a
// value outside the enumerators.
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

namespace {

// One overload per event, so that a new event does not build until the log
// says whether it gets a line.
struct LogLine {
  // Both are references: a LogLine lives only for the single visit in LogLineFor, so the record
  // and context must outlive it.
  const RunRecord& run;
  const DownloadContext& context;

  std::string operator()(const WaitingForHandset& e) const {
    return Format("Port COM%d (%s) open; waiting %d s for the handset", context.v_ComPort,
                  ComDeviceName(context.v_ComPort).c_str(), e.timeoutSeconds);
  }
  std::string operator()(const HandsetAnswered&) const { return "Handset answered"; }
  std::string operator()(const BootstrapSent& e) const {
    // A bootstrap gets one line, once sent reaches total: 512 of 4096 gives nothing, while 4096 of
    // 4096 logs the total.
    if (e.sent < e.total) return {};
    return Format("Bootstrap sent: %u bytes", e.total);
  }
  // The flash identity that follows at once says that it runs.
  std::string operator()(const BootstrapRunning&) const { return {}; }
  std::string operator()(const HandsetIdentified& e) const {
    return Format("Flash identity: manufacturer 0x%02X, device 0x%02X", e.manufacturerId, e.deviceId);
  }
  std::string operator()(const LinkUp& e) const { return Format("Link up at %d bit/s", e.rate); }
  // A line for every block would bury the rest; the result line tells the blocks written.
  std::string operator()(const BlockRead&) const { return {}; }
  // A block retry names the absolute flash address (the event's offset plus kFlashBase), and a
  // file retry names the file.
  std::string operator()(const RetryAttempt& e) const {
    const std::string what = e.unit == RetryAttempt::Unit::Block
                                 ? Format("block at flash 0x%08X", kFlashBase + e.offset)
                                 : "file " + e.name;
    return Format("Retry %d of %d: ", e.attempt, e.tries) + what + Format(" (command code %d)", e.code);
  }
  std::string operator()(const SectorErase& e) const {
    // Only a sector's outcome is logged, not its start; the range runs from offset to offset plus
    // bytes.
    if (e.state == SectorState::Erasing) return {};
    return Format("Sector %d %s (flash ", e.sector, e.state == SectorState::Erased ? "erased" : "failed") +
           FlashRangeText(e.offset, e.offset + e.bytes) + ")";
  }
  std::string operator()(const NandFile& e) const {
    // A file gets a line only when it ends, with its byte count if it arrived.
    if (!e.ended) return {};
    return "File " + e.name + (e.ok ? Format(" received: %u bytes", e.bytes) : std::string(" failed"));
  }
  // The pop-up is the operator's to read; the result line follows.
  std::string operator()(const PopupRaised&) const { return {}; }
  std::string operator()(const OperationFinished& e) const {
    std::string line = ResultLine(e.result);
    // For a NOR dump that read at least one block, the bytes written are nextOffset minus
    // firstOffset; a first offset of 0x10000 and a next of 0x30000 give 131072 bytes.
    if (run.what == OperationKind::NorDump && run.anyBlock) {
      line += Format(" (%u bytes of flash ", run.nextOffset - run.firstOffset) +
              FlashRangeText(run.firstOffset, run.nextOffset) + " written)";
    }
    return line;
  }
};

}  // namespace

std::string LogLineFor(const OperationEvent& event, const RunRecord& run, const DownloadContext& context) {
  // A new LogLine for each call, so the visit reads the run's state as it is now.
  return std::visit(LogLine{run, context}, event);
}

void WriteLogLine(const std::string& line) {
  const std::string stamped = Timestamp() + "  " + line;
  SetCtrlVal(dumper, MAIN_LOG, stamped.c_str());
  // The file is opened for appending on each line and closed when the stream goes out of scope, so
  // no handle stays open between lines; binary mode writes '\n' untranslated.
  std::ofstream file(kLogFileName, std::ios::app | std::ios::binary);
  file << stamped << '\n';
}

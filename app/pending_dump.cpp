/*
 * Handles a dump press when an interrupted dump's record waits beside the output: either a
 * question panel or a pop-up. AskAboutPendingDump first checks that a record is present and that
 * no running dump holds the output. It then asks FindNorResume whether the record proves its
 * blocks. When it does, PendingDumpText builds the question's text from that state and the sectors
 * now selected. The question's handle stays in v_PanelPendingDump, so DiscardPendingDumpQuestion
 * and the cancel callback can take it down and unlock the main panel.
 */
#include "app/pending_dump.h"

#include <cinttypes>
#include <cstdio>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/figures_text.h"
#include "app/panels.h"
#include "app/ui.h"
#include "base/context.h"
#include "ops/dump_options.h"
#include "ops/resume_record.h"
#include "platform/output_lock.h"

int v_PanelPendingDump = 0;

namespace {

constexpr const char* kUnprovenTitle = "Interrupted dump";

// A dump that runs holds its output and changes its record as it goes:
// there is nothing to ask about it, and the run is refused as one on an
// output another run holds.
bool HeldByAnotherRun(const std::string& output) {
  OutputLock probe;
  return probe.Hold(output) == HoldStatus::HeldElsewhere;
}

}  // namespace

std::string PendingDumpText(const std::string& output, const NorResumeState& state, int32_t first,
                            int32_t last) {
  const ResumeRecord& record = state.record;
  // This is what the output gained since the recorded dump began, and the text says a start over
  // removes exactly this many bytes.
  const uint64_t removed = state.outputBytes - record.outputBytesAtStart;
  // snprintf cuts a longer text at 1024 bytes and still ends it with a null.
  char text[1024];
  std::snprintf(text, sizeof text,
                "%s holds the first %u of %u blocks (%s) of an interrupted dump of %s, as its record %s proves.\n\n"
                "Resume continues that dump from its first missing block.\n"
                "Start over removes its %" PRIu64 " bytes from %s, then dumps %s afresh.\n"
                "Cancel leaves %s and its record as they are.",
                output.c_str(), static_cast<unsigned>(record.blocksWritten), static_cast<unsigned>(state.rangeBlocks),
                SizeText(record.keptBytes() - record.outputBytesAtStart).c_str(),
                SectorsText(record.startSector, record.endSector).c_str(), ResumeRecordPath(output).c_str(), removed,
                output.c_str(), SectorsText(first, last).c_str(), output.c_str());
  return text;
}

bool AskAboutPendingDump() {
  const std::string& output = sg_DumpOptions.output;
  if (!ResumeRecordPresent(output) || HeldByAnotherRun(output)) return false;
  NorResumeState state;
  // A record that FindNorResume cannot prove still uses up the press: returning true keeps the
  // dump from starting, and only the pop-up appears.
  if (!FindNorResume(output, &state)) {
    // NorResumeProblem needs a record to fill, but only its text is used here.
    ResumeRecord unused;
    const std::string problem = NorResumeProblem(output, &unused) + " To append a fresh dump after everything " +
                                output + " holds, remove " + ResumeRecordPath(output) + ". Nothing was sent.";
    MessagePopup(kUnprovenTitle, problem.c_str());
    return true;
  }
  // The main panel waits behind the question as it waits behind a result panel.
  LockDuringDumping();
  v_PanelPendingDump = LoadPanel(0, kDumperUir, PANEL_PENDING_DUMP);
  const DownloadContext& c = sg_DownloadContext;
  // The start-over sectors are the ones now set in the download context, not the record's own
  // range.
  SetCtrlVal(v_PanelPendingDump, PENDING_MESSAGE,
             PendingDumpText(output, state, c.v_DumpStartSector, c.v_DumpEndSector).c_str());
  DisplayPanel(v_PanelPendingDump);
  return true;
}

void DiscardPendingDumpQuestion() {
  // The guard makes a repeated call, or one with no question loaded, discard nothing; the handle
  // is reset either way.
  if (v_PanelPendingDump > 0) DiscardPanel(v_PanelPendingDump);
  v_PanelPendingDump = 0;
}

// Only the commit event acts. Cancel removes the question and unlocks the main panel that
// AskAboutPendingDump locked, and leaves the output and its record untouched.
int pending_dump_cancel(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  DiscardPendingDumpQuestion();
  UnlockAfterDump();
  return 0;
}

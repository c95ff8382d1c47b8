/*
 * Runs one operation for a command and reports how it ended. RunOperationCommand copies the global
 * options into sg_DumpOptions and sg_DownloadContext, checks them, and can swap in the timed
 * serial opener. It then runs the operation while one fan-out passes each event to the progress
 * bar, the run recorder, the prompt line and the --events stream. Report prints the outcome, then
 * throws CLI::RuntimeError for any status other than kExitOk so that the parse unwinds with it.
 * The refusals end the run the same way. GlobalCliOptions holds the single options object that
 * CLI11 fills while parsing and that every function here reads.
 */
#include "cli/operation_runner.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/context.h"
#include "base/events.h"
#include "cli/event_stream.h"
#include "cli/phase_timing.h"
#include "cli/run_summary.h"
#include "ops/dump_options.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "platform/stop_signals.h"
#include "cli/terminal_face.h"
#include "report/event_fan_out.h"
#include "report/plain_words.h"
#include "report/result_messages.h"
#include "report/run_record.h"
#include "cli/terminal_progress.h"

namespace {

constexpr const char* kStoppedText =
    "Stopped at the operator's request: the port is closed and what was written is kept.";

// A RESULT_OK with a nonzero code counts as failed. A stop by a signal exits with 128 plus its
// number, so SIGINT (2) gives 130. Without a signal, it falls back to kExitStopped.
int ExitStatusOf(const DownloadResult& result) {
  if (result.kind == RESULT_OK && result.code == 0) return kExitOk;
  if (result.kind == RESULT_STOPPED) return StopSignal() > 0 ? 128 + StopSignal() : kExitStopped;
  return kExitFailed;
}

// The operator's text; results that show no panel get a plain description.
std::string MessageOf(const DownloadResult& result) {
  // An empty message makes Report print no line, and the --json object carries "message": "".
  if (result.kind == RESULT_OK && result.code == 0) return "";
  if (result.kind == RESULT_STOPPED) return kStoppedText;
  std::string text = ResultMessage(result.kind, result.code);
  // Fallback for results that ResultMessage has no text for: kind 5 and code 3 give "The operation
  // ended with result kind 5, code 3."
  if (text.empty()) {
    text = "The operation ended with result kind " + std::to_string(result.kind) + ", code " +
           std::to_string(result.code) + ".";
  }
  return text;
}

// Json is ordered, so kind, code and message always lead the object, and the summary keys are
// appended after them.
Json ResultObject(const DownloadResult& result, const std::string& message) {
  return {{"kind", result.kind}, {"code", result.code}, {"message", message}};
}

// On failure this returns "." instead of throwing. The runner calls it once -C has been entered,
// so it names the work folder.
std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

// Without a terminal the bar stays away, but the switch-on prompt still
// comes, as a line of its own, so that a script's log tells why it waits.
// A visitor of the events, one overload each: the prompt is all it writes.
class PromptLines : public OperationObserver {
 public:
  // std::visit needs an overload for every event type, so a new event does not build until this
  // class handles it.
  void onEvent(const OperationEvent& event) override { std::visit(*this, event); }

  // Added to the listeners only when not quiet and stderr is not a terminal.
  void operator()(const WaitingForHandset&) const { std::fprintf(stderr, "%s\n", kSwitchOnPrompt); }
  void operator()(const HandsetAnswered&) const {}
  void operator()(const BootstrapSent&) const {}
  void operator()(const BootstrapRunning&) const {}
  void operator()(const HandsetIdentified&) const {}
  void operator()(const LinkUp&) const {}
  void operator()(const BlockRead&) const {}
  void operator()(const RetryAttempt&) const {}
  void operator()(const SectorErase&) const {}
  void operator()(const NandFile&) const {}
  // The terminal face writes the pop-up's line whether or not there is a terminal.
  void operator()(const PopupRaised&) const {}
  void operator()(const OperationFinished&) const {}
};

// Prints the result and ends the run with its exit status.
void Report(const DownloadResult& result, const RunRecord& run, EventStream* events) {
  // The stderr lines come in a fixed order: message, plain words, summary (skipped by --quiet),
  // then timing. With both --events and --json, stdout gets two lines: the stream's "result" line
  // first, then the bare object.
  const CliOptions& options = GlobalCliOptions();
  const std::string message = MessageOf(result);
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  const std::string plain = PlainWords(result, run);
  if (!plain.empty()) std::fprintf(stderr, "%s\n", plain.c_str());
  if (!options.quiet) std::fprintf(stderr, "%s\n", SummaryLine(run).c_str());
  if (options.timing) PrintPhaseTiming(stderr);
  Json object = ResultObject(result, message);
  const Json keys = SummaryJson(run);
  // A summary key with the same name as kind, code or message replaces it.
  for (const auto& [key, value] : keys.items()) object[key] = value;
  if (events != nullptr) events->WriteResult(object);
  if (options.json) WriteJsonLine(stdout, object);
  const int status = ExitStatusOf(result);
  // Success returns normally and main returns kExitOk. Any other status travels in the exception
  // to main, which returns it through app.exit.
  if (status != kExitOk) throw CLI::RuntimeError(status);
}

}  // namespace

// Function-local static: CLI11 binds options to its fields at registration, so it must outlive the
// parse.
CliOptions& GlobalCliOptions() {
  static CliOptions options;
  return options;
}

std::string OpenedDevice() {
  const CliOptions& options = GlobalCliOptions();
  // --device wins over the COM number; otherwise the port number is mapped to a device name.
  return options.device.empty() ? ComDeviceName(options.port) : options.device;
}

void RefuseArgument(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  if (GlobalCliOptions().json) WriteJsonLine(stdout, {{"error", "usage"}, {"message", why}});
  // Exit status 2, after the reason has gone to stderr and, with --json, to stdout.
  throw CLI::RuntimeError(kExitUsage);
}

void RefuseBeforeBoot(int32_t code, const std::string& message, const std::string& plainWords) {
  std::fprintf(stderr, "%s\n", message.c_str());
  if (!plainWords.empty()) std::fprintf(stderr, "%s\n", plainWords.c_str());
  // The object has only kind, code and message, with none of the summary keys; the run ends with
  // status 1.
  if (GlobalCliOptions().json) WriteJsonLine(stdout, ResultObject({RESULT_REFUSED, code}, message));
  throw CLI::RuntimeError(kExitFailed);
}

void RunOperationCommand(OperationKind what, const std::function<void()>& beforeBoot,
                         const std::optional<NorResume>& resume) {
  const CliOptions& options = GlobalCliOptions();
  // Applied before the check, so OperationProblem sees the command's settings together with --port
  // and --speed.
  sg_DumpOptions.retries = options.retries;
  DownloadContext& context = sg_DownloadContext;
  context.v_ComPort = options.port;
  context.v_SpeedIndex = options.speed;
  // The check comes before the device mapping and the timing opener, so a refused command changes
  // nothing.
  if (const char* problem = OperationProblem(what, context)) RefuseArgument(problem);
  if (!options.device.empty()) {
    // The device stands behind the COM number for this run only.
    SetComDevice(options.port, options.device);
  }
  // Must precede RunOperation: only ports opened after this go through the timed opener.
  if (options.timing) InstallPhaseTiming();

  RunRecord run = PlanRunRecord(what, context, OpenedDevice(), CurrentFolder(), ClockNowMs());
  const bool terminal = ConsoleIsTerminal(kConsoleErrorFd);
  // The face draws only when not quiet and stderr is a terminal.
  TerminalFace face(kConsoleErrorFd, !options.quiet && terminal);
  EventStream events(stdout);
  DownloadResult result;
  {
    TerminalProgress progress(face);
    RunRecorder recorder(run);
    PromptLines prompt;
    EventFanOut listeners;
    listeners.Add(&progress);
    listeners.Add(&recorder);
    if (!options.quiet && !terminal) listeners.Add(&prompt);
    if (options.events) listeners.Add(&events);
    const ListenerScope listening(&listeners);
    InstallStopSignals();
    // Runs with the listeners and stop signals already installed, before the boot.
    if (beforeBoot) beforeBoot();

    OperationHooks hooks;
    // These marks move the timeline's phase even without --timing; only PrintPhaseTiming depends
    // on the flag.
    hooks.beforeBoot = [] { MarkBootStart(); };
    hooks.afterBoot = [](const DownloadResult&) { MarkBootEnd(); };
    result = RunOperation(what, hooks, resume);
    face.Finish();
  }
  // Called after the listeners are gone, once no more events can change the record.
  NoteRunOutput(run);
  Report(result, run, options.events ? &events : nullptr);
}

#include "cli/operation_runner.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/phase_timing.h"
#include "base/context.h"
#include "base/events.h"
#include "link/spm_file.h"
#include "platform/console.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "platform/stop_signals.h"
#include "platform/terminal_ui.h"
#include "platform/ui.h"
#include "report/result_messages.h"
#include "report/terminal_progress.h"

namespace {

constexpr int kHighestPort = 255;  // the port number travels in one byte
constexpr int kHighestSpeedIndex = 8;
constexpr const char* kStoppedText =
    "Stopped at the operator's request: the port is closed and what was written is kept.";

int ExitStatusOf(const DownloadResult& result) {
  if (result.kind == RESULT_OK && result.code == 0) return kExitOk;
  if (result.kind == RESULT_STOPPED) return StopSignal() > 0 ? 128 + StopSignal() : kExitStopped;
  return kExitFailed;
}

// The operator's text; results that show no panel get a plain description.
std::string MessageOf(const DownloadResult& result) {
  if (result.kind == RESULT_OK && result.code == 0) return "";
  if (result.kind == RESULT_STOPPED) return kStoppedText;
  std::string text = ResultMessage(result.kind, result.code);
  if (text.empty()) {
    text = "The operation ended with result kind " + std::to_string(result.kind) + ", code " +
           std::to_string(result.code) + ".";
  }
  return text;
}

// A bootstrap refused before the port opened is named in plain words after
// the operator's message, which only says that no file was found.
void ExplainRefusedBootstrap(const DownloadResult& result) {
  if (result.kind != RESULT_LIB_PC_ERROR || result.code != LIBPC_SPM_NOT_FOUND) return;
  const std::string words = BootstrapProblem();
  if (!words.empty()) std::fprintf(stderr, "%s\n", words.c_str());
}

// Prints the result and ends the run with its exit status.
void Report(const DownloadResult& result, int retries) {
  const CliOptions& options = GlobalCliOptions();
  const std::string message = MessageOf(result);
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  ExplainRefusedBootstrap(result);
  if (result.kind == RESULT_LIB_PC_ERROR && result.code < 0) {
    // The port could not be opened: say which device that was.
    std::fprintf(stderr, "(port COM%d is the device %s)\n", options.port,
                 ComDeviceName(options.port).c_str());
  }
  if (options.timing) PrintPhaseTiming(stderr);
  if (options.json) {
    std::printf("%s\n", WithRetries(ResultJson(result.kind, result.code, message), retries).c_str());
    std::fflush(stdout);
  }
  const int status = ExitStatusOf(result);
  if (status != kExitOk) throw CLI::RuntimeError(status);
}

}  // namespace

CliOptions& GlobalCliOptions() {
  static CliOptions options;
  return options;
}

void RegisterGlobalOptions(CLI::App& app) {
  CliOptions& options = GlobalCliOptions();
  app.add_option("--port", options.port, "serial port number N of COMN")
      ->check(CLI::Range(1, kHighestPort))
      ->capture_default_str();
  app.add_option("--device", options.device,
                 "open this device as the port, bypassing the COM-name mapping");
  app.add_option("--speed", options.speed,
                 "link speed index after the boot: 0 38400, 1 115200, 2 230400, 3 203125, "
                 "4 220338, 5 240740, 6 260000, 7 270833, 8 302325 bit/s")
      ->check(CLI::Range(0, kHighestSpeedIndex))
      ->capture_default_str();
  app.add_flag("--quiet", options.quiet, "no progress bar");
  app.add_flag("--json", options.json,
               "print {\"kind\": K, \"code\": C, \"message\": \"...\"} on stdout at the end");
  app.add_flag("--timing", options.timing,
               "print the monotonic times of the boot and of the block reads on stderr");
  app.add_option("--retries", options.retries,
                 "read a NOR block or NAND file whose checksum failed up to N more times")
      ->check(CLI::Range(0, kMostRetries))
      ->capture_default_str();
}

void RefuseArgument(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  throw CLI::RuntimeError(kExitUsage);
}

std::string ResultJson(int32_t kind, int32_t code, const std::string& message) {
  std::string escaped;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      escaped += '\\';
      escaped += c;
    } else if (byte < 0x20) {
      char code4[8];
      std::snprintf(code4, sizeof code4, "\\u%04x", byte);
      escaped += code4;
    } else {
      escaped += c;
    }
  }
  return "{\"kind\": " + std::to_string(kind) + ", \"code\": " + std::to_string(code) +
         ", \"message\": \"" + escaped + "\"}";
}

std::string WithRetries(const std::string& json, int retries) {
  if (json.empty() || json.back() != '}') return json;
  return json.substr(0, json.size() - 1) + ", \"retries\": " + std::to_string(retries) + "}";
}

void RunOperationCommand(OperationKind what, const std::function<void()>& beforeBoot) {
  const CliOptions& options = GlobalCliOptions();
  sg_DumpOptions.retries = options.retries;
  DownloadContext& context = sg_DownloadContext;
  context.v_ComPort = options.port;
  context.v_SpeedIndex = options.speed;
  if (const char* problem = OperationProblem(what, context)) RefuseArgument(problem);
  if (!options.device.empty()) {
    // The device stands behind the COM number for this run only.
    SetComDevice(options.port, options.device);
  }
  if (options.timing) InstallPhaseTiming();

  TerminalUi face(kConsoleErrorFd, !options.quiet && ConsoleIsTerminal(kConsoleErrorFd));
  TerminalProgress progress(face);
  InstallUiFace(&face);
  InstallOperationObserver(&progress);
  InstallStopSignals();
  if (beforeBoot) beforeBoot();

  OperationHooks hooks;
  hooks.beforeBoot = [] { MarkBootStart(); };
  hooks.afterBoot = [](const DownloadResult&) { MarkBootEnd(); };
  const DownloadResult result = RunOperation(what, hooks);
  face.Finish();
  InstallOperationObserver(nullptr);
  InstallUiFace(nullptr);
  Report(result, progress.retries());
}

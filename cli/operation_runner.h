// What every operation command of dumper-cli shares: the options that stand
// before the command, the run itself (boot, sequence, port closed on every
// path) with its progress on the terminal, and how the result is reported
// (exit status, the operator's message and its plain words, the summary, the
// --json object and the --events stream).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ops/dump_options.h"
#include "ops/run_operation.h"

namespace CLI {
class App;
class Validator;
}

// Exit statuses of dumper-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A stop exits with 128 + the signal's number (130 for Ctrl-C).
inline constexpr int kExitStopped = 130;

struct CliOptions {
  int port = DownloadContext{}.v_ComPort;
  std::string device;
  std::string workDir;  // -C: the folder the run works in; empty for the current one
  int speed = DownloadContext{}.v_SpeedIndex;
  bool quiet = false;
  bool json = false;
  bool events = false;
  bool timing = false;
  int retries = kDefaultRetries;
};

CliOptions& GlobalCliOptions();

// --port, --device, --speed, --quiet, --json, --events, --timing, --retries,
// --work-dir and --version on the tool itself.
void RegisterGlobalOptions(CLI::App& app);

// Refuses an empty value (--device '', --name '').
const CLI::Validator& NotEmptyValue();

// Each command's help ends with the global options and an example.
void AddCommandHelp(CLI::App& command, const std::string& example);

// Tells why an argument is refused (with --json also as an object on
// stdout) and ends the run with kExitUsage.
[[noreturn]] void RefuseArgument(const std::string& why);

// Tells why the command stops before anything is sent, with a second line of
// plain words when there is one, and ends the run with kExitFailed. With
// --json the object says {kind: 101 (refused), code, message}.
[[noreturn]] void RefuseBeforeBoot(int32_t code, const std::string& message, const std::string& plainWords);

// Runs `what` with sg_DownloadContext as the command has set it, showing its
// progress on stderr. `beforeBoot` runs once the terminal face is in place;
// a NOR dump given `resume` continues that interrupted dump.
// Ends the run with the result's exit status unless it is kExitOk.
void RunOperationCommand(OperationKind what, const std::function<void()>& beforeBoot = {},
                         const std::optional<NorResume>& resume = std::nullopt);

// The device that the run opens: --device, or the COM name's device.
std::string OpenedDevice();

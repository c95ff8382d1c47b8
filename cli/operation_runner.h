// What every operation command of dumper-cli shares: the options that stand
// before the command, the run itself (boot, sequence, port closed on every
// path) with its progress on the terminal, and how the result is reported
// (exit status, the operator's message, the --json object).
#pragma once

#include <functional>
#include <string>

#include "ops/dump_options.h"
#include "ops/run_operation.h"

namespace CLI {
class App;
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
  int speed = DownloadContext{}.v_SpeedIndex;
  bool quiet = false;
  bool json = false;
  bool timing = false;
  int retries = kDefaultRetries;
};

CliOptions& GlobalCliOptions();

// --port, --device, --speed, --quiet, --json, --timing and --retries on the
// tool itself.
void RegisterGlobalOptions(CLI::App& app);

// Tells why an argument is refused and ends the run with kExitUsage.
[[noreturn]] void RefuseArgument(const std::string& why);

// Runs `what` with sg_DownloadContext as the command has set it, showing its
// progress on stderr. `beforeBoot` runs once the terminal face is in place
// (the all-files dump loads tfs.cfg there). Ends the run with the result's
// exit status unless it is kExitOk.
void RunOperationCommand(OperationKind what, const std::function<void()>& beforeBoot = {});

// The --json object of a result.
std::string ResultJson(int32_t kind, int32_t code, const std::string& message);
// A --json object with "retries": `retries` as its last member.
std::string WithRetries(const std::string& json, int retries);

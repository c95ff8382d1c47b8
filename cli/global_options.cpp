// The options that every command takes, before or after it, and the help
// text that each command shows for them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "cli/operation_runner.h"
#include "cli/work_dir.h"
#include "ops/dump_options.h"

namespace {

constexpr int kHighestPort = 255;  // the port number travels in one byte
constexpr int kHighestSpeedIndex = 8;
constexpr size_t kOptionColumn = 24;

// "COM4", "com4" and "4" all name COM4; the value becomes the bare number.
const CLI::Validator kComName(
    [](std::string& value) -> std::string {
      std::string digits = value;
      if (digits.size() > 3 && (digits[0] == 'C' || digits[0] == 'c') && (digits[1] == 'O' || digits[1] == 'o') &&
          (digits[2] == 'M' || digits[2] == 'm')) {
        digits = digits.substr(3);
      }
      const bool number = !digits.empty() && digits.size() <= 3 &&
                          digits.find_first_not_of("0123456789") == std::string::npos;
      if (!number || std::stoi(digits) < 1 || std::stoi(digits) > kHighestPort) {
        return "a port is COM1 to COM" + std::to_string(kHighestPort) + ", or its number: " + value;
      }
      value = std::to_string(std::stoi(digits));
      return "";
    },
    "COMn or n");

const CLI::Validator kNotEmpty(
    [](std::string& value) -> std::string { return value.empty() ? "the value must not be empty" : ""; },
    "not empty");

}  // namespace

const CLI::Validator& NotEmptyValue() { return kNotEmpty; }

namespace {

std::string GlobalOptionsText(const CLI::App& app) {
  std::string text = "Options of the tool (before or after the command):\n";
  for (const CLI::Option* option : app.get_options()) {
    const std::string names = option->get_name(false, true);
    if (names == "-h,--help") continue;
    std::string line = "  " + names;
    // The type without the checks that CLI11 appends after a colon.
    if (option->get_type_size() != 0) line += " " + option->get_type_name().substr(0, option->get_type_name().find(':'));
    line.resize(std::max<size_t>(line.size() + 1, kOptionColumn), ' ');
    text += line + option->get_description() + "\n";
  }
  return text;
}

// -C DIR: the folder is entered once the whole command line is read, before
// the command runs; one that cannot be entered ends the run as a refused
// argument.
void RegisterWorkDirOption(CLI::App& app) {
  CliOptions& options = GlobalCliOptions();
  app.add_option("-C,--work-dir", options.workDir,
                 "work in DIR as if started there: dwl87.spm, flash.txt and tfs.cfg are read there, "
                 "the outputs written there, relative paths taken from there")
      ->check(NotEmptyValue())
      ->type_name("DIR");
  // Runs after the whole command line is read, so that -C after the command
  // counts too, and before the command's own callback.
  app.parse_complete_callback([] {
    const std::string& dir = GlobalCliOptions().workDir;
    if (dir.empty()) return;
    if (const std::string problem = EnterWorkDir(dir); !problem.empty()) RefuseArgument(problem);
  });
}

}  // namespace

void RegisterGlobalOptions(CLI::App& app) {
  CliOptions& options = GlobalCliOptions();
  app.add_option("-p,--port", options.port, "serial port COMn, given as COM4 or 4")
      ->transform(kComName)
      ->type_name("COMn")
      ->capture_default_str();
  app.add_option("--device", options.device, "open this device as the port, bypassing the COM-name mapping")
      ->check(NotEmptyValue())
      ->type_name("PATH");
  app.add_option("-s,--speed", options.speed,
                 "link speed index after the boot: 0 38400, 1 115200, 2 230400, 3 203125, "
                 "4 220338, 5 240740, 6 260000, 7 270833, 8 302325 bit/s")
      ->check(CLI::Range(0, kHighestSpeedIndex))
      ->capture_default_str();
  app.add_flag("-q,--quiet", options.quiet, "no progress, prompt or summary: errors only");
  app.add_flag("--json", options.json,
               "print one object on stdout at the end: kind, code, message, operation, file, bytes, seconds, "
               "range, retries");
  app.add_flag("--events", options.events, "print each operation event as a JSON line on stdout as it happens");
  app.add_flag("--timing", options.timing, "print the monotonic times of the boot and of the block reads on stderr");
  app.add_option("--retries", options.retries, "read a NOR block or NAND file whose checksum failed up to N more times")
      ->check(CLI::Range(0, kMostRetries))
      ->capture_default_str();
  RegisterWorkDirOption(app);
  app.set_version_flag("--version", std::string("dumper-cli ") + DUMPER_VERSION);
}

void AddCommandHelp(CLI::App& command, const std::string& example) {
  const CLI::App* tool = command.get_parent();
  command.footer([tool, example] { return GlobalOptionsText(*tool) + "\nExample:\n  " + example; });
}

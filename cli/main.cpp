// dumper-cli: the service tool's operations from a terminal.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_names.h"
#include "cli/commands.h"
#include "cli/event_stream.h"
#include "cli/operation_commands.h"
#include "cli/operation_runner.h"

namespace {

// A command word that names no command gets the nearest one as a hint
// instead of the parser's "A subcommand is required".
std::string UnknownCommandText(const CLI::App& app, const std::vector<std::string>& arguments) {
  const std::string word = CommandWord(arguments);
  if (word.empty()) return "";
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  for (const std::string& name : names) {
    if (name == word) return "";
  }
  return "Unknown command " + word + ": did you mean " + NearestName(word, names) +
         "? (dumper-cli --help lists the commands)";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tavrel Dumper: service tool for PCF5087 handsets", "dumper-cli"};
  app.require_subcommand(1);
  // The tool's own options may also follow the command.
  app.fallthrough();
  // Handset paths start with a slash: on Windows too they are arguments, never
  // "/option" switches.
  app.allow_windows_style_options(false);
  RegisterGlobalOptions(app);
  RegisterDumpCommands(app);
  RegisterEraseCommands(app);
  RegisterCheckCommands(app);
  RegisterPortsCommand(app);
  app.footer(
      "Files are read from and written to the current directory, or DIR with -C DIR:\n"
      "dwl87.spm, flash.txt, tfs.cfg, dump.txt, TFS_Files.txt and the NAND files. Each\n"
      "operation boots the handset: connect it switched off, start the command, then\n"
      "switch it on.\n"
      "Exit status: 0 done, 1 the operation failed (the reason on stderr), 2 a usage error or a\n"
      "refused argument, 130 stopped by Ctrl-C.\n"
      "Example: dumper-cli --port COM4 dump-nor --start 0 --end 3");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help, --version and the commands' own results keep their status;
    // every parser complaint is a usage error.
    const bool ownStatus = error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success) ||
                           dynamic_cast<const CLI::RuntimeError*>(&error) != nullptr;
    if (ownStatus) return app.exit(error);
    std::string message = UnknownCommandText(app, arguments);
    if (message.empty()) message = error.what();
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", message.c_str());
    bool json = false;
    for (const std::string& argument : arguments) json = json || argument == "--json";
    if (json) WriteJsonLine(stdout, {{"error", "usage"}, {"message", message}});
    return kExitUsage;
  }
  return kExitOk;
}

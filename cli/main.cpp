// dumper-cli: the service tool's operations from a terminal.
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/operation_commands.h"
#include "cli/operation_runner.h"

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
      "Files are read from and written to the current directory: dwl87.spm, tfs.cfg, dump.txt,\n"
      "TFS_Files.txt and the NAND files. Each operation boots the handset: connect it switched\n"
      "off, start the command, then switch it on.\n"
      "Exit status: 0 done, 1 the operation failed (the reason on stderr), 2 a usage error or a\n"
      "refused argument, 130 stopped by Ctrl-C.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    // Help and the commands' own results keep their status; every parser
    // complaint is a usage error.
    const bool ownStatus = error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success) ||
                           dynamic_cast<const CLI::RuntimeError*>(&error) != nullptr;
    return ownStatus ? status : kExitUsage;
  }
  return kExitOk;
}

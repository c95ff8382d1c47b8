// dumper-cli: the service tool's operations from a terminal.
#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Tavrel Dumper: service tool for PCF5087 handsets", "dumper-cli"};
  app.require_subcommand(1);
  RegisterCheckCommands(app);
  CLI11_PARSE(app, argc, argv);
  return 0;
}

// The operation commands of dumper-cli: each sets the download context from
// its arguments and runs one whole operation on the handset.
#pragma once

namespace CLI {
class App;
}

// dump-nor, dump-nand-file, dump-nand-path, dump-nand-all.
void RegisterDumpCommands(CLI::App& app);
// erase-nor, format-nand.
void RegisterEraseCommands(CLI::App& app);
// ports: the serial devices of this machine and their COM names.
void RegisterPortsCommand(CLI::App& app);

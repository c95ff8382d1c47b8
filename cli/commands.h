// The command groups of dumper-cli. main() builds the application and calls
// one registration function per command file.
#pragma once

namespace CLI {
class App;
}

// check-flash, check-tfs: load a description file and show what it holds.
void RegisterCheckCommands(CLI::App& app);

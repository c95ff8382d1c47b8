// The file a NOR dump appends to (and keeps its resume record beside):
// dump.txt in the work folder unless the operator chose another with
// "Choose output file...". Kept between runs; a file of the work folder is
// kept by its name, so that it follows the folder.
#pragma once

#include <string>

// How `chosen` (a full path) is kept: its name alone when it lies in
// `folder`, else the full path.
std::string DumpOutputName(const std::string& chosen, const std::string& folder);
// The kept output, or dump.txt, into the dump's options and onto the panel.
void RestoreDumpOutput();
// Writes the output file on the main panel.
void ShowDumpOutput();

// A mistyped command: the word that stands where the command should, and the
// command nearest to it.
#pragma once

#include <string>
#include <vector>

// The first word of `arguments` (the tool's own name left out) that is
// neither an option nor an option's value, or empty.
std::string CommandWord(const std::vector<std::string>& arguments);

// The name of `names` with the fewest edits from `word`.
std::string NearestName(const std::string& word, const std::vector<std::string>& names);

/*
 * Supports the suggestion given for an unknown command. CommandWord skips options and their values
 * to find the word that stands in the command's place. NearestName then picks the listed name with
 * the smallest Levenshtein distance to that word.
 */
#include "cli/command_names.h"

#include <algorithm>

namespace {

// The tool's options that take a value as the next word.
constexpr const char* kValueOptions[] = {"-p", "--port", "-s", "--speed", "--device"};

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  // A single-row Levenshtein table: diagonal keeps the previous row's value at j - 1 while row[j]
  // is overwritten.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string CommandWord(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word.empty() || word[0] != '-') return word;
    const bool takesValue = std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                                        [&](const char* option) { return word == option; });
    // The option's value is skipped too. Example: --port COM4 dump-nor gives dump-nor, not COM4.
    if (takesValue) ++i;
  }
  return "";
}

std::string NearestName(const std::string& word, const std::vector<std::string>& names) {
  std::string best;
  size_t bestDistance = 0;
  for (const std::string& name : names) {
    const size_t distance = EditDistance(word, name);
    // The strict less-than keeps the earliest name on a tie. An empty names list gives an empty
    // string.
    if (best.empty() || distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

#include "cmd/pc_file_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// Characters that Windows does not allow in a file name (Linux refuses "/" and NUL).
constexpr std::string_view kForbidden = "<>:\"/\\|?*";

// Names that Windows gives to devices, with or without an extension.
constexpr std::array<std::string_view, 22> kDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool isDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  return std::any_of(kDeviceNames.begin(), kDeviceNames.end(), [&](std::string_view device) {
    return stem.size() == device.size() &&
           std::equal(stem.begin(), stem.end(), device.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == b;
           });
  });
}

}  // namespace

bool PcFileNameFromPath(const char* path, size_t length, std::string& name) {
  const std::string_view whole(path, length);
  const size_t slash = whole.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return false;
  for (char c : last) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || kForbidden.find(c) != std::string_view::npos) return false;
  }
  // Windows drops a trailing dot or blank, which would name another file.
  if (last.back() == '.' || last.back() == ' ') return false;
  if (isDeviceName(last)) return false;
  name.assign(last);
  return true;
}

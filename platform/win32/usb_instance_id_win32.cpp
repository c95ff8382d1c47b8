/*
 * Parses a Windows device instance id into a USB vendor id, product id and serial number. The id
 * is upper-cased once so the VID_ and PID_ keys match in any case. Both ids must be four hex
 * digits, or the whole result is empty. The serial number is then taken from the id as written,
 * split on backslashes, in one of two ways: for a USB id, from a third part with no '&' that is
 * not an interface; for an FTDIBUS id, from the third '+' field of the second part.
 */
#include "platform/win32/usb_instance_id.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr size_t kIdDigits = 4;

// Empty fields are kept, so "x++y" split on '+' gives "x", "", "y". An empty text gives one empty
// part, so the result always has at least one part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The four hex digits after `key` ("VID_"), in lower case; empty when absent.
std::string HexAfter(const std::string& upperId, const std::string& key) {
  const size_t at = upperId.find(key);
  // The length check keeps substr from coming up short: "VID_04" at the end of the id has no four
  // digits after the key, so it yields empty.
  if (at == std::string::npos || upperId.size() < at + key.size() + kIdDigits) return "";
  std::string digits = upperId.substr(at + key.size(), kIdDigits);
  for (char& c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return digits;
}

}  // namespace

UsbInstanceIdentity ParseUsbInstanceId(const std::string& instanceId) {
  UsbInstanceIdentity identity;
  const std::string upper = Upper(instanceId);
  identity.vendorId = HexAfter(upper, "VID_");
  identity.productId = HexAfter(upper, "PID_");
  if (identity.vendorId.empty() || identity.productId.empty()) return {};

  const std::vector<std::string> parts = Split(instanceId, '\\');
  const std::string bus = parts.empty() ? "" : Upper(parts[0]);
  if (bus == "USB" && parts.size() == 3) {
    // An interface of a composite device (&MI_nn) carries its parent's
    // serial number nowhere in its own id.
    const bool interface = Upper(parts[1]).find("&MI_") != std::string::npos;
    if (!interface && !parts[2].empty() && parts[2].find('&') == std::string::npos) {
      identity.serialNumber = parts[2];
    }
  } else if (bus == "FTDIBUS" && parts.size() >= 2) {
    const std::vector<std::string> fields = Split(parts[1], '+');
    // FTDIBUS\VID_0403+PID_6001+A12345A\0000 gives the fields VID_0403, PID_6001 and A12345A, so
    // the serial number keeps the chip's port letter.
    if (fields.size() >= 3) identity.serialNumber = fields[2];
  }
  return identity;
}

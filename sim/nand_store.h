// The handset's NAND file system, seen through a folder of the PC: the
// handset path /user/sms.dat is the file user/sms.dat of the folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// File status bytes of the NAND file commands.
inline constexpr uint8_t kNandFileFollows = 0x21;
inline constexpr uint8_t kNandFileIdInvalid = 0x08;
inline constexpr uint8_t kNandPathOrLengthInvalid = 0x0B;
inline constexpr uint8_t kNandNotFound = 0x0E;
inline constexpr uint8_t kNandPathInvalid = 0x0F;

struct NandLookup {
  uint8_t status = kNandNotFound;
  std::vector<uint8_t> bytes;  // the whole file when status is kNandFileFollows
};

class NandStore {
 public:
  // An empty folder name stands for a volume without files.
  explicit NandStore(std::string folder = {}) : folder_(std::move(folder)) {}

  // The file at handset path `path`, with or without its leading "/". A path
  // with a ".." component would leave the folder and is refused.
  NandLookup find(const std::string& path) const;
  // The volume is formatted: from now on it holds no files. The PC folder
  // itself is left as it is.
  void format() { formatted_ = true; }
  bool formatted() const { return formatted_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  bool formatted_ = false;
};

}  // namespace sim

// What an operation tells whoever listens while it runs: the window writes
// its controls from these, the terminal draws its bar, tests record them.
// Nothing that sends an event knows who listens.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/result.h"

// The line is open and the tool waits for the boot ROM to announce itself.
struct WaitingForHandset {
  int32_t timeoutSeconds = 0;
};
// The boot ROM answered; the bootstrap is about to be sent.
struct HandsetAnswered {};
// Bytes of the bootstrap image sent so far, of its whole length.
struct BootstrapSent {
  uint32_t sent = 0;
  uint32_t total = 0;
};
// The bootstrap runs and has told the flash identity.
struct HandsetIdentified {
  uint8_t manufacturerId = 0;
  uint8_t deviceId = 0;
};
// The link runs at its operating rate (bit/s).
struct LinkUp {
  int32_t rate = 0;
};
// One block of the NOR dump reached the output file.
struct BlockRead {
  uint32_t offset = 0;  // from the start of the flash
  uint32_t bytes = 0;
  uint64_t done = 0;  // bytes of the dump written so far, this block included
  uint64_t total = 0;
};
// A NOR block or a NAND file failed and is being asked for again.
struct RetryAttempt {
  enum class Unit { Block, NandFile };
  Unit unit = Unit::Block;
  uint32_t offset = 0;  // a block's offset from the start of the flash
  std::string name;     // a NAND file's name
  int32_t code = 0;     // the command code of the failure (19: a checksum error)
  int32_t attempt = 2;  // the try about to be made, counting the first
  int32_t tries = 3;    // the most tries there will be
};
enum class SectorState { Erasing, Erased, Failed };
// A NOR sector's erase began or ended.
struct SectorErase {
  int32_t sector = 0;
  uint32_t offset = 0;  // from the start of the flash
  uint32_t bytes = 0;
  SectorState state = SectorState::Erasing;
  uint64_t done = 0;  // bytes of the range erased (or tried) before this sector, or through it once ended
  uint64_t total = 0;
};
// A NAND file transfer began or ended.
struct NandFile {
  std::string name;      // the handset's name or path, or the PC file name
  int32_t position = 0;  // 0-based place in the operation's list of files
  int32_t count = 1;
  bool ended = false;
  bool ok = false;  // when ended: the file reached the PC
  uint32_t bytes = 0;
  bool listed = false;  // one of the files of the file-system description
};
// The operation ended with `result`.
struct OperationFinished {
  DownloadResult result;
};
// The bootstrap has started and set its stack pointer: the handset is on,
// and the prompt asking to switch it on has done its work.
struct BootstrapRunning {};
// A pop-up the operation raises and waits on (the erase's "ERROR" /
// "erasing error1111", the format's "Format error3"): a listener that shows
// it returns only once the operator has closed it, and the operation goes
// on then.
struct PopupRaised {
  std::string title;
  std::string text;
};

using OperationEvent =
    std::variant<WaitingForHandset, HandsetAnswered, BootstrapSent, HandsetIdentified, LinkUp,
                 BlockRead, RetryAttempt, SectorErase, NandFile, OperationFinished,
                 BootstrapRunning, PopupRaised>;

class OperationObserver {
 public:
  virtual ~OperationObserver() = default;
  virtual void onEvent(const OperationEvent& event) = 0;
};

// The one way a listener is installed: for the life of this scope, which
// puts back the listener it replaced when it ends, on every path, a throw
// included, so that no event ever reaches a listener that is gone. One
// listener at a time (not owned; nullptr: none): a front end that feeds
// several fans out itself.
class ListenerScope {
 public:
  explicit ListenerScope(OperationObserver* listener);
  ~ListenerScope();
  ListenerScope(const ListenerScope&) = delete;
  ListenerScope& operator=(const ListenerScope&) = delete;

 private:
  OperationObserver* previous_;
};

// Hands `event` to the installed listener, if any.
void Announce(const OperationEvent& event);

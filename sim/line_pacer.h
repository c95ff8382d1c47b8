// Byte timing of a serial line, each direction on its own: a byte takes its
// line time (start bit, 8 data bits, parity bit if any, stop bit) and bytes
// sent back to back follow each other without a gap. Times are nanoseconds
// of a monotonic clock. Each byte's time is reckoned from the start of its
// burst, so rounding never adds up over a long block.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "sim/handset_model.h"

namespace sim {

inline constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// The line of one direction. A baud of 0 stands for an unpaced line, on
// which every byte is through the moment it is ready.
class LineClock {
 public:
  // The time at which a byte ready at `readyAt` has wholly crossed the line.
  int64_t pass(int64_t readyAt, int bitsPerByte, uint32_t baud);
  int64_t lastDone() const { return lastDone_; }
  void reset() { *this = LineClock{}; }

 private:
  int64_t burstStart_ = 0;
  int64_t burstBytes_ = 0;
  int bits_ = 0;
  uint32_t baud_ = 0;
  int64_t lastDone_ = std::numeric_limits<int64_t>::min();
};

// When to look at a queue again: at its last byte's time, and meanwhile no
// more often than every `slice`, so that a long block goes out in chunks.
int64_t NextWake(int64_t now, int64_t firstAt, int64_t lastAt, int64_t slice);

// Bytes from the PC, each arriving one line time after the one before it
// or after it was read from the PC's side, whichever is later. The handset
// may take a byte in as soon as it is read: what it answers is timed from
// the byte's arrival.
class Receiver {
 public:
  struct Byte {
    uint8_t value;
    int64_t at;  // when it has arrived at the handset
    PcLine pc;
  };
  // Bytes read from the PC's side at `readAt`, crossing at `rate`.
  std::vector<Byte> take(const uint8_t* data, size_t count, int64_t readAt, LineRate rate,
                         bool paced, PcLine pc);
  void reset() { clock_.reset(); }

 private:
  LineClock clock_;
};

// Bytes of the handset, handed to the PC's side once they have crossed.
class Transmitter {
 public:
  void send(const Bytes& bytes, int64_t readyAt, LineRate rate, bool paced);
  // How many bytes at the front have crossed by `now`.
  size_t dueCount(int64_t now) const;
  // The first `count` bytes, which the caller has handed on.
  Bytes front(size_t count) const;
  void drop(size_t count);
  int64_t nextWake(int64_t now, int64_t slice) const;
  int64_t lastDone() const { return clock_.lastDone(); }
  bool empty() const { return bytes_.empty(); }
  size_t size() const { return bytes_.size(); }
  void clear();

 private:
  struct Byte {
    uint8_t value;
    int64_t at;
  };
  std::deque<Byte> bytes_;
  LineClock clock_;
};

}  // namespace sim

/*
 * Computes when each byte of a serial line has wholly crossed it, and applies that to both
 * directions. LineClock turns a byte's ready time into its done time. Receiver and Transmitter
 * each own a LineClock, so the two directions never delay each other. Receiver stamps the PC's
 * bytes with their arrival times. Transmitter queues the handset's bytes with their done times;
 * the caller asks dueCount, hands on front(count), then drops the same count, and uses nextWake to
 * choose when to look again.
 */
#include "sim/line_pacer.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int64_t kNanosPerSecond = 1000000000;
}  // namespace

// The first call always starts a burst, since lastDone_ begins at the smallest int64. At 10 bits
// and 115200 baud, byte 1 of a burst is done 10e9/115200 = 86805 ns after the start, and byte 2
// after 20e9/115200 = 173611 ns, not 2 × 86805 = 173610.
int64_t LineClock::pass(int64_t readyAt, int bitsPerByte, uint32_t baud) {
  // On an unpaced line the result is never earlier than an earlier result, so the queue times stay
  // in order.
  if (baud == 0) {
    lastDone_ = std::max(lastDone_, readyAt);
    return lastDone_;
  }
  // An idle line, or a new rate, starts a new burst.
  if (readyAt >= lastDone_ || bitsPerByte != bits_ || baud != baud_) {
    // If the line is still busy when the rate changes, the new burst starts where the old one
    // ends.
    burstStart_ = std::max(readyAt, lastDone_);
    burstBytes_ = 0;
    bits_ = bitsPerByte;
    baud_ = baud;
  }
  ++burstBytes_;
  lastDone_ = burstStart_ + burstBytes_ * bits_ * kNanosPerSecond / baud_;
  return lastDone_;
}

// Example: now 0, first 100, last 1000 and slice 300 give 300. With now 900 the result is capped
// at 1000. It is never before the first byte's time.
int64_t NextWake(int64_t now, int64_t firstAt, int64_t lastAt, int64_t slice) {
  return std::min(lastAt, std::max(firstAt, now + slice));
}

std::vector<Receiver::Byte> Receiver::take(const uint8_t* data, size_t count, int64_t readAt,
                                           LineRate rate, bool paced, PcLine pc) {
  std::vector<Byte> bytes;
  bytes.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Every byte of one read shares readAt, so each byte after the first follows the one before it
    // by one line time.
    bytes.push_back({data[i], clock_.pass(readAt, rate.bitsPerByte(), paced ? rate.baud : 0), pc});
  }
  return bytes;
}

void Transmitter::send(const Bytes& bytes, int64_t readyAt, LineRate rate, bool paced) {
  for (uint8_t value : bytes) {
    bytes_.push_back({value, clock_.pass(readyAt, rate.bitsPerByte(), paced ? rate.baud : 0)});
  }
}

// partition_point needs the times in nondecreasing order. This holds because the queue only gets
// times from clock_, and clear() empties the queue and resets the clock together.
size_t Transmitter::dueCount(int64_t now) const {
  // The times grow along the queue: find the first byte still on the line.
  const auto firstLate = std::partition_point(bytes_.begin(), bytes_.end(),
                                              [now](const Byte& b) { return b.at <= now; });
  return static_cast<size_t>(firstLate - bytes_.begin());
}

// count must not exceed size(); it normally comes from dueCount.
Bytes Transmitter::front(size_t count) const {
  Bytes out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(bytes_[i].value);
  return out;
}

void Transmitter::drop(size_t count) {
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(count));
}

int64_t Transmitter::nextWake(int64_t now, int64_t slice) const {
  // kNever tells the caller that an empty queue needs no wake-up.
  if (bytes_.empty()) return kNever;
  return NextWake(now, bytes_.front().at, bytes_.back().at, slice);
}

void Transmitter::clear() {
  bytes_.clear();
  // The clock is reset as well, so later bytes do not queue behind the line times of the discarded
  // ones.
  clock_.reset();
}

}  // namespace sim

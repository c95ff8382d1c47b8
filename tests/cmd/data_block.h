// Helpers of the command tests: an open port and the data blocks the
// bootstrap sends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/scripted_serial.h"
#include "platform/serial.h"

inline constexpr int kCmdPort = 4;
// The port time-out after the speed change.
inline constexpr int64_t kCommandTimeoutMs = 10000;

// Opens the scripted port as it stands after the speed change.
inline int OpenCommandPort() {
  const int rc = OpenComConfig(kCmdPort, "COM4", 230400, kParityNone, 8, 1, 65536, 65536);
  SetComTime(kCmdPort, 10);
  return rc;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The four checksum bytes of `sum`, least significant first.
inline Bytes ChecksumBytes(uint32_t sum) {
  return {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
          static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24)};
}

// `data` followed by its correct checksum.
inline Bytes WithChecksum(const Bytes& data) {
  uint32_t sum = 0;
  for (uint8_t b : data) sum += b;
  return Concat({data, ChecksumBytes(sum)});
}

// Bytes that differ from one position to the next.
inline Bytes Pattern(size_t size, uint8_t seed = 1) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 13 + i / 256);
  return out;
}

// A handset that answers the PC's n-th write with the n-th reply (nothing
// once the replies run out, so every further read times out).
inline void AnswerWrites(ScriptedPort& port, std::vector<Bytes> replies) {
  auto next = std::make_shared<size_t>(0);
  port.respondWith([replies = std::move(replies), next](const Bytes&, Bytes& reply) {
    if (*next < replies.size()) reply = replies[(*next)++];
  });
}

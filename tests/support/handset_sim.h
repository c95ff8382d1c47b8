// handset-sim, the simulated handset, run as a process of its own for the
// tests that drive real programs against it: its first output line is the
// path of the pseudo-terminal the PC opens as its serial port.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/child_process.h"

class HandsetSim : public ChildProcess {
 public:
  // How long the program may take to start and name its line.
  static constexpr std::chrono::milliseconds kStartLimit{10000};

  // Starts the program with `options`; its stderr goes to `stderrPath` when given.
  explicit HandsetSim(const std::vector<std::string>& options, const std::string& stderrPath = {});

  // The path the PC opens as its serial port; empty when the start failed.
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// The simulator's default 16 MiB NOR image, written once by the program
// itself; empty when that failed.
const std::vector<uint8_t>& HandsetSimDefaultImage();
// `count` bytes of the default image from `offset`; empty when it is shorter.
std::vector<uint8_t> HandsetSimImageSlice(size_t offset, size_t count);

// Names `path` as the serial port COM<port> (through DUMPER_COM<port>) for as
// long as it lives.
class ScopedComPath {
 public:
  ScopedComPath(int port, const std::string& path);
  ~ScopedComPath();
  ScopedComPath(const ScopedComPath&) = delete;
  ScopedComPath& operator=(const ScopedComPath&) = delete;

 private:
  std::string variable_;
};

// The bench of the end-to-end tests of dumper-cli's dumps: a fresh folder
// with a bootstrap, the simulated handset on a pseudo-terminal (its exchange
// logged), the tool run against it, and what to read back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/flash_map.h"
#include "base/sha256.h"
#include "ops/resume_record.h"
#include "support/handset_sim.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"
#include "tests/cli/cli_process.h"

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

inline constexpr size_t kBlock = 8192;
inline constexpr std::chrono::milliseconds kStopLimit{10000};
inline constexpr const char* kSimLog = "sim-log.txt";

inline Bytes Slice(size_t offset, size_t bytes) { return HandsetSimImageSlice(offset, bytes); }

inline long FileSize(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class DumpOnTheBench : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HandsetSimDefaultImage().empty());
    WriteFileBytes("dwl87.spm", BytePattern(3000, 1));
  }

  // A new simulator session, its exchange logged in kSimLog.
  void StartSim(Strings options, bool paced = false) {
    if (!paced) options.push_back("--no-pacing");
    options.push_back("--log");
    sim_ = std::make_unique<HandsetSim>(options, kSimLog);
    ASSERT_FALSE(sim_->line().empty());
  }
  int Run(const Strings& arguments) {
    Strings args{"--device", sim_->line()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    CliProcess cli(args);
    return cli.Wait();
  }
  // The address of the first block the simulator was asked for.
  static std::string FirstReadAddress() {
    const std::string log = ReadFileText(kSimLog);
    const size_t at = log.find(" bytes from ");
    return at == std::string::npos ? "" : log.substr(at + 12, 8);
  }
  static ResumeRecord Record(const std::string& output = "dump.txt") {
    ResumeRecord record;
    EXPECT_TRUE(ReadResumeRecord(output, &record));
    return record;
  }
  // The record of a dump of sectors start..end of the default image, with
  // its first `blocks` blocks kept after `atStart` bytes.
  static ResumeRecord Proven(int32_t start, int32_t end, uint64_t atStart, uint32_t blocks) {
    ResumeRecord record{start, end, atStart, blocks, 0x89, 0x18};
    const Bytes kept = Slice(SectorOffset(start), blocks * kBlock);
    record.keptSha256 = Sha256Of(kept.data(), kept.size());
    return record;
  }
  // Waits until the simulator's log holds `part`; false when it never did.
  static bool AwaitSimLog(const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFileText(kSimLog).find(part) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ReadFileText(kSimLog).find(part) != std::string::npos;
  }
  // Whether the tool opened the simulator's line at all.
  static bool LineOpened() { return ReadFileText(kSimLog).find("the PC opened the line") != std::string::npos; }
  // Waits until the dump has written `bytes`; false when it never did.
  static bool AwaitDumped(long bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FileSize("dump.txt") < bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return FileSize("dump.txt") >= bytes;
  }

  ScopedWorkDir dir_;
  std::unique_ptr<HandsetSim> sim_;
};


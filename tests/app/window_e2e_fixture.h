// The window against the simulated handset on a pseudo-terminal: a whole
// flash image of the test's own behind COM7, and the operator's ways of
// dumping and erasing through the panels.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/handset_sim.h"
#include "support/work_dir.h"
#include "tests/app/window_fixture.h"

inline constexpr int kPort = 7;
inline constexpr size_t kLargeSector = 64 * 1024;
inline constexpr size_t kSmallSector = 8 * 1024;
// Flash offset of sector 262, the first of the last eight small sectors.
inline constexpr size_t kLastSmallSectorsOffset = 0x00FF0000;
inline constexpr size_t kImageBytes = 16 * 1024 * 1024;
inline constexpr uint8_t kErased = 0xFF;

using Bytes = std::vector<uint8_t>;

inline Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
  return {bytes.begin() + static_cast<long>(offset),
          bytes.begin() + static_cast<long>(offset + count)};
}

class WindowEndToEnd : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A whole image of our own, so that every byte of a dump can be checked.
    image.resize(kImageBytes);
    uint32_t x = 0x2468ACE1u;
    for (uint8_t& b : image) {
      x = x * 1103515245u + 12345u;
      b = static_cast<uint8_t>(x >> 23);
    }
    WriteFileBytes("image.bin", image);
    Bytes bootstrap(2048);
    for (size_t i = 0; i < bootstrap.size(); ++i) bootstrap[i] = static_cast<uint8_t>(i * 7);
    WriteFileBytes("dwl87.spm", bootstrap);
  }

  void StartHandset(std::vector<std::string> options = {}) {
    ASSERT_NO_FATAL_FAILURE(StartSim(std::move(options)));
    enter(dumper, MAIN_COM_PORT, kPort);
  }

  // The handset behind COM<kPort>, without touching the panel.
  void StartSim(std::vector<std::string> options) {
    options.insert(options.end(), {"--no-pacing", "--image", dir.path() + "/image.bin"});
    com.reset();
    sim = std::make_unique<HandsetSim>(options);
    ASSERT_FALSE(sim->line().empty()) << "handset-sim did not start";
    com.emplace(kPort, sim->line());
  }

  // A NOR dump of start..end through the main panel, acknowledged; returns
  // what it appended to dump.txt.
  Bytes DumpThroughThePanel(int start, int end) {
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
    // In the order that never puts the start after the end on the way.
    if (start <= sg_DownloadContext.v_DumpEndSector) {
      enter(dumper, MAIN_START_SECTOR, start);
      enter(dumper, MAIN_END_SECTOR, end);
    } else {
      enter(dumper, MAIN_END_SECTOR, end);
      enter(dumper, MAIN_START_SECTOR, start);
    }
    press(dumper, MAIN_DUMP_NOR);
    EXPECT_TRUE(shown(v_PanelSuccessful)) << "the dump did not succeed";
    press(v_PanelSuccessful, PANEL_OK);
    return ReadFileBytes("dump.txt");
  }

  void EraseThroughThePanel() {
    press(v_PanelErase, ERASE_GO);
    ASSERT_TRUE(shown(v_EraseSuccessful)) << "the erase did not succeed";
    press(v_EraseSuccessful, PANEL_OK);
    press(v_PanelErase, ERASE_EXIT);
  }

  ScopedWorkDir dir;
  Bytes image;
  std::unique_ptr<HandsetSim> sim;
  std::optional<ScopedComPath> com;
};


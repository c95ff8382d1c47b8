// The termios serial layer on a pseudo-terminal pair: the test holds the
// master side and plays the handset; the code under test opens the slave
// through a COM number, as it would a real port.
//
// termios2 comes from the kernel's headers, which cannot share a unit with
// <termios.h>; everything here is read back through TCGETS2.
#include <asm/termbits.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/uart.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "support/work_dir.h"
#include "support/pump_counter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;

constexpr int kPort = 7;
constexpr const char* kPortVariable = "DUMPER_COM7";
// Bound on how long the test waits for bytes that are on their way.
constexpr int kArrivalMs = 5000;

long ElapsedMs(SteadyClock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count());
}

int OpenDescriptorCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slavePath_ = ::ptsname(master_);
    // A second descriptor on the slave, only for looking at its settings and
    // queue; it keeps the pair alive whatever the code under test closes.
    probe_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe_, 0);
    ::setenv(kPortVariable, slavePath_.c_str(), 1);
  }

  void TearDown() override {
    dwl12_1UartStop(kPort);
    ::unsetenv(kPortVariable);
    if (probe_ >= 0) ::close(probe_);
    if (master_ >= 0) ::close(master_);
  }


  termios2 slaveSettings() const {
    termios2 tio{};
    EXPECT_EQ(::ioctl(probe_, TCGETS2, &tio), 0);
    return tio;
  }

  void setSlaveSettings(const termios2& tio) const { ASSERT_EQ(::ioctl(probe_, TCSETS2, &tio), 0); }

  // Waits until the slave's input queue holds `count` bytes.
  bool slaveHolds(int count) const {
    const auto start = SteadyClock::now();
    int queued = -1;
    while (ElapsedMs(start) < kArrivalMs) {
      if (::ioctl(probe_, TIOCINQ, &queued) == 0 && queued == count) return true;
      ::poll(nullptr, 0, 1);
    }
    return false;
  }

  void handsetSends(const Bytes& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the PC sent, once `count` bytes have come or the bound has passed.
  Bytes handsetReceives(size_t count) const {
    Bytes out;
    const auto start = SteadyClock::now();
    while (out.size() < count && ElapsedMs(start) < kArrivalMs) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      uint8_t buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) out.insert(out.end(), buf, buf + n);
    }
    return out;
  }

  int master_ = -1;
  int probe_ = -1;
  std::string slavePath_;
};

// Every rate of the speed table, the non-standard ones included, with both
// parities the system uses.
TEST_F(PtyPort, InitLeavesTheSlaveRawAtTheRequestedRate) {
  const int32_t rates[] = {38400, 115200, 230400, 203125, 220338, 240740, 260000, 270833, 302325};
  for (const int32_t rate : rates) {
    for (const int32_t parity : {kParityEven, kParityNone}) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", parity " + std::to_string(parity));
      ASSERT_EQ(dwl12_0UartInit(kPort, rate, parity, kCommandTimeoutSeconds), 1);
      const termios2 tio = slaveSettings();
      EXPECT_EQ(tio.c_ospeed, static_cast<speed_t>(rate));
      EXPECT_EQ(tio.c_ispeed, static_cast<speed_t>(rate));
      EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
      EXPECT_EQ(tio.c_cflag & (CSTOPB | CRTSCTS | PARODD | CMSPAR), 0u);
      EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
      EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                               PARMRK),
                0u);
      EXPECT_EQ(tio.c_oflag & OPOST, 0u);
      EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
      dwl12_1UartStop(kPort);
    }
  }
}

// Whatever a previous program left on the port does not survive the init.
TEST_F(PtyPort, InitClearsSettingsLeftByAnotherProgram) {
  termios2 dirty = slaveSettings();
  dirty.c_cflag |= CSTOPB | CRTSCTS | PARODD | CMSPAR;
  dirty.c_iflag |= IXON | IXOFF | ICRNL;
  dirty.c_oflag |= OPOST | ONLCR;
  dirty.c_lflag |= ICANON | ECHO | ISIG;
  setSlaveSettings(dirty);

  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  const termios2 tio = slaveSettings();
  EXPECT_EQ(tio.c_cflag & (CSTOPB | CRTSCTS | PARODD | CMSPAR), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

// Every byte value crosses unchanged both ways: no flow-control characters,
// no line-ending or signal handling.
TEST_F(PtyPort, EveryByteValueTravelsBothWays) {
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  // A pseudo-terminal has no modem lines: DTR changes fail underneath and
  // are ignored.
  EXPECT_EQ(ComSetEscape(kPort, kEscapeSetDtr), 0);
  EXPECT_EQ(ComSetEscape(kPort, kEscapeClearDtr), 0);

  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);

  handsetSends(all);
  Bytes got(256);
  ASSERT_EQ(ComRd(kPort, got.data(), 256), 256);
  EXPECT_EQ(got, all);

  ASSERT_EQ(ComWrt(kPort, all.data(), 256), 256);
  EXPECT_EQ(ComWrtByte(kPort, 0x1BE), 1);
  Bytes want = all;
  want.push_back(0xBE);
  EXPECT_EQ(handsetReceives(want.size()), want);
}

TEST_F(PtyPort, ASilentLineTimesOutAfterTheTimeOutWhileTheWindowKeepsRunning) {
  PumpCounter pump;
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, 1), 1);
  const auto start = SteadyClock::now();
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  const long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 990);
  EXPECT_LT(elapsed, 5000);
  // The wait went by in slices with the event pump between them.
  EXPECT_GT(pump.count(), 1);
}

TEST_F(PtyPort, ClosingTheOtherSideEndsAWaitingReadAtOnce) {
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  // The event pump pulls the cable: the other side vanishes while the read waits.
  PumpCounter pump;
  pump.onPump([this](int) {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  });
  const auto start = SteadyClock::now();
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(master_, -1);  // the read was waiting when the line went
  // Later reads do not wait on the dead line either.
  uint8_t buf[8];
  EXPECT_EQ(ComRd(kPort, buf, 8), 0);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_LT(ElapsedMs(start), 2000);  // the time-out is 25 s
}

TEST_F(PtyPort, AStopFromTheEventPumpEndsAWaitingReadAtOnce) {
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  PumpCounter pump;
  pump.onPump([](int pumps) {
    if (pumps == 3) RequestStop(2);
  });
  const auto start = SteadyClock::now();
  EXPECT_EQ(ComRdByte(kPort), kComStopped);
  EXPECT_LT(ElapsedMs(start), 2000);  // the time-out is 25 s
  EXPECT_EQ(pump.count(), 3);
  ClearStopRequest();
  // The line is as good as before.
  handsetSends({0x5A});
  EXPECT_EQ(ComRdByte(kPort), 0x5A);
}

TEST_F(PtyPort, FlushInQDropsWhatArrivedWhetherReadAlreadyOrNot) {
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  handsetSends({0x01, 0x02, 0x03});
  ASSERT_TRUE(slaveHolds(3));
  EXPECT_EQ(ComRdByte(kPort), 0x01);  // 02 03 now wait in the port's memory
  handsetSends({0x04, 0x05});
  ASSERT_TRUE(slaveHolds(2));  // and 04 05 in the system's queue
  EXPECT_EQ(FlushInQ(kPort), 0);
  handsetSends({0x09});
  EXPECT_EQ(ComRdByte(kPort), 0x09);
}

TEST_F(PtyPort, APortThatCannotBeOpenedGivesANegativeCodeAndLeavesNothingOpen) {
  ScopedWorkDir dir;
  WriteFileText("plain-file", "not a terminal");
  struct Case {
    std::string device;
    int32_t baud;
    int32_t parity;
  };
  const Case cases[] = {
      {"/nonexistent/ttyUSB9", kBootBaud, kParityEven},
      {dir.path() + "/plain-file", kBootBaud, kParityEven},
      {dir.path(), kBootBaud, kParityEven},
      {slavePath_, kBootBaud, 1},  // odd parity is refused
      {slavePath_, 0, kParityNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device + " at " + std::to_string(c.baud));
    ::setenv(kPortVariable, c.device.c_str(), 1);
    const int before = OpenDescriptorCount();
    EXPECT_LT(dwl12_0UartInit(kPort, c.baud, c.parity, kBootTimeoutSeconds), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrNotOpen);
    EXPECT_EQ(GetOutQLen(kPort), kComErrNotOpen);
  }
}

// Why a port could not be opened, told apart, with nothing left open.
TEST_F(PtyPort, APortHeldByAnotherOpenIsBusy) {
  ASSERT_EQ(dwl12_0UartInit(kPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  constexpr int kOtherPort = kPort + 1;
  ::setenv("DUMPER_COM8", slavePath_.c_str(), 1);
  const int before = OpenDescriptorCount();
  EXPECT_EQ(OpenComConfig(kOtherPort, "COM8", kBootBaud, kParityEven, 8, 1, 512, 512),
            kComErrBusy);
  EXPECT_EQ(OpenDescriptorCount(), before);
  EXPECT_EQ(GetOutQLen(kOtherPort), kComErrNotOpen);
  // Once the first holder lets go, the device opens again.
  dwl12_1UartStop(kPort);
  EXPECT_EQ(OpenComConfig(kOtherPort, "COM8", kBootBaud, kParityEven, 8, 1, 512, 512), 0);
  CloseCom(kOtherPort);
  ::unsetenv("DUMPER_COM8");
}

TEST_F(PtyPort, AMissingDeviceIsNoDevice) {
  ScopedWorkDir dir;
  for (const std::string& device : {std::string("/nonexistent/ttyUSB9"), dir.path() + "/ttyUSB9"}) {
    SCOPED_TRACE(device);
    ::setenv(kPortVariable, device.c_str(), 1);
    EXPECT_EQ(OpenComConfig(kPort, "COM7", kBootBaud, kParityEven, 8, 1, 512, 512),
              kComErrNoDevice);
  }
}

TEST_F(PtyPort, ADeviceThisUserMayNotOpenIsDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens a device whatever its permissions";
  struct stat st {};
  ASSERT_EQ(::stat(slavePath_.c_str(), &st), 0);
  ASSERT_EQ(::chmod(slavePath_.c_str(), 0), 0);
  const int before = OpenDescriptorCount();
  const int rc = OpenComConfig(kPort, "COM7", kBootBaud, kParityEven, 8, 1, 512, 512);
  ::chmod(slavePath_.c_str(), st.st_mode & 07777);
  EXPECT_EQ(rc, kComErrDenied);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

// The listing names the devices the variables put behind COM numbers, and
// tells a missing one from one this user can open.
TEST_F(PtyPort, TheListingShowsTheDevicesOfTheComVariables) {
  ::setenv("DUMPER_COM9", "/nonexistent/ttyUSB9", 1);
  const std::vector<SerialPortInfo> ports = ListSerialPorts();
  ::unsetenv("DUMPER_COM9");
  auto find = [&](const std::string& device) -> const SerialPortInfo* {
    for (const SerialPortInfo& p : ports) {
      if (p.device == device) return &p;
    }
    return nullptr;
  };
  const SerialPortInfo* pty = find(slavePath_);
  ASSERT_NE(pty, nullptr);
  EXPECT_EQ(pty->comNumbers, std::vector<int>({kPort}));
  EXPECT_TRUE(pty->fromVariable);
  EXPECT_TRUE(pty->present);
  EXPECT_TRUE(pty->accessible);
  EXPECT_TRUE(pty->vendorId.empty());  // no USB device behind a pseudo-terminal
  const SerialPortInfo* missing = find("/nonexistent/ttyUSB9");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->comNumbers, std::vector<int>({9}));
  EXPECT_FALSE(missing->present);
  EXPECT_FALSE(missing->accessible);
}

}  // namespace

/*
 * With --timing, wraps each serial port the run opens so that it stamps its traffic with monotonic
 * times into one global Timeline. The runner's boot hooks call MarkBootStart and MarkBootEnd,
 * which move the phase. After the boot, single-byte writes of the read command mark where the read
 * phase begins and ends. PrintPhaseTiming writes whatever was recorded, plus the peak resident
 * memory, to the given stream. The calls must come in order: InstallPhaseTiming before the port
 * opens, the marks around the boot, printing after the run. The timeline is never reset.
 */
#include "cli/phase_timing.h"

#include <time.h>

#include <cstdint>
#include <memory>

#include "platform/serial_driver.h"

namespace {

// The read command's byte, which starts every block of a NOR dump.
constexpr uint8_t kReadCommandByte = 0xE6;
// Times are printed in seconds since the monotonic clock's unspecified origin, so they only
// compare with one another.
constexpr double kNanosPerSecond = 1e9;

int64_t NowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

enum class Phase { BeforeBoot, Boot, AfterBoot };

// A time of -1 means the moment has not been seen yet; the printer skips those lines.
struct Timeline {
  Phase phase = Phase::BeforeBoot;
  int64_t bootStart = -1;
  int64_t bootFirstByteIn = -1;
  int64_t bootLastByteIn = -1;
  int64_t bootEnd = -1;
  uint64_t bootBytesOut = 0;
  uint64_t bootBytesIn = 0;  // from the first byte in on
  // The read phase: from the first read command to the last byte that came
  // before the next command that is not a read.
  int64_t firstRead = -1;
  // The moment the read phase closed: the last byte read before a one-byte command that is not a
  // read, or the last byte of the run.
  int64_t lastReadByte = -1;
  bool reading = false;
  uint64_t readCommands = 0;
  uint64_t readBytesOut = 0;
  uint64_t readBytesIn = 0;
  // Set on every read in any phase, so it can close the read phase later.
  int64_t lastByteIn = -1;
};

Timeline g_timeline;

class TimedSerial final : public SerialDriver {
 public:
  explicit TimedSerial(std::unique_ptr<SerialDriver> inner) : inner_(std::move(inner)) {}

  int configure(const LineSettings& settings) override { return inner_->configure(settings); }
  void setDtr(bool raised) override { inner_->setDtr(raised); }
  void flushInput() override { inner_->flushInput(); }
  void flushOutput() override { inner_->flushOutput(); }
  int outputQueueLength() override { return inner_->outputQueueLength(); }

  // The write is classified before it is forwarded, with the time before the write. Only a
  // one-byte 0xE6 after the boot counts as a read command. Other one-byte writes close an open
  // read phase, and longer writes leave it as it is. For example, E6, its reply, E6, its reply,
  // then 0x42 closes the phase at the second reply.
  int write(const uint8_t* data, size_t count, int timeoutMs) override {
    Timeline& t = g_timeline;
    const int64_t now = NowNs();
    if (t.phase == Phase::AfterBoot && count > 0) {
      if (data[0] == kReadCommandByte && count == 1) {
        if (t.firstRead < 0) t.firstRead = now;
        t.reading = true;
        ++t.readCommands;
      } else if (count == 1 && t.reading) {
        // A one-byte command that is not a read ends the read phase.
        t.reading = false;
        t.lastReadByte = t.lastByteIn;
      }
    }
    const int n = inner_->write(data, count, timeoutMs);
    // Only bytes the driver reports as written are counted. The read command itself counts as read
    // output, since reading is set before this point.
    if (n > 0) {
      if (t.phase == Phase::Boot) t.bootBytesOut += static_cast<uint64_t>(n);
      if (t.reading) t.readBytesOut += static_cast<uint64_t>(n);
    }
    return n;
  }

  // The time is taken after the inner read returns, so it is when the program got the bytes. A
  // timeout or error (n <= 0) records nothing.
  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    const int n = inner_->read(buffer, capacity, timeoutMs);
    if (n <= 0) return n;
    Timeline& t = g_timeline;
    const int64_t now = NowNs();
    t.lastByteIn = now;
    if (t.phase == Phase::Boot) {
      if (t.bootFirstByteIn < 0) t.bootFirstByteIn = now;
      t.bootLastByteIn = now;
      t.bootBytesIn += static_cast<uint64_t>(n);
    }
    if (t.reading) t.readBytesIn += static_cast<uint64_t>(n);
    return n;
  }

 private:
  std::unique_ptr<SerialDriver> inner_;
};

std::unique_ptr<SerialDriver> OpenTimed(const char* device, const LineSettings& settings,
                                        int& error) {
  std::unique_ptr<SerialDriver> inner = OpenSystemSerial(device, settings, error);
  // A failed open passes through with the error that OpenSystemSerial set, unwrapped.
  if (!inner) return nullptr;
  return std::make_unique<TimedSerial>(std::move(inner));
}

double Seconds(int64_t ns) { return static_cast<double>(ns) / kNanosPerSecond; }

// The peak resident memory of this program image, in KiB, or -1. The
// kernel's process accounting would also count the memory of the parent
// that started it, up to the exec.
long PeakResidentKib() {
  // Reads the VmHWM line of /proc/self/status. Where that file does not exist, the result is -1.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

}  // namespace

// Every port opened from now on goes through OpenTimed.
void InstallPhaseTiming() { InstallSerialOpener(&OpenTimed); }

void MarkBootStart() {
  g_timeline.phase = Phase::Boot;
  g_timeline.bootStart = NowNs();
}

void MarkBootEnd() {
  g_timeline.phase = Phase::AfterBoot;
  g_timeline.bootEnd = NowNs();
}

void PrintPhaseTiming(std::FILE* out) {
  Timeline& t = g_timeline;
  // A read phase still open at the end closes at the last byte received.
  if (t.reading) t.lastReadByte = t.lastByteIn;
  if (t.bootStart >= 0) std::fprintf(out, "timing: boot-start %.6f\n", Seconds(t.bootStart));
  if (t.bootFirstByteIn >= 0) {
    std::fprintf(out, "timing: boot-first-byte-in %.6f\n", Seconds(t.bootFirstByteIn));
    std::fprintf(out, "timing: boot-last-byte-in %.6f bytes-out %llu bytes-in %llu\n",
                 Seconds(t.bootLastByteIn), static_cast<unsigned long long>(t.bootBytesOut),
                 static_cast<unsigned long long>(t.bootBytesIn));
  }
  if (t.bootEnd >= 0) std::fprintf(out, "timing: boot-end %.6f\n", Seconds(t.bootEnd));
  if (t.firstRead >= 0) {
    std::fprintf(out, "timing: first-read-command %.6f\n", Seconds(t.firstRead));
    std::fprintf(out, "timing: last-checksum %.6f read-commands %llu bytes-out %llu bytes-in %llu\n",
                 Seconds(t.lastReadByte), static_cast<unsigned long long>(t.readCommands),
                 static_cast<unsigned long long>(t.readBytesOut),
                 static_cast<unsigned long long>(t.readBytesIn));
  }
  // Always printed, as -1 when the memory figure is unavailable.
  std::fprintf(out, "timing: peak-resident-kib %ld\n", PeakResidentKib());
}

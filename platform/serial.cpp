#include "platform/serial.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/serial_driver.h"
#include "platform/stop.h"

namespace {

// One system call brings in up to this much; reads are then served from memory.
constexpr size_t kReadChunk = 65536;
// The port time-out before SetComTime is called.
constexpr int kDefaultTimeoutMs = 10000;
// A waiting read or write hands control to the event pump this often, so that
// a window repaints and a stop request is seen during a 25 s wait.
constexpr int kWaitSliceMs = 20;
// A wait for bytes that ended without any.
constexpr int kWaitTimedOut = 0;

struct Port {
  std::unique_ptr<SerialDriver> driver;
  int timeoutMs = kDefaultTimeoutMs;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kReadChunk);
  size_t head = 0;  // next byte to serve
  size_t tail = 0;  // end of the bytes held
  bool failed = false;
};

std::map<int, Port>& ports() {
  static std::map<int, Port> table;
  return table;
}

SerialOpener g_opener = nullptr;

Port* find(int port) {
  auto it = ports().find(port);
  return it == ports().end() ? nullptr : &it->second;
}

// Reads what the device has, waiting at most `timeoutMs` in slices with the
// event pump between them. Returns the byte count, kWaitTimedOut,
// kComStopped (a stop request came first) or another negative code (the
// device failed). Once stopped, it still takes what has already arrived.
int waitRead(Port& p, int timeoutMs) {
  const int64_t deadline = ClockNowMs() + timeoutMs;
  for (;;) {
    const int64_t remaining = std::max<int64_t>(deadline - ClockNowMs(), 0);
    const bool stopped = StopRequested();
    const int slice = stopped ? 0 : static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs));
    const int n = p.driver->read(p.buffer.data(), p.buffer.size(), slice);
    if (n != 0) return n;
    if (stopped) return kComStopped;
    if (ClockNowMs() >= deadline) return kWaitTimedOut;
    ProcessSystemEvents();
  }
}

// Refills the buffer when it is empty, waiting at most `timeoutMs`. Returns
// true when bytes are there, else why not: kWaitTimedOut, kComStopped, or a
// failure (which also marks the port failed).
bool fill(Port& p, int timeoutMs, int* why = nullptr) {
  if (p.head < p.tail) return true;
  int result = kWaitTimedOut;
  if (!p.failed) {
    p.head = p.tail = 0;
    result = waitRead(p, timeoutMs);
    if (result > 0) {
      p.tail = static_cast<size_t>(result);
      return true;
    }
    if (result < 0 && result != kComStopped) p.failed = true;
  }
  if (why != nullptr) *why = result;
  return false;
}

size_t take(Port& p, uint8_t* out, size_t count) {
  const size_t n = std::min(count, p.tail - p.head);
  std::memcpy(out, p.buffer.data() + p.head, n);
  p.head += n;
  return n;
}

}  // namespace

void InstallSerialOpener(SerialOpener opener) { g_opener = opener; }

SerialOpener DefaultSerialOpener() { return &OpenSystemSerial; }

int OpenComConfig(int port, const char* deviceName, long baud, int parity, int dataBits,
                  int stopBits, int /*inputQueueSize*/, int /*outputQueueSize*/) {
  if (Port* open = find(port)) {
    // Re-opening an open port re-configures it, as the speed change expects.
    LineSettings settings{baud, parity, dataBits, stopBits};
    const int rc = open->driver->configure(settings);
    open->head = open->tail = 0;
    return rc;
  }
  std::string device = deviceName != nullptr ? deviceName : "";
  if (device.rfind("COM", 0) == 0) device = ComDeviceName(port);
  const LineSettings settings{baud, parity, dataBits, stopBits};
  int error = kComErrNoDevice;
  SerialOpener opener = g_opener != nullptr ? g_opener : DefaultSerialOpener();
  std::unique_ptr<SerialDriver> driver = opener(device.c_str(), settings, error);
  if (!driver) return error < 0 ? error : kComErrNoDevice;
  Port& p = ports()[port];
  p.driver = std::move(driver);
  return 0;
}

int CloseCom(int port) {
  if (find(port) == nullptr) return kComErrNotOpen;
  ports().erase(port);
  return 0;
}

int SetCTSMode(int port, int /*mode*/) { return find(port) ? 0 : kComErrNotOpen; }

int SetXMode(int port, int /*mode*/) { return find(port) ? 0 : kComErrNotOpen; }

int ComSetEscape(int port, int code) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  if (code == kEscapeSetDtr) p->driver->setDtr(true);
  if (code == kEscapeClearDtr) p->driver->setDtr(false);
  return 0;
}

int SetComTime(int port, double seconds) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  p->timeoutMs = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000.0);
  return 0;
}

int FlushInQ(int port) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  p->head = p->tail = 0;
  p->driver->flushInput();
  return 0;
}

int FlushOutQ(int port) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  p->driver->flushOutput();
  return 0;
}

int GetOutQLen(int port) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  return p->driver->outputQueueLength();
}

int ComWrt(int port, const void* buffer, int count) {
  Port* p = find(port);
  if (p == nullptr) return kComErrNotOpen;
  if (count <= 0) return 0;
  const auto* data = static_cast<const uint8_t*>(buffer);
  const auto total = static_cast<size_t>(count);
  size_t done = 0;
  const int64_t deadline = ClockNowMs() + p->timeoutMs;
  // The first try never waits; room that does not come in time, or a stop
  // request, ends the wait with what went.
  int slice = 0;
  for (;;) {
    const int n = p->driver->write(data + done, total - done, slice);
    if (n < 0) {
      p->failed = true;
      return n;
    }
    done += static_cast<size_t>(n);
    if (done == total || StopRequested()) break;
    const int64_t remaining = deadline - ClockNowMs();
    if (remaining <= 0) break;
    if (slice > 0) ProcessSystemEvents();
    if (StopRequested()) break;
    slice = static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs));
  }
  return static_cast<int>(done);
}

int ComWrtByte(int port, int value) {
  const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
  const int n = ComWrt(port, &byte, 1);
  return n == 1 ? 1 : (n < 0 ? n : kComErrWriteTimeout);
}

bool ComPortFailed(int port) {
  const Port* p = find(port);
  return p == nullptr || p->failed;
}

int ComRdByte(int port) {
  Port* p = find(port);
  if (p == nullptr) return kComTimeout;
  int why = kWaitTimedOut;
  if (!fill(*p, p->timeoutMs, &why)) return why == kComStopped ? kComStopped : kComTimeout;
  return p->buffer[p->head++];
}

int ComRd(int port, void* buffer, int count) {
  Port* p = find(port);
  if (p == nullptr || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  const int64_t deadline = ClockNowMs() + p->timeoutMs;
  while (done < static_cast<size_t>(count)) {
    const int64_t remaining = deadline - ClockNowMs();
    if (!fill(*p, static_cast<int>(std::max<int64_t>(remaining, 0)))) break;
    done += take(*p, out + done, static_cast<size_t>(count) - done);
  }
  return static_cast<int>(done);
}

int ComRdEach(int port, void* buffer, int count) {
  Port* p = find(port);
  if (p == nullptr || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < static_cast<size_t>(count) && fill(*p, p->timeoutMs)) {
    done += take(*p, out + done, static_cast<size_t>(count) - done);
  }
  return static_cast<int>(done);
}

int ComRdNoWait(int port, void* buffer, int count) {
  Port* p = find(port);
  if (p == nullptr || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = take(*p, out, static_cast<size_t>(count));
  while (done < static_cast<size_t>(count) && !p->failed) {
    const int n = p->driver->read(p->buffer.data(), p->buffer.size(), 0);
    if (n <= 0) {
      if (n < 0) p->failed = true;
      break;
    }
    p->head = 0;
    p->tail = static_cast<size_t>(n);
    done += take(*p, out + done, static_cast<size_t>(count) - done);
  }
  return static_cast<int>(done);
}

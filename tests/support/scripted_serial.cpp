/*
 * Implements ScriptedPort by installing a serial opener and a clock that both reach the current
 * port through a file-scope pointer; each open yields a Driver that forwards every serial call
 * back into the port. Reads and writes call advance(), which plays the script from the front until
 * a step needs more. A pause waits on the virtual clock, an expect waits on the PC's bytes, a
 * hang-up waits until the handset's bytes are read, and a silence stops play. Every driver call is
 * logged as a SerialEvent with the line settings, DTR level and virtual time of that moment.
 */
#include "support/scripted_serial.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/serial.h"

namespace {
// The installed opener and clock are capture-free lambdas, so they find the port through this
// pointer, which is set by the most recent constructor and cleared by the destructor.
ScriptedPort* g_port = nullptr;

// Two hex digits per byte joined by spaces, so {0x12, 0xBE} gives "12 BE"; the trailing space is
// dropped, and no bytes give "".
std::string hex(const Bytes& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}
}  // namespace

struct ScriptedPort::Driver final : SerialDriver {
  explicit Driver(ScriptedPort& p) : port(p) {}
  // Destroying the driver is how the code under test closes the port, so this is where open_ falls
  // and Close is logged.
  ~Driver() override {
    port.open_ = false;
    port.record(SerialEvent::Close);
  }
  int configure(const LineSettings& s) override {
    port.settings_ = s;
    port.record(SerialEvent::Configure);
    return 0;
  }
  void setDtr(bool raised) override {
    port.dtr_ = raised;
    port.record(SerialEvent::Dtr);
  }
  void flushInput() override { port.record(SerialEvent::FlushIn); }
  void flushOutput() override { port.record(SerialEvent::FlushOut); }
  int outputQueueLength() override {
    if (port.hungUp_) return kComErrIo;
    // Looking at a queue that does not drain takes time, so a wait bounded by
    // the clock comes to its end.
    if (port.outQueue_ > 0) port.now_ += 1;
    return port.outQueue_;
  }
  int write(const uint8_t* data, size_t count, int) override { return port.write(data, count); }
  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    return port.read(buffer, capacity, timeoutMs);
  }
  ScriptedPort& port;
};

ScriptedPort::ScriptedPort() {
  g_port = this;
  // With no port alive, the code under test sees time 0.
  InstallClock([]() -> int64_t { return g_port != nullptr ? g_port->now_ : 0; });
  InstallSerialOpener([](const char* device, const LineSettings& settings,
                         int& error) -> std::unique_ptr<SerialDriver> {
    ScriptedPort& p = *g_port;
    // failNextOpen applies once: the code is reset here, so the following open succeeds.
    if (p.openError_ != 0) {
      error = p.openError_;
      p.openError_ = 0;
      return nullptr;
    }
    p.device_ = device;
    p.settings_ = settings;
    p.open_ = true;
    p.record(SerialEvent::Open);
    return std::make_unique<Driver>(p);
  });
}

ScriptedPort::~ScriptedPort() {
  // Closes any port the code under test left open, while this port still exists.
  for (int port = 0; port <= 1024; ++port) CloseCom(port);
  InstallSerialOpener(nullptr);
  InstallClock(nullptr);
  g_port = nullptr;
}

ScriptedPort& ScriptedPort::handset(const Bytes& bytes) {
  script_.push_back({Step::Send, bytes});
  return *this;
}
ScriptedPort& ScriptedPort::expect(const Bytes& bytes) {
  script_.push_back({Step::Expect, bytes});
  return *this;
}
ScriptedPort& ScriptedPort::silence() {
  script_.push_back({Step::Silence, {}});
  return *this;
}
ScriptedPort& ScriptedPort::pause(int64_t ms) {
  script_.push_back({Step::Pause, {}, ms});
  return *this;
}
ScriptedPort& ScriptedPort::hangup() {
  script_.push_back({Step::Hangup, {}});
  return *this;
}

void ScriptedPort::respondWith(std::function<void(const Bytes&, Bytes&)> responder) {
  responder_ = std::move(responder);
}

Bytes ScriptedPort::written() const {
  Bytes out;
  for (const SerialEvent& e : events_) {
    if (e.type == SerialEvent::Write) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  return out;
}

void ScriptedPort::record(SerialEvent::Type type, Bytes bytes) {
  events_.push_back({type, std::move(bytes), settings_, dtr_, now_});
}

// Plays every step that needs nothing more from the PC.
void ScriptedPort::advance() {
  while (!silent_ && !script_.empty()) {
    Step& step = script_.front();
    if (step.kind == Step::Send) {
      available_.insert(available_.end(), step.bytes.begin(), step.bytes.end());
    } else if (step.kind == Step::Pause) {
      // pauseUntil_ is -1 while no pause is running; the deadline is set the first time the step
      // is reached, so at time 100 a pause of 50 holds play until the clock reaches 150.
      if (pauseUntil_ < 0) pauseUntil_ = now_ + step.ms;
      if (now_ < pauseUntil_) return;
      pauseUntil_ = -1;
    } else if (step.kind == Step::Hangup) {
      // The hang-up waits until the PC has read every byte sent before it.
      if (!available_.empty()) return;
      hungUp_ = true;
    } else if (step.kind == Step::Expect) {
      // takeExpected returns true on a mismatch too, so a failed expect is logged and dropped and
      // play goes on.
      if (!takeExpected(step)) return;
    } else {
      // The silence step is popped like the others, but silent_ then ends this loop and every
      // later call, so no step behind it plays.
      silent_ = true;
    }
    script_.pop_front();
  }
}

bool ScriptedPort::expectAhead() const {
  return std::any_of(script_.begin(), script_.end(),
                     [](const Step& s) { return s.kind == Step::Expect; });
}

// Takes from the PC's bytes what the expect step waits for. True once the
// step is done with: met, or failed and recorded as a mismatch.
bool ScriptedPort::takeExpected(Step& step) {
  // Compares only the overlap, so an expect can be met over several writes: expecting {44 55} with
  // {44} received consumes one byte, leaves {55} waiting and returns false. On any difference the
  // received bytes are dropped and the step counts as done.
  const auto n = static_cast<long>(std::min(step.bytes.size(), received_.size()));
  if (!std::equal(step.bytes.begin(), step.bytes.begin() + n, received_.begin())) {
    mismatches_.push_back("expected " + hex(step.bytes) + ", the PC sent " +
                          hex(Bytes(received_.begin(), received_.end())));
    received_.clear();
    return true;
  }
  step.bytes.erase(step.bytes.begin(), step.bytes.begin() + n);
  received_.erase(received_.begin(), received_.begin() + n);
  return step.bytes.empty();
}

int ScriptedPort::read(uint8_t* buffer, size_t capacity, int timeoutMs) {
  advance();
  for (;;) {
    // Returns what is already available, up to capacity, without waiting for more.
    if (!available_.empty()) {
      const size_t n = std::min(capacity, available_.size());
      std::copy_n(available_.begin(), n, buffer);
      available_.erase(available_.begin(), available_.begin() + static_cast<long>(n));
      return static_cast<int>(n);
    }
    if (hungUp_) return kComErrIo;
    // If the running pause ends within the time-out, the clock jumps to its end and play resumes
    // inside the same read: with pauseUntil_ at 150, now_ at 100 and a time-out of 80, the clock
    // moves to 150, 30 ms remain, and any bytes sent after the pause are returned.
    if (!script_.empty() && script_.front().kind == Step::Pause && timeoutMs > 0) {
      const int64_t wait = pauseUntil_ - now_;
      if (wait <= timeoutMs) {
        now_ += wait;
        timeoutMs -= static_cast<int>(wait);
        advance();
        continue;
      }
    }
    // An empty read charges its whole remaining time-out; a pause that has ended by then is
    // played, so the bytes behind it wait for the next read.
    now_ += timeoutMs;
    if (!script_.empty() && script_.front().kind == Step::Pause) advance();
    return 0;
  }
}

int ScriptedPort::write(const uint8_t* data, size_t count) {
  // A hang-up after bytes the PC has read by now takes the device away first.
  advance();
  if (hungUp_) return kComErrIo;
  Bytes bytes(data, data + count);
  record(SerialEvent::Write, bytes);
  // With a responder, the reply becomes readable at once and the PC's bytes never feed received_,
  // so expect steps cannot be met.
  if (responder_) {
    Bytes reply;
    responder_(bytes, reply);
    available_.insert(available_.end(), reply.begin(), reply.end());
    return static_cast<int>(count);
  }
  // Bytes are kept only while some expect step is still ahead; otherwise they appear only as Write
  // events.
  if (expectAhead()) received_.insert(received_.end(), bytes.begin(), bytes.end());
  advance();
  return static_cast<int>(count);
}

#include "sim/session_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace sim {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
constexpr size_t kReadChunkBytes = 65536;
// At most this much of the queue is handed to one write: the terminal takes
// a few KiB at a time, and copying a whole 16 MiB queue for each of those
// writes would cost minutes.
constexpr size_t kWriteChunkBytes = 65536;

timespec span(int64_t ns) {
  ns = std::max<int64_t>(ns, 0);
  return timespec{static_cast<time_t>(ns / kNanosPerSecond), static_cast<long>(ns % kNanosPerSecond)};
}

// The signal mask of the server's waits: the stop signals, held back
// everywhere else, are let through here, so that one that came before the
// wait ends it at once instead of being lost.
const sigset_t* waitMask() {
  static const sigset_t mask = [] {
    sigset_t m;
    sigprocmask(SIG_BLOCK, nullptr, &m);
    sigdelset(&m, SIGINT);
    sigdelset(&m, SIGTERM);
    return m;
  }();
  return &mask;
}

// Waits until `fd` is readable or a signal comes.
void awaitReadable(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  ::ppoll(&pfd, 1, nullptr, waitMask());
}

}  // namespace

int64_t MonotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

HandsetServer::HandsetServer(PtyLine& line, HandsetModel& model, ServeOptions options, LogSink log)
    : line_(line), model_(model), options_(options), log_(std::move(log)) {
  model_.setLog([this](const std::string& text) { log_(logAt_, text); });
}

ServeEnd HandsetServer::run(const volatile std::sig_atomic_t& stop) {
  while (stop == 0) {
    const int64_t now = MonotonicNs();
    if (!followOpens(now)) return ServeEnd::SessionDone;
    if (!present_) {
      awaitReadable(line_.eventFd());
      continue;
    }
    switchOnAgain(now);
    announce(now);
    if (!transmit(now)) hungUp_ = true;
    if (model_.lineDropped() && tx_.empty()) {
      line_.awaitDrained(options_.drainMs);
      note("the line drops: the simulator stops");
      return ServeEnd::LineDropped;
    }
    pollfd fds[2] = {{line_.eventFd(), POLLIN, 0},
                     {line_.fd(), static_cast<short>(POLLIN | (outputBlocked_ ? POLLOUT : 0)), 0}};
    // A hung-up master reports so at once: leave it out until the close is seen.
    const nfds_t count = hungUp_ ? 1 : 2;
    const int64_t wake = hungUp_ ? MonotonicNs() + options_.hangUpGraceNs : nextWake(now);
    timespec timeout = span(wake - MonotonicNs());
    const int ready = ::ppoll(fds, count, wake == kNever ? nullptr : &timeout, waitMask());
    if (hungUp_ && ready == 0) {
      // The close is seen before the hang-up; one that never came was lost.
      holders_ = 0;
      endSession("the PC's side is gone");
      if (options_.once) return ServeEnd::SessionDone;
    }
    if (ready <= 0 || count < 2) continue;
    if (fds[1].revents & POLLOUT) outputBlocked_ = false;
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readLine()) hungUp_ = true;
  }
  return ServeEnd::Stopped;
}

bool HandsetServer::followOpens(int64_t now) {
  for (PtyLine::Event event : line_.takeEvents()) {
    if (event == PtyLine::Event::Opened) {
      if (++holders_ == 1) beginSession(now);
    } else if (holders_ > 0 && --holders_ == 0) {
      endSession("the PC closed the line");
      if (options_.once) return false;
    }
  }
  return true;
}

void HandsetServer::beginSession(int64_t now) {
  // Whatever an earlier holder left unread belongs to no session.
  discardInput();
  present_ = true;
  hungUp_ = false;
  outputBlocked_ = false;
  note("the PC opened the line", now);
  model_.powerOn();
  nextAnnounce_ = now;
  switchOnAt_ = kNever;
}

void HandsetServer::discardInput() {
  uint8_t buffer[kReadChunkBytes];
  while (::read(line_.fd(), buffer, sizeof buffer) > 0) {
  }
}

void HandsetServer::endSession(const char* why) {
  note(why);
  model_.powerOff();
  rx_.reset();
  tx_.clear();
  present_ = false;
  nextAnnounce_ = kNever;
  switchOnAt_ = kNever;
}

void HandsetServer::feed(const std::vector<Receiver::Byte>& bytes) {
  for (const Receiver::Byte& byte : bytes) {
    if (model_.lineDropped()) break;
    // The answer leaves at the rate in force when the byte arrived.
    const LineRate rate = model_.line();
    Bytes out;
    logAt_ = byte.at;
    model_.receive(byte.value, out, byte.pc);
    if (!out.empty()) tx_.send(out, byte.at, rate, options_.paced);
  }
}

void HandsetServer::switchOnAgain(int64_t now) {
  if (model_.poweredOn()) {
    switchOnAt_ = kNever;
    return;
  }
  if (!tx_.empty()) return;
  if (switchOnAt_ == kNever) switchOnAt_ = now + options_.announcePeriodNs;
  if (now < switchOnAt_) return;
  note("switched on again while the PC holds the line");
  model_.powerOn();
  nextAnnounce_ = now;
  switchOnAt_ = kNever;
}

void HandsetServer::note(const std::string& text, int64_t at) {
  logAt_ = at != 0 ? at : MonotonicNs();
  log_(logAt_, text);
}

void HandsetServer::announce(int64_t now) {
  if (!model_.announcing() || !tx_.empty() || now < nextAnnounce_) return;
  logAt_ = now;
  tx_.send(model_.announcement(), now, model_.line(), options_.paced);
  nextAnnounce_ = std::max(now, tx_.lastDone()) + options_.announcePeriodNs;
}

bool HandsetServer::transmit(int64_t now) {
  const size_t due = tx_.dueCount(now);
  if (due == 0 || outputBlocked_) return true;
  const Bytes bytes = tx_.front(std::min(due, kWriteChunkBytes));
  const ssize_t n = ::write(line_.fd(), bytes.data(), bytes.size());
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) {
      outputBlocked_ = errno == EAGAIN;
      return true;
    }
    return false;
  }
  tx_.drop(static_cast<size_t>(n));
  outputBlocked_ = static_cast<size_t>(n) < bytes.size();
  return true;
}

bool HandsetServer::readLine() {
  uint8_t buffer[kReadChunkBytes];
  for (;;) {
    const ssize_t n = ::read(line_.fd(), buffer, sizeof buffer);
    if (n > 0) {
      PcLine pc = line_.pcLine();
      if (!options_.checkPcRate) pc.baud = 0;  // an unknown rate is never wrong
      feed(rx_.take(buffer, static_cast<size_t>(n), MonotonicNs(), model_.line(), options_.paced, pc));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more for now; anything else means the PC has closed its side.
    return n < 0 && errno == EAGAIN;
  }
}

int64_t HandsetServer::nextWake(int64_t now) const {
  // Blocked output waits for the PC to read, not for the clock.
  int64_t wake = outputBlocked_ ? kNever : tx_.nextWake(now, options_.sliceNs);
  if (model_.announcing() && tx_.empty()) wake = std::min(wake, nextAnnounce_);
  if (!model_.poweredOn()) {
    wake = std::min(wake, switchOnAt_ == kNever ? now + options_.announcePeriodNs : switchOnAt_);
  }
  return wake;
}

}  // namespace sim

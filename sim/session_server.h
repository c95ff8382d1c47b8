// Serves the handset model on the pseudo-terminal, one session after the
// other: a session begins when the PC opens its side of the line (the
// handset is switched on) and ends when the last holder closes it
// (switched off).
// Bytes cross the line at the negotiated rate in both directions unless
// pacing is off.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

#include "sim/handset_model.h"
#include "sim/line_pacer.h"
#include "sim/pty_line.h"

namespace sim {

struct ServeOptions {
  bool paced = true;
  // Compare the PC's line rate with the handset's. Wine sets a non-standard
  // rate as 38400 bit/s with a custom divisor, which a pseudo-terminal ignores.
  bool checkPcRate = true;
  // Stop after the first session.
  bool once = false;
  // The boot ROM repeats its announcement after this much quiet; a switched
  // off handset is switched on again after as long.
  int64_t announcePeriodNs = 100000000;
  // A long burst goes out in chunks of about this much line time.
  int64_t sliceNs = 2000000;
  // How long a hang-up may wait for the close that explains it.
  int64_t hangUpGraceNs = 10000000;
  // The longest wait for the PC to take the last bytes before the line drops.
  int drainMs = 2000;
};

enum class ServeEnd { Stopped, SessionDone, LineDropped };

// One line of the exchange log, with the time it stands for (nanoseconds of
// the monotonic clock): for the handset's steps, the arrival of the PC's byte.
using LogSink = std::function<void(int64_t atNs, const std::string& text)>;

int64_t MonotonicNs();

class HandsetServer {
 public:
  // Takes over the model's log.
  HandsetServer(PtyLine& line, HandsetModel& model, ServeOptions options, LogSink log);
  // Runs until `stop` is set, the line drops, or after one session with `once`.
  ServeEnd run(const volatile std::sig_atomic_t& stop);

 private:
  // Follows the opens and closes of the PC's side; false when a session
  // ended and only one was asked for.
  bool followOpens(int64_t now);
  void beginSession(int64_t now);
  void endSession(const char* why);
  void discardInput();
  // A line of the server's own, at `at` (0: the present time).
  void note(const std::string& text, int64_t at = 0);
  void feed(const std::vector<Receiver::Byte>& bytes);
  void switchOnAgain(int64_t now);
  void announce(int64_t now);
  // False when the PC's side has gone.
  bool transmit(int64_t now);
  bool readLine();
  int64_t nextWake(int64_t now) const;

  PtyLine& line_;
  HandsetModel& model_;
  ServeOptions options_;
  LogSink log_;
  int64_t logAt_ = 0;
  Receiver rx_;
  Transmitter tx_;
  int holders_ = 0;
  bool present_ = false;
  bool hungUp_ = false;
  bool outputBlocked_ = false;
  int64_t nextAnnounce_ = kNever;
  int64_t switchOnAt_ = kNever;
};

}  // namespace sim

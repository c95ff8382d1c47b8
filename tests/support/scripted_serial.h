// An in-memory serial port for protocol tests.
//
// A test writes the handset's side as a script and then checks what the PC
// sent:
//
//   ScriptedPort port;
//   port.handset({0x12, 0xBE}).expect({0x44}).silence();
//   ... run the code under test ...
//   EXPECT_EQ(port.written(), Bytes({0x44}));
//
// Handset bytes become readable when every earlier expect() step has been
// met by the PC's writes. What the PC sends waits, as in a real receiver, for
// the handset's next expect() step, even when it arrives while the handset is
// still pausing; bytes that no later expect() waits for are only logged.
// Time-outs cost nothing: the port keeps a virtual clock, which is the
// clock of the code under test, and a wait that ends without a byte moves it
// on by the whole port time-out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial_driver.h"

using Bytes = std::vector<uint8_t>;

struct SerialEvent {
  enum Type { Open, Configure, Write, Dtr, FlushIn, FlushOut, Close };
  Type type;
  Bytes bytes;            // Write: the bytes of that one write call
  LineSettings settings;  // the line settings in force at that moment
  bool dtr = false;       // the DTR level after the event
  int64_t atMs = 0;       // virtual time of the event
};

class ScriptedPort {
 public:
  // Installs itself as the serial opener and the clock until destroyed.
  ScriptedPort();
  ~ScriptedPort();
  ScriptedPort(const ScriptedPort&) = delete;
  ScriptedPort& operator=(const ScriptedPort&) = delete;

  // The handset sends these bytes.
  ScriptedPort& handset(const Bytes& bytes);
  // The handset waits until the PC has sent exactly these bytes (counting
  // from the first byte no earlier expect() took).
  ScriptedPort& expect(const Bytes& bytes);
  // From here on the handset says nothing: every later read waits out its
  // whole time-out, and steps after the silence never play. A gap after
  // which the handset speaks again is a pause().
  ScriptedPort& silence();
  // The handset stays silent for `ms` of virtual time.
  ScriptedPort& pause(int64_t ms);
  // The device vanishes once the PC has read what the handset sent before:
  // every later read and write fails.
  ScriptedPort& hangup();
  // A model that answers each write of the PC, in place of the expect()
  // steps; steps that send, pause or hang up still play.
  void respondWith(std::function<void(const Bytes& written, Bytes& reply)> responder);

  // The next open fails with this negative code.
  void failNextOpen(int error) { openError_ = error; }
  // What GetOutQLen answers (a negative value plays a driver error).
  void setOutputQueueLength(int value) { outQueue_ = value; }

  // Every byte the PC wrote, in order.
  Bytes written() const;
  const std::vector<SerialEvent>& events() const { return events_; }
  // Expectations the PC's writes did not meet, in words.
  const std::vector<std::string>& mismatches() const { return mismatches_; }
  // True once every step of the script has been played (a silence plays for
  // good once reached).
  bool finished() const { return script_.empty() && available_.empty(); }
  int64_t nowMs() const { return now_; }
  bool isOpen() const { return open_; }
  bool dtr() const { return dtr_; }
  const LineSettings& settings() const { return settings_; }
  const std::string& device() const { return device_; }

  // Used by the driver behind the serial operations.
  struct Driver;

 private:
  struct Step {
    enum Kind { Send, Expect, Silence, Pause, Hangup } kind;
    Bytes bytes;
    int64_t ms = 0;
  };
  void advance();
  bool expectAhead() const;
  bool takeExpected(Step& step);
  void record(SerialEvent::Type type, Bytes bytes = {});
  int read(uint8_t* buffer, size_t capacity, int timeoutMs);
  int write(const uint8_t* data, size_t count);

  std::deque<Step> script_;
  std::deque<uint8_t> available_;  // sent by the handset, not yet read by the PC
  std::deque<uint8_t> received_;   // sent by the PC, not yet taken by an expect()
  std::function<void(const Bytes&, Bytes&)> responder_;
  std::vector<SerialEvent> events_;
  std::vector<std::string> mismatches_;
  LineSettings settings_;
  std::string device_;
  int64_t now_ = 0;
  int64_t pauseUntil_ = -1;
  int openError_ = 0;
  int outQueue_ = 0;
  bool open_ = false;
  bool dtr_ = false;
  bool hungUp_ = false;
  bool silent_ = false;
};

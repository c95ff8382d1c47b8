// What a serial back end provides to serial.cpp, and how one is chosen.
//
// serial.cpp keeps the per-port state (time-out, read buffer, failure flag);
// a driver only moves bytes and applies line settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct LineSettings {
  long baud = 0;
  int parity = 0;  // kParityNone or kParityEven
  int dataBits = 8;
  int stopBits = 1;
};

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;
  // Returns 0 or a negative code of serial.h.
  virtual int configure(const LineSettings& settings) = 0;
  virtual void setDtr(bool raised) = 0;
  virtual void flushInput() = 0;
  virtual void flushOutput() = 0;
  // Bytes not yet sent, or a negative code.
  virtual int outputQueueLength() = 0;
  // One bounded wait: writes what the device takes of `count` bytes, waiting
  // at most `timeoutMs` for room. Returns how many went (0 when none did in
  // time), or a negative code when the device failed.
  virtual int write(const uint8_t* data, size_t count, int timeoutMs) = 0;
  // One bounded wait: waits at most `timeoutMs` for at least one byte and
  // returns what has arrived (up to `capacity`): > 0 bytes, 0 on time-out,
  // negative when the device failed or vanished (the caller then stops
  // waiting on it). `timeoutMs` 0 takes what is there without waiting.
  // serial.cpp cuts the port time-out into short waits with the event pump
  // between them, so a driver never runs the pump itself.
  virtual int read(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
};

// Opens the device named `device` with the given settings. Returns the driver
// or nullptr, with the negative code of serial.h in `error`.
using SerialOpener = std::unique_ptr<SerialDriver> (*)(const char* device,
                                                      const LineSettings& settings, int& error);

// The system's opener serves unless tests install their own.
void InstallSerialOpener(SerialOpener opener);
SerialOpener DefaultSerialOpener();

// Opens a real device (termios on POSIX, the Win32 communications API on Windows).
std::unique_ptr<SerialDriver> OpenSystemSerial(const char* device, const LineSettings& settings,
                                               int& error);

// Serial-port operations, addressed by the operator's COM number.
//
// The protocol code calls these and nothing else; which device answers
// (a real port of the system, the scripted in-memory port of the tests) is decided
// by the driver opener installed in serial_driver.h.
#pragma once

#include <cstdint>

// COM names and the port listing come from the back end.
#include "platform/serial_ports.h"

// Result of ComRdByte when nothing arrived within the port time-out.
inline constexpr int kComTimeout = -99;
// Result of ComRdByte when a stop was requested (platform/stop.h) before a
// byte came: waiting reads end at once then.
inline constexpr int kComStopped = -98;

// Parity codes of OpenComConfig.
inline constexpr int kParityNone = 0;
inline constexpr int kParityEven = 2;

// Escape codes of ComSetEscape.
inline constexpr int kEscapeSetDtr = 5;
inline constexpr int kEscapeClearDtr = 6;

// Error codes (all negative, as the operations return them).
inline constexpr int kComErrNoDevice = -1;       // no such device, or not a serial device
inline constexpr int kComErrBadSettings = -2;    // rate, parity or framing refused
inline constexpr int kComErrNotOpen = -3;        // the port number is not open
inline constexpr int kComErrAlreadyOpen = -4;    // the port number is open already
inline constexpr int kComErrIo = -5;             // the device failed or vanished
inline constexpr int kComErrWriteTimeout = -6;   // a write did not finish in time
inline constexpr int kComErrBusy = -7;           // another program holds the device
inline constexpr int kComErrDenied = -8;         // this user may not open the device

// Opens the device for port `port` (see ComDeviceName in serial_ports.h) and
// configures it.
// Returns 0 on success, a negative code otherwise; nothing stays open on failure.
int OpenComConfig(int port, const char* deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int SetCTSMode(int port, int mode);
int SetXMode(int port, int mode);
int ComSetEscape(int port, int code);
// Time-out of every later read and write on the port.
int SetComTime(int port, double seconds);
int FlushInQ(int port);
int FlushOutQ(int port);
// Bytes written but not yet sent by the driver, or a negative code.
int GetOutQLen(int port);

// Sends the low 8 bits of `value`. Returns 1, or a negative code.
int ComWrtByte(int port, int value);
// Returns the number of bytes accepted, or a negative code.
int ComWrt(int port, const void* buffer, int count);
// Waiting reads and writes wait in short slices with ProcessSystemEvents
// between them, and end at once when a stop is requested.

// The next byte (0..255), kComTimeout when none arrives within the time-out,
// or kComStopped when a stop is requested while none has arrived.
// A failed or vanished device answers kComTimeout at once.
int ComRdByte(int port);
// Reads up to `count` bytes within one port time-out; returns how many came
// (before a stop request, if one came).
int ComRd(int port, void* buffer, int count);
// Reads up to `count` bytes, each waiting at most the port time-out after the
// previous one; returns how many came before the first gap of a whole time-out
// (or a stop request).
int ComRdEach(int port, void* buffer, int count);
// Takes only bytes that have already arrived, without waiting.
int ComRdNoWait(int port, void* buffer, int count);

// True when the port is not open, or its device failed or vanished (a USB
// adapter pulled out): every later read then times out at once.
bool ComPortFailed(int port);

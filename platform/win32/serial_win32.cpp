// The serial back end on the Win32 communications API.
#include <windows.h>

#include <string>

#include "platform/serial.h"
#include "platform/serial_driver.h"

namespace {

// The device namespace prefix every COM port opens through; COM10 and up
// open only with it.
constexpr const char* kDevicePrefix = "\\\\.\\";
// A write that must not wait still needs a bound: 0 would mean none at all.
constexpr DWORD kNoWaitWriteMs = 1;

class Win32Serial final : public SerialDriver {
 public:
  explicit Win32Serial(HANDLE handle) : handle_(handle) {}
  ~Win32Serial() override { ::CloseHandle(handle_); }

  int configure(const LineSettings& s) override {
    if (s.dataBits != 8 || s.stopBits != 1 || s.baud <= 0) return kComErrBadSettings;
    if (s.parity != kParityNone && s.parity != kParityEven) return kComErrBadSettings;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb)) return kComErrBadSettings;
    // Any rate the driver takes, the non-standard ones of the speed table included.
    dcb.BaudRate = static_cast<DWORD>(s.baud);
    dcb.ByteSize = 8;
    dcb.StopBits = ONESTOPBIT;
    dcb.Parity = s.parity == kParityEven ? EVENPARITY : NOPARITY;
    dcb.fParity = s.parity == kParityEven ? TRUE : FALSE;
    dcb.fBinary = TRUE;
    // No flow control of any kind; DTR is set and cleared by setDtr alone.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(handle_, &dcb)) return kComErrBadSettings;
    return 0;
  }

  void setDtr(bool raised) override {
    // A port without modem lines (Wine on a pseudo-terminal) refuses; of no concern.
    (void)::EscapeCommFunction(handle_, raised ? SETDTR : CLRDTR);
  }

  void flushInput() override { ::PurgeComm(handle_, PURGE_RXCLEAR | PURGE_RXABORT); }
  void flushOutput() override { ::PurgeComm(handle_, PURGE_TXCLEAR | PURGE_TXABORT); }

  int outputQueueLength() override {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle_, &errors, &status)) return kComErrIo;
    return static_cast<int>(status.cbOutQue);
  }

  int write(const uint8_t* data, size_t count, int timeoutMs) override {
    const DWORD bound = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : kNoWaitWriteMs;
    if (!setTimeouts(readWaitMs_, bound)) return kComErrIo;
    DWORD written = 0;
    if (!::WriteFile(handle_, data, static_cast<DWORD>(count), &written, nullptr)) {
      return ::GetLastError() == ERROR_TIMEOUT ? static_cast<int>(written) : kComErrIo;
    }
    return static_cast<int>(written);
  }

  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    const DWORD wait = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    if (!setTimeouts(wait, writeWaitMs_)) return kComErrIo;
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, static_cast<DWORD>(capacity), &got, nullptr)) {
      return ::GetLastError() == ERROR_TIMEOUT ? static_cast<int>(got) : kComErrIo;
    }
    return static_cast<int>(got);
  }

 private:
  // A read returns at once with what has arrived; with nothing there it
  // returns as soon as a byte comes, or after `readMs` with none (0: at once).
  bool setTimeouts(DWORD readMs, DWORD writeMs) {
    if (timeoutsSet_ && readMs == readWaitMs_ && writeMs == writeWaitMs_) return true;
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = readMs > 0 ? MAXDWORD : 0;
    t.ReadTotalTimeoutConstant = readMs;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = writeMs;
    if (!::SetCommTimeouts(handle_, &t)) return false;
    timeoutsSet_ = true;
    readWaitMs_ = readMs;
    writeWaitMs_ = writeMs;
    return true;
  }

  HANDLE handle_;
  bool timeoutsSet_ = false;
  DWORD readWaitMs_ = 0;
  DWORD writeWaitMs_ = kNoWaitWriteMs;
};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int OpenErrorCode(DWORD error, const std::string& path) {
  switch (error) {
    case ERROR_ACCESS_DENIED: {
      // A COM port another program holds answers "access denied"; so does a folder.
      if (StartsWith(path, kDevicePrefix)) return kComErrBusy;
      const DWORD attributes = ::GetFileAttributesA(path.c_str());
      const bool folder =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return folder ? kComErrNoDevice : kComErrDenied;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return kComErrBusy;
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_ACCESS_DISABLED_BY_POLICY:
      return kComErrDenied;
    default:
      return kComErrNoDevice;  // not found, no such path, not ready ...
  }
}

}  // namespace

std::unique_ptr<SerialDriver> OpenSystemSerial(const char* device, const LineSettings& settings,
                                               int& error) {
  std::string path = device != nullptr ? device : "";
  // "COM5" from the command line names the port as the device manager shows it.
  if (StartsWith(path, "COM")) path = kDevicePrefix + path;
  // Share mode 0: nobody else opens the port while this program has it.
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = OpenErrorCode(::GetLastError(), path);
    return nullptr;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // A file or another kind of device has no communications state.
  if (::GetFileType(handle) != FILE_TYPE_CHAR || !::GetCommState(handle, &dcb)) {
    ::CloseHandle(handle);
    error = kComErrNoDevice;
    return nullptr;
  }
  auto driver = std::make_unique<Win32Serial>(handle);
  error = driver->configure(settings);
  if (error != 0) return nullptr;  // the driver closes the handle
  return driver;
}

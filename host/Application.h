#pragma once
// What the form framework gave the original host for free: the application
// object, the I/O error with its texts, the default error box and the
// application title.

#include <stdexcept>
#include <string>

namespace host {

// The application as its main form sees it.
class TApplication {
 public:
  virtual ~TApplication() = default;
  // Ends the program once the handler now running returns.
  virtual void Terminate() = 0;
  // The caption of the application's message boxes.
  virtual const std::string& Title() const = 0;
};

// A failed file operation, with the operating system's error code.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code, std::string detail = "");
  int ErrorCode;
  // The path and the system's reason, for standard error; may be empty.
  std::string Detail;
};

// "File not found", "Disk full", ... or "I/O error %d".
std::string ioErrorText(int code);

// Every file operation goes through this as it returns.
inline void check(int code) {
  if (code != 0) throw EInOutError(code);
}

// The error box's text: a "." is added when the last character sorts after it.
std::string errorBoxText(const std::string& message);

// The program file's name up to its first dot, the first letter raised and
// the rest lowered: ".../bipit" and "BIPIT.EXE" both give "Bipit".
std::string applicationTitle(const std::string& programPath);

}  // namespace host

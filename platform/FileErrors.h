#pragma once
// The error codes of the host's file operations, numbered as the original
// system numbered them: the platform's files report them, the host's error
// box names them, the driver's `fail` injects them.

namespace platform::file_error {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;  // the box says "Invalid filename"
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInUse = 32;  // the table's lock stays held by another game
constexpr int kNetworkError = 59;
constexpr int kShortRead = 100;   // fewer bytes than asked: "Read beyond end of file"
constexpr int kShortWrite = 101;  // fewer bytes written: "Disk full"
constexpr int kInvalidNumber = 106;
constexpr int kDeviceError = 1117;

}  // namespace platform::file_error

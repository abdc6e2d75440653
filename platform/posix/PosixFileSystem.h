#pragma once
// The host's file operations on a POSIX system. Failures come back as the
// codes of the score file's error table, so the player reads the same texts
// ("File not found", "File access denied", ...) as on the original system.

#include <utility>

#include "platform/Platform.h"

namespace platform {

// The host code for an errno value of a failed file operation.
int hostErrorCode(int err, const std::string& path = "");

class PosixFileSystem final : public FileSystem {
 public:
  // argv0: how the program was started, the way to its file where /proc is missing.
  explicit PosixFileSystem(std::string argv0 = "") : argv0_(std::move(argv0)) {}
  // How long a lock held by another program is waited for before the table
  // is reported in use.
  static constexpr int kLockWaitMs = 2000;
  void setLockWait(int ms) { lockWaitMs_ = ms; }
  bool isFile(const std::string& path) override;
  int openExisting(const std::string& path, Handle& out) override;
  int create(const std::string& path, Handle& out) override;
  int size(Handle h, int64_t& out) override;
  int read(Handle h, void* buf, size_t n) override;
  int write(Handle h, const void* buf, size_t n) override;
  int flush(Handle h) override;
  int close(Handle h) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  // A new file can be renamed over `path` when its folder takes new files and
  // the file, if there, is a plain file that the saver owns and may write (a
  // rename would turn a link into a plain file, must not get round a
  // read-only score file, and would take the file from its owner), and whose
  // group the new file can keep where that group may write.
  bool canReplaceAtomically(const std::string& path) override;
  Entry entry(const std::string& path, std::string& target) override;
  // Waits at most the lock wait, and no longer once an end signal comes
  // during it: then, or when the lock stays held, the table is in use.
  int lock(const std::string& path, Handle& out) override;
  void unlock(Handle h) override;
  int createTemp(const std::string& path, std::string& temp, Handle& out) override;
  int syncFolder(const std::string& path) override;
  // $XDG_STATE_HOME/bipit/ (or ~/.local/state/bipit/), made private on first
  // use; the name stands for the table's full path. Where that folder cannot
  // be made, .bipit.top.journal beside the table, when its folder takes it.
  int journalPath(const std::string& path, std::string& out, bool make) override;
  // PATH.new.XXXXXX of the saver's own, as createTemp makes them.
  std::vector<std::string> leftTemps(const std::string& path) override;
  std::string lastFailure() override;
  std::string programPath() override;
  // Beside the program where that folder takes the score file, else the
  // user's data folder, made as needed.
  std::string scoreFolder() override;

 private:
  std::string argv0_;
  int lockWaitMs_ = kLockWaitMs;
};

}  // namespace platform

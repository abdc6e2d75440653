#pragma once
// The unit tests' fake world, built on the headless platform the scenarios
// run on: its devices, its file faults, and an in-memory folder for the cases
// a real folder cannot show (a file that refuses root, a folder that takes no
// new files, a file that must be written in place).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileErrors.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"

namespace fakes {

using platform::headless::FileOp;

// What the in-memory folder holds and how it behaves; tests arrange it and
// read it back.
struct MemoryFolder {
  static constexpr const char* kFolder = "/games/bipit";
  static constexpr const char* kProgram = "/games/bipit/bipit";
  static constexpr const char* kScorePath = "/games/bipit/bipit.top";

  std::map<std::string, std::string> files;  // path -> bytes
  std::set<std::string> readOnly;            // files that refuse to be written
  bool folderWritable = true;                // new files may be made, names changed
  std::vector<std::string> log;              // "create /games/bipit/bipit.top.new", ...
  std::set<std::string> inPlace;             // files that may be written but not renamed over
  std::string journal;                       // the journal of a write in place; empty: none kept
  int locksHeld = 0;
  int unlockedWrites = 0;  // writes made while no lock was held
};

// The host's file operations on a MemoryFolder, failing only as the folder's
// state says.
class MemoryDisk : public platform::FileSystem {
 public:
  explicit MemoryDisk(MemoryFolder& folder) : f_(folder) {}

  size_t openHandles() const { return handles_.size(); }
  void closeAll() { handles_.clear(); }
  // Where the next read or write of an open file starts.
  size_t position(Handle h) const { return handles_.at(h).second; }

  bool isFile(const std::string& path) override { return f_.files.count(path) != 0; }
  int openExisting(const std::string& path, Handle& out) override {
    if (!f_.files.count(path)) return platform::file_error::kFileNotFound;
    if (f_.readOnly.count(path)) return platform::file_error::kAccessDenied;
    return openHandle("open ", path, out);
  }
  int create(const std::string& path, Handle& out) override {
    if (f_.files.count(path) ? f_.readOnly.count(path) != 0 : !f_.folderWritable)
      return platform::file_error::kAccessDenied;
    f_.files[path].clear();
    return openHandle("create ", path, out);
  }
  int size(Handle h, int64_t& out) override {
    out = int64_t(f_.files[handles_.at(h).first].size());
    return 0;
  }
  int read(Handle h, void* buf, size_t n) override {
    auto& [path, pos] = handles_.at(h);
    const std::string& c = f_.files[path];
    size_t got = pos < c.size() ? std::min(n, c.size() - pos) : 0;
    if (got) std::memcpy(buf, c.data() + pos, got);
    pos += got;
    return got == n ? 0 : platform::file_error::kShortRead;
  }
  int write(Handle h, const void* buf, size_t n) override {
    if (f_.locksHeld == 0) ++f_.unlockedWrites;
    auto& [path, pos] = handles_.at(h);
    std::string& c = f_.files[path];
    if (c.size() < pos + n) c.resize(pos + n);
    if (n) std::memcpy(c.data() + pos, buf, n);
    pos += n;
    return 0;
  }
  int flush(Handle h) override {
    handles_.at(h);
    return 0;
  }
  int close(Handle h) override {
    f_.log.push_back("close " + handles_.at(h).first);
    handles_.erase(h);
    return 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (!f_.folderWritable) return platform::file_error::kAccessDenied;
    if (!f_.files.count(from)) return platform::file_error::kFileNotFound;
    f_.log.push_back("rename " + from + " " + to);
    f_.files[to] = f_.files[from];
    f_.files.erase(from);
    f_.readOnly.erase(to);
    return 0;
  }
  int remove(const std::string& path) override {
    if (!f_.folderWritable) return platform::file_error::kAccessDenied;
    f_.log.push_back("remove " + path);
    return f_.files.erase(path) ? 0 : platform::file_error::kFileNotFound;
  }
  bool canReplaceAtomically(const std::string& path) override {
    return f_.folderWritable && !f_.readOnly.count(path) && !f_.inPlace.count(path);
  }
  int journalPath(const std::string&, std::string& out, bool) override {
    out = f_.journal;
    return 0;
  }
  int lock(const std::string&, Handle& out) override {
    out = kLock;
    ++f_.locksHeld;
    return 0;
  }
  void unlock(Handle h) override {
    if (h == kLock) --f_.locksHeld;
  }
  std::string programPath() override { return MemoryFolder::kProgram; }

 private:
  static constexpr Handle kLock = 99;

  int openHandle(const char* what, const std::string& path, Handle& out) {
    f_.log.push_back(what + path);
    out = next_++;
    handles_[out] = {path, 0};
    return 0;
  }

  MemoryFolder& f_;
  std::map<Handle, std::pair<std::string, size_t>> handles_;  // path and position
  Handle next_ = 3;
};

namespace detail {
// Made before the faults that lie in front of it.
struct DiskOf {
  explicit DiskOf(MemoryFolder& folder) : disk(folder) {}
  MemoryDisk disk;
};
}  // namespace detail

// The in-memory folder behind the headless platform's faults: failNext(op,
// code, count, skip) makes operations fail just as the driver's `fail` does.
// A failed short read or write moves half of its bytes first; a failed close
// still closes.
class MemoryFileSystem : public MemoryFolder,
                         private detail::DiskOf,
                         public platform::headless::FaultyFileSystem {
 public:
  MemoryFileSystem() : DiskOf(static_cast<MemoryFolder&>(*this)), FaultyFileSystem(disk, kFolder) {}
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  size_t openHandles() const { return disk.openHandles(); }
  size_t position(Handle h) const { return disk.position(h); }
  // As new: no files, nothing open, no fault waiting.
  void reset() {
    static_cast<MemoryFolder&>(*this) = MemoryFolder();
    disk.closeAll();
    clearFaults();
  }
};

namespace detail {
// Made before the devices that write into it.
struct EventLog {
  std::ostringstream events;
};
}  // namespace detail

// The headless platform's devices, their event lines kept to be read back,
// and besides what those lines do not tell: the icon of each box, and the
// channels a test reports as ended (as a device may report one it was told
// to stop).
class Devices : private detail::EventLog,
                public platform::headless::HeadlessDevices,
                private platform::SoundDevice,
                private platform::Dialogs {
 public:
  struct Box {
    std::string caption, text;
    platform::DialogIcon icon;
    bool operator==(const Box&) const = default;
  };

  Devices() : HeadlessDevices(events) {}
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  platform::Services services(platform::FileSystem& files) {
    return {clock,
            random,
            static_cast<platform::SoundDevice&>(*this),
            browser,
            static_cast<platform::Dialogs&>(*this),
            pointer,
            files};
  }

  // The event lines so far that begin with `prefix`, each without it.
  std::vector<std::string> lines(std::string_view prefix) const {
    std::vector<std::string> found;
    std::istringstream in(events.str());
    for (std::string l; std::getline(in, l);)
      if (l.starts_with(prefix)) found.push_back(l.substr(prefix.size()));
    return found;
  }
  std::vector<std::string> played() const { return lines("> sound "); }
  std::vector<std::string> opened() const { return lines("> url "); }

  std::vector<Box> boxes;  // every box shown
  std::vector<int> ended;  // handed over at the next poll, besides the sounds that ran their length

 private:
  int play(const platform::Wave& wave) override { return sound.play(wave); }
  void stopAll() override { sound.stopAll(); }
  std::vector<int> takeFinished() override {
    std::vector<int> done = sound.takeFinished();
    done.insert(done.end(), ended.begin(), ended.end());
    ended.clear();
    return done;
  }
  void show(const std::string& caption, const std::string& text, platform::DialogIcon icon) override {
    boxes.push_back({caption, text, icon});
    dialogs.show(caption, text, icon);
  }
};

}  // namespace fakes

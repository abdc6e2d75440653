#pragma once
// The platform without a window or devices: a clock that moves only when told,
// a random source that serves scripted numbers first, and devices that write
// what the program does as event lines to one output, in the order it happens.
// The scenario driver and the tests run the program on it.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace platform::headless {

// Time is kept in units of 1/19 ms, so that every frame's grid point
// (k x 1000 / 19 ms) is a whole number of units and never drifts.
constexpr int64_t kUnitsPerMs = 19;
constexpr int64_t kUnitsPerFrame = 1000;

class VirtualClock : public Clock {
 public:
  double nowMs() const override { return static_cast<double>(units_) / kUnitsPerMs; }
  int64_t units() const { return units_; }
  // The last frame whose grid point the clock has reached (0 before any).
  int64_t frame() const { return frame_; }

  // Moves to the next grid point: the time of frame() + 1.
  void toNextFrame() {
    ++frame_;
    units_ = frame_ * kUnitsPerFrame;
  }
  // Moves on by `units`, stopping at every grid point passed or reached on
  // the way to call onFrame() there. Stops early, at that grid point, when
  // onFrame returns false. Returns false when it stopped early.
  template <class F>
  bool advance(int64_t units, F&& onFrame) {
    const int64_t target = units_ + units;
    while ((frame_ + 1) * kUnitsPerFrame <= target) {
      toNextFrame();
      if (!onFrame()) return false;
    }
    units_ = target;
    return true;
  }

 private:
  int64_t units_ = 0;
  int64_t frame_ = 0;
};

// Numbers queued by the scenario come first; then a seeded generator.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(uint64_t seed = 1) : gen_(seed) {}
  double next() override;
  void push(double r) { queue_.push_back(r); }
  void seed(uint64_t s) { gen_.seed(s); }
  size_t queued() const { return queue_.size(); }

 private:
  std::deque<double> queue_;
  std::mt19937_64 gen_;  // its sequence is fixed by the standard, unlike the distributions
};

// Prints "> sound NAME" for each start and "> stopsounds" for stopAll. A
// started sound lasts as long as its recording, on the virtual clock.
class RecordingSound : public SoundDevice {
 public:
  RecordingSound(std::ostream& out, const Clock& clock) : out_(out), clock_(clock) {}
  int play(const Wave& wave) override;
  void stopAll() override;
  std::vector<int> takeFinished() override;
  size_t playing() const { return playing_.size(); }

 private:
  struct Playing {
    int token;
    double endMs;
  };
  std::ostream& out_;
  const Clock& clock_;
  std::vector<Playing> playing_;
  int lastToken_ = 0;
};

// Prints "> url ADDRESS TARGET".
class RecordingBrowser : public Browser {
 public:
  explicit RecordingBrowser(std::ostream& out) : out_(out) {}
  void open(const std::string& url, const std::string& target) override;

 private:
  std::ostream& out_;
};

// Prints "> dialog CAPTION | TEXT" and takes the box as answered with OK.
class AnsweringDialogs : public Dialogs {
 public:
  explicit AnsweringDialogs(std::ostream& out) : out_(out) {}
  void show(const std::string& caption, const std::string& text, DialogIcon icon) override;

 private:
  std::ostream& out_;
};

// There is no pointer to shape; the last request is kept for tests.
class IgnoringPointer : public Pointer {
 public:
  void setCursor(Cursor c) override { cursor = c; }
  Cursor cursor = Cursor::Arrow;
};

// A text as one field of an event line: line breaks are written as \n.
std::string eventField(const std::string& text);

// The kinds of file operation that a fault can meet, for the driver's `fail`
// and the tests alike.
enum class FileOp { Open, Create, Size, Read, Write, Close, Flush, Rename, Remove, Lock, Sync, Journal };
// "open", "create", "size", "read", "write", "close"; the steps of a safe
// replacement: "flush" (to disk), "rename", "remove"; and what guards a save:
// "lock" (the table's lock), "sync" (the folder's names made to last),
// "journal" (the place of an in-place write's journal).
std::optional<FileOp> fileOpByName(std::string_view name);
std::string_view fileOpName(FileOp op);

// Passes every operation to a real file system, except that the next
// operations of a kind can be made to fail with a chosen error code. A failed
// short read (100) or short write (101) really moves half the bytes first, and
// a failed close still closes, so that what is left on disk is what a real
// failure would leave.
class FaultyFileSystem : public FileSystem {
 public:
  // The program file is DIR/bipit, so the score file lies in DIR.
  FaultyFileSystem(FileSystem& real, const std::string& dir) : real_(real) { setFolder(dir); }
  void setFolder(const std::string& dir);

  // After `skip` more operations of kind `op` have gone through, the next
  // `count` fail with `code`; faults queued for one kind are used in the
  // order they were queued, and the skip of a fault counts from the moment
  // the fault before it is used up.
  void failNext(FileOp op, int code, int count = 1, int skip = 0);
  int pendingFaults(FileOp op) const;
  void clearFaults() { faults_.clear(); }

  bool isFile(const std::string& path) override { return real_.isFile(path); }
  int openExisting(const std::string& path, Handle& out) override;
  int create(const std::string& path, Handle& out) override;
  int size(Handle h, int64_t& out) override;
  int read(Handle h, void* buf, size_t n) override;
  int write(Handle h, const void* buf, size_t n) override;
  int flush(Handle h) override;
  int close(Handle h) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  bool canReplaceAtomically(const std::string& path) override { return real_.canReplaceAtomically(path); }
  Entry entry(const std::string& path, std::string& target) override { return real_.entry(path, target); }
  int lock(const std::string& path, Handle& out) override;
  void unlock(Handle h) override { real_.unlock(h); }
  // A fault of kind "create" meets the new file of a replacement too.
  int createTemp(const std::string& path, std::string& temp, Handle& out) override;
  int syncFolder(const std::string& path) override;
  int journalPath(const std::string& path, std::string& out, bool make) override;
  std::vector<std::string> leftTemps(const std::string& path) override { return real_.leftTemps(path); }
  std::string lastFailure() override { return real_.lastFailure(); }
  std::string programPath() override { return programPath_; }

 private:
  struct Fault {
    int code;
    int count;
    int skip;
  };
  // The code of the fault that this operation meets, 0 for none.
  int takeFault(FileOp op);

  FileSystem& real_;
  std::string programPath_;
  std::map<FileOp, std::deque<Fault>> faults_;
};

// Every device of the headless platform, writing its events to `out`; the
// unit tests take them over files of their own.
class HeadlessDevices {
 public:
  explicit HeadlessDevices(std::ostream& out) : sound(out, clock), browser(out), dialogs(out) {}
  HeadlessDevices(const HeadlessDevices&) = delete;
  HeadlessDevices& operator=(const HeadlessDevices&) = delete;

  Services services(FileSystem& files) {
    return Services{clock, random, sound, browser, dialogs, pointer, files};
  }

  VirtualClock clock;
  ScriptedRandom random;
  RecordingSound sound;
  RecordingBrowser browser;
  AnsweringDialogs dialogs;
  IgnoringPointer pointer;
};

// All of the headless platform: its devices, and real files with faults in
// front, the program file in `dir`.
class HeadlessPlatform : public HeadlessDevices {
 public:
  HeadlessPlatform(std::ostream& out, FileSystem& realFiles, const std::string& dir)
      : HeadlessDevices(out), files(realFiles, dir) {}

  Services services() { return HeadlessDevices::services(files); }

  FaultyFileSystem files;
};

}  // namespace platform::headless

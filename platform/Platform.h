#pragma once
// Everything the program reaches outside itself goes through these
// interfaces. The real side (SDL) and the headless side (driver, tests)
// implement them; nothing above this layer touches a device or a file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Wave.h"

namespace platform {

// Milliseconds since the movie's clock started; fractional on the real side.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double nowMs() const = 0;
};

// Uniform numbers in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

// Plays the recordings it is handed; it knows nothing of where they come from.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts a sound once from its beginning; returns a channel token (> 0), or 0
  // when it could not be started. The samples outlive the sound.
  virtual int play(const Wave& wave) = 0;
  virtual void stopAll() = 0;
  // Tokens of the sounds that ended by themselves since the last call. Always
  // called on the main thread.
  virtual std::vector<int> takeFinished() = 0;
};

// Opens a web address in the user's browser.
class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url, const std::string& target) = 0;
};

enum class DialogIcon { None, Error };

// Message boxes with one OK button. They are modal for the window but never
// stop the movie: show() returns at once and the box stays up until answered.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void show(const std::string& caption, const std::string& text, DialogIcon icon) = 0;
};

enum class Cursor { Arrow, Hand };

// The window's pointer shape.
class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void setCursor(Cursor c) = 0;
};

// The score file's name, in whichever folder holds it.
constexpr const char* kScoreFileName = "bipit.top";

// The host's file operations, each reporting an operating-system error code
// (0 for success) the way the score file's error table expects them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  using Handle = int;
  virtual bool isFile(const std::string& path) = 0;
  virtual int openExisting(const std::string& path, Handle& out) = 0;  // read and write
  virtual int create(const std::string& path, Handle& out) = 0;        // create or truncate
  virtual int size(Handle h, int64_t& out) = 0;
  // Reads or writes exactly n bytes; fewer is reported as 100 (read) or 101 (write).
  virtual int read(Handle h, void* buf, size_t n) = 0;
  virtual int write(Handle h, const void* buf, size_t n) = 0;
  virtual int flush(Handle h) = 0;  // to disk
  virtual int close(Handle h) = 0;
  // Replaces `to` by `from` in one step.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // Whether `path` can be replaced by renaming a new file over it: its folder
  // takes new files and the file, if there, may be written, and the new file
  // would leave it to the same people to write. Where it cannot, the host
  // writes the file in place.
  virtual bool canReplaceAtomically(const std::string& path) {
    (void)path;
    return true;
  }

  // What stands at a path, not following a last link.
  enum class Entry { Absent, File, LinkToFile, Other };
  // `target` becomes the path of the file itself: where a link to a file
  // leads, or else `path`.
  virtual Entry entry(const std::string& path, std::string& target) {
    target = path;
    return isFile(path) ? Entry::File : Entry::Absent;
  }
  // An exclusive advisory lock on the file at `path`, held until unlock(), so
  // that the saves of several programs come one after another. A file renamed
  // over the locked one while it waits is locked in its place.
  virtual int lock(const std::string& path, Handle& out) {
    (void)path;
    out = -1;
    return 0;
  }
  virtual void unlock(Handle h) { (void)h; }
  // A new file beside `path` under a name of its own, made exclusively and
  // never through a link; `temp` is its path. It takes the mode and, where
  // the saver may give it, the group of the file at `path`.
  virtual int createTemp(const std::string& path, std::string& temp, Handle& out) {
    temp = path + ".new";
    return create(temp, out);
  }
  // Makes the names in the folder of `path` last through a power cut.
  virtual int syncFolder(const std::string& path) {
    (void)path;
    return 0;
  }
  // Where the journal of an in-place write of the file at `path` goes, in a
  // folder of the player's own, made when `make` asks; empty when no journal
  // is kept.
  virtual int journalPath(const std::string& path, std::string& out, bool make) {
    (void)path;
    (void)make;
    out.clear();
    return 0;
  }
  // The files PATH.new.XXXXXX that replacements of `path` left behind
  // (killed saves), for the host to remove under the table's lock.
  virtual std::vector<std::string> leftTemps(const std::string& path) {
    (void)path;
    return {};
  }
  // The path and the system's reason of the last failed operation, as the
  // player's standard error should read them; empty when not known.
  virtual std::string lastFailure() { return {}; }
  // Full path of the running program file.
  virtual std::string programPath() = 0;
  // The folder of the score file, with its trailing slash: the program's own
  // unless the platform keeps the table elsewhere.
  virtual std::string scoreFolder() {
    std::string p = programPath();
    return p.substr(0, p.find_last_of('/') + 1);
  }
};

// The services a running program is given.
struct Services {
  Clock& clock;
  RandomSource& random;
  SoundDevice& sound;
  Browser& browser;
  Dialogs& dialogs;
  Pointer& pointer;
  FileSystem& files;
};

}  // namespace platform

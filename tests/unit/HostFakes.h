#pragma once
// An in-memory folder for the host's file operations, where any operation can
// be made to fail with any code, and devices that remember what the program
// did with them.

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "platform/FileErrors.h"
#include "platform/Platform.h"

namespace host_test {

enum class Op { Open, Create, Size, Read, Write, Flush, Close, Rename };

inline const char* opName(Op op) {
  static const char* const names[] = {"open", "create", "size", "read", "write", "flush", "close", "rename"};
  return names[int(op)];
}

class MemoryFileSystem : public platform::FileSystem {
 public:
  static constexpr const char* kProgram = "/games/bipit/bipit";
  static constexpr const char* kScorePath = "/games/bipit/bipit.top";

  std::map<std::string, std::string> files;  // path -> bytes
  std::set<std::string> readOnly;            // files that refuse to be written
  bool folderWritable = true;                // new files may be made, names changed
  std::vector<std::string> log;              // "create /games/bipit/bipit.top.new", ...
  std::set<std::string> inPlace;             // files that may be written but not renamed over
  std::string journal;                       // the journal of a write in place; empty: none kept
  int journalFailure = 0;                    // what finding the journal's place reports
  int lockFailure = 0;                       // what taking the lock reports
  int syncFailure = 0;                       // what flushing the folder's names reports
  int locksHeld = 0;
  int unlockedWrites = 0;  // writes made while no lock was held

  // The (skip + 1)-th operation of kind `op` from now fails with `code`. A
  // failed read or write moves half of its bytes first; a failed close still
  // closes.
  void fail(Op op, int code, int skip = 0) { faults_.push_back({op, code, skip}); }
  size_t openHandles() const { return handles_.size(); }

  bool isFile(const std::string& path) override { return files.count(path) != 0; }

  int openExisting(const std::string& path, Handle& out) override {
    if (int f = fault(Op::Open)) return f;
    if (!files.count(path)) return platform::file_error::kFileNotFound;
    if (readOnly.count(path)) return platform::file_error::kAccessDenied;
    return openHandle("open ", path, out);
  }
  int create(const std::string& path, Handle& out) override {
    if (int f = fault(Op::Create)) return f;
    if (files.count(path) ? readOnly.count(path) != 0 : !folderWritable)
      return platform::file_error::kAccessDenied;
    files[path].clear();
    return openHandle("create ", path, out);
  }
  int size(Handle h, int64_t& out) override {
    if (int f = fault(Op::Size)) return f;
    out = int64_t(content(h).size());
    return 0;
  }
  int read(Handle h, void* buf, size_t n) override {
    int f = fault(Op::Read);
    auto& [path, pos] = handles_.at(h);
    const std::string& c = files[path];
    size_t want = f ? n / 2 : n;
    size_t got = pos < c.size() ? std::min(want, c.size() - pos) : 0;
    if (got) std::memcpy(buf, c.data() + pos, got);
    pos += got;
    if (f) return f;
    return got == n ? 0 : 100;
  }
  int write(Handle h, const void* buf, size_t n) override {
    int f = fault(Op::Write);
    if (locksHeld == 0) ++unlockedWrites;
    auto& [path, pos] = handles_.at(h);
    std::string& c = files[path];
    size_t put = f ? n / 2 : n;
    if (c.size() < pos + put) c.resize(pos + put);
    if (put) std::memcpy(c.data() + pos, buf, put);
    pos += put;
    return f;
  }
  int flush(Handle h) override {
    handles_.at(h);
    return fault(Op::Flush);
  }
  int close(Handle h) override {
    int f = fault(Op::Close);
    log.push_back("close " + handles_.at(h).first);
    handles_.erase(h);
    return f;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (int f = fault(Op::Rename)) return f;
    if (!folderWritable) return platform::file_error::kAccessDenied;
    if (!files.count(from)) return platform::file_error::kFileNotFound;
    log.push_back("rename " + from + " " + to);
    files[to] = files[from];
    files.erase(from);
    readOnly.erase(to);
    return 0;
  }
  int remove(const std::string& path) override {
    if (!folderWritable) return platform::file_error::kAccessDenied;
    log.push_back("remove " + path);
    return files.erase(path) ? 0 : 2;
  }
  bool canReplaceAtomically(const std::string& path) override {
    return folderWritable && !readOnly.count(path) && !inPlace.count(path);
  }
  int journalPath(const std::string&, std::string& out, bool) override {
    out = journalFailure ? "" : journal;
    return journalFailure;
  }
  int lock(const std::string&, Handle& out) override {
    out = -1;
    if (lockFailure) return lockFailure;
    out = 99;
    ++locksHeld;
    return 0;
  }
  void unlock(Handle h) override {
    if (h == 99) --locksHeld;
  }
  int syncFolder(const std::string&) override { return syncFailure; }
  std::string programPath() override { return kProgram; }

 private:
  struct Fault {
    Op op;
    int code;
    int skip;
  };
  int fault(Op op) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (it->op != op) continue;
      if (it->skip-- > 0) return 0;
      int code = it->code;
      faults_.erase(it);
      return code;
    }
    return 0;
  }
  int openHandle(const char* what, const std::string& path, Handle& out) {
    log.push_back(what + path);
    out = next_++;
    handles_[out] = {path, 0};
    return 0;
  }
  const std::string& content(Handle h) { return files[handles_.at(h).first]; }

  std::vector<Fault> faults_;
  std::map<Handle, std::pair<std::string, size_t>> handles_;
  Handle next_ = 3;
};

// Every other device, remembering what was asked of it.
struct Devices : platform::Clock,
                 platform::RandomSource,
                 platform::SoundDevice,
                 platform::Browser,
                 platform::Dialogs,
                 platform::Pointer {
  struct Box {
    std::string caption, text;
    platform::DialogIcon icon;
    bool operator==(const Box&) const = default;
  };
  double now = 0;
  std::vector<Box> boxes;
  std::vector<std::string> played;

  double nowMs() const override { return now; }
  double next() override { return 0.25; }
  int play(const std::string& linkage) override {
    played.push_back(linkage);
    return int(played.size());
  }
  void stopAll() override {}
  std::vector<int> takeFinished() override { return {}; }
  void open(const std::string&, const std::string&) override {}
  void show(const std::string& caption, const std::string& text, platform::DialogIcon icon) override {
    boxes.push_back({caption, text, icon});
  }
  void setCursor(platform::Cursor) override {}
};

// The file format, written out independently of the host's code: code unit
// i (from 1) stored as itself xor (i + K), little-endian.
inline std::string scrambledFile(const std::u16string& plain) {
  std::string b;
  for (size_t i = 0; i < plain.size(); ++i) {
    uint16_t u = uint16_t(plain[i] ^ uint16_t(i + 1 + settings::kScoreFileKey));
    b += char(u & 0xFF);
    b += char(u >> 8);
  }
  return b;
}

inline std::u16string plainText(const std::string& file) {
  std::u16string s;
  for (size_t i = 0; i + 1 < file.size(); i += 2) {
    uint16_t u = uint16_t(uint8_t(file[i]) | (uint8_t(file[i + 1]) << 8));
    s += char16_t(u ^ uint16_t(i / 2 + 1 + settings::kScoreFileKey));
  }
  return s;
}

// A table text: ten entries joined as the movie writes them, then the flag.
inline std::u16string tableText(const std::vector<std::u16string>& names,
                                const std::vector<std::u16string>& scores, const std::u16string& flag) {
  std::u16string t;
  for (size_t i = 0; i < names.size(); ++i) t += names[i] + u"|" + scores[i] + u"|";
  return t + flag;
}

// A stored table that is not the default one, and its names.
inline const std::u16string kStoredTable =
    tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Jo"},
              {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100", u"50"}, u"0");
inline const std::u16string kStoredNames = u"Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida|Jo";

}  // namespace host_test

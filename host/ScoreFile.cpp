#include "host/ScoreFile.h"

#include <cstdint>
#include <vector>

#include "config/Settings.h"
#include "host/Application.h"

namespace host {

using platform::FileSystem;
using Bytes = std::vector<uint8_t>;

const std::u16string kDefaultScoreText = [] {
  std::u16string t = u"Author|26121|";
  for (int i = 0; i < 9; ++i) t += u"<empty>|0|";
  return t + u"1";
}();

namespace {

constexpr int64_t kMinSize = 44;
constexpr int64_t kMaxSize = 844;

Bytes toBytes(const std::u16string& s) {
  Bytes b;
  b.reserve(s.size() * 2);
  for (char16_t u : s) {
    b.push_back(uint8_t(u & 0xFF));
    b.push_back(uint8_t(u >> 8));
  }
  return b;
}

std::u16string fromBytes(const Bytes& b, size_t units) {
  std::u16string s(units, u'\0');
  for (size_t i = 0; i < units; ++i) s[i] = char16_t(b[2 * i] | (b[2 * i + 1] << 8));
  return s;
}

// An open file that is closed on the way out of a failed operation; that
// close is not checked, the failure already being reported.
class File {
 public:
  File(FileSystem& fs, FileSystem::Handle h) : fs_(fs), h_(h) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (open_) fs_.close(h_);
  }
  static File openExisting(FileSystem& fs, const std::string& path) {
    FileSystem::Handle h = -1;
    check(fs.openExisting(path, h));
    return File(fs, h);
  }
  int64_t size() {
    int64_t s = 0;
    check(fs_.size(h_, s));
    return s;
  }
  // Unchecked: the caller takes what arrived before checking.
  [[nodiscard]] int read(Bytes& b) { return fs_.read(h_, b.data(), b.size()); }
  void close() {
    open_ = false;
    check(fs_.close(h_));
  }

 private:
  FileSystem& fs_;
  FileSystem::Handle h_;
  bool open_ = true;
};

// Writes a file's new content so that the old content stays whole until the
// new one is on disk: into a temporary beside it, renamed over it at the end.
// Where that cannot be done the file is truncated and written in place.
class Replacement {
 public:
  Replacement(FileSystem& fs, const std::string& path) : fs_(fs), path_(path) {
    if (fs.canReplaceAtomically(path)) temp_ = path + ".new";
    check(fs.create(temp_.empty() ? path : temp_, h_));
    open_ = true;
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (open_) fs_.close(h_);
    if (!temp_.empty()) fs_.remove(temp_);
  }
  void write(const Bytes& b) { check(fs_.write(h_, b.data(), b.size())); }
  void commit() {
    check(fs_.flush(h_));
    open_ = false;
    check(fs_.close(h_));
    if (temp_.empty()) return;
    check(fs_.rename(temp_, path_));
    temp_.clear();
  }

 private:
  FileSystem& fs_;
  std::string path_;
  std::string temp_;
  FileSystem::Handle h_ = -1;
  bool open_ = false;
};

// Splits the unscrambled ScoreText into the names, the scores and the flag;
// false when it has not the shape of a table.
bool parse(HostStrings& h) {
  h.ScrambleScoreText();
  h.TopNamesText.clear();
  h.TopScoresText.clear();
  for (int entry = 0; entry < 10; ++entry) {
    for (std::u16string* into : {&h.TopNamesText, &h.TopScoresText}) {
      size_t bar = h.ScoreText.find(u'|');
      if (bar == std::u16string::npos) return false;
      into->append(h.ScoreText, 0, bar + 1);
      h.ScoreText.erase(0, bar + 1);
    }
  }
  h.TopNamesText.pop_back();
  h.TopScoresText.pop_back();
  return h.ScoreText.size() == 1;
}

// The load's default step writes in place: the file it replaces was not
// accepted, so there is no table in it to keep.
void writeDefault(FileSystem& fs, HostStrings& h) {
  h.ScoreText = kDefaultScoreText;
  h.ScrambleScoreText();
  FileSystem::Handle handle = -1;
  check(fs.create(h.ScoreFilePath, handle));
  File f(fs, handle);
  Bytes b = toBytes(h.ScoreText);
  check(fs.write(handle, b.data(), b.size()));
  f.close();
}

}  // namespace

void HostStrings::ScrambleScoreText() {
  for (size_t i = 0; i < ScoreText.size(); ++i)
    ScoreText[i] ^= char16_t((i + 1 + settings::kScoreFileKey) & 0xFFFF);
}

std::string scoreFilePath(const std::string& programPath) {
  return programPath.substr(0, programPath.find_last_of('/') + 1) + "bipit.top";
}

void loadScoreFile(FileSystem& fs, HostStrings& h) {
  if (fs.isFile(h.ScoreFilePath)) {
    File f = File::openExisting(fs, h.ScoreFilePath);
    int64_t s = f.size();
    if (s < kMinSize || s > kMaxSize || s % 2 != 0) {
      f.close();
    } else {
      // The text is read straight into ScoreText, so a failed read leaves
      // there whatever arrived.
      Bytes b(size_t(s), 0);
      int rc = f.read(b);
      h.ScoreText = fromBytes(b, b.size() / 2);
      check(rc);
      f.close();
      if (parse(h)) return;
    }
  }
  writeDefault(fs, h);
  parse(h);
}

void saveTopTen(FileSystem& fs, HostStrings& h, const std::u16string& table) {
  Replacement r(fs, h.ScoreFilePath);
  h.ScoreText = table;
  h.ScrambleScoreText();
  r.write(toBytes(h.ScoreText));
  r.commit();
}

void rewriteSoundFlag(FileSystem& fs, HostStrings& h, const std::u16string& flag) {
  File f = File::openExisting(fs, h.ScoreFilePath);
  int64_t s = f.size();
  Bytes b(size_t(s), 0);
  check(f.read(b));
  h.ScoreText = fromBytes(b, b.size() / 2);
  h.ScrambleScoreText();
  if (h.ScoreText.empty()) {
    f.close();
    return;
  }
  h.ScoreText.pop_back();
  h.ScoreText += flag;
  h.ScrambleScoreText();
  f.close();
  Bytes out = toBytes(h.ScoreText);
  if (s % 2 != 0) out.push_back(0);
  Replacement r(fs, h.ScoreFilePath);
  r.write(out);
  r.commit();
}

}  // namespace host

#include "host/ScoreFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "config/Settings.h"
#include "host/Application.h"
#include "host/Utf.h"
#include "platform/FileErrors.h"
#include "runtime/Value.h"

namespace host {

using platform::FileSystem;
using Entry = FileSystem::Entry;
using Bytes = std::string;

const std::u16string kDefaultScoreText = [] {
  std::u16string t = u"Author|26121|";
  for (int i = 0; i < 9; ++i) t += u"<empty>|0|";
  return t + u"1";
}();

namespace {

constexpr int64_t kMinSize = 44;
constexpr int64_t kMaxSize = 844;
constexpr size_t kMaxUnits = kMaxSize / 2;
// A journal holds the table's path, a zero byte and the file's content.
constexpr int64_t kMaxJournal = 4096 + 1 + kMaxSize;

Bytes toBytes(const std::u16string& s) {
  Bytes b;
  b.reserve(s.size() * 2);
  for (char16_t u : s) {
    b.push_back(char(u & 0xFF));
    b.push_back(char(u >> 8));
  }
  return b;
}

std::u16string fromBytes(const Bytes& b, size_t units) {
  std::u16string s(units, u'\0');
  for (size_t i = 0; i < units; ++i) s[i] = char16_t(uint8_t(b[2 * i]) | (uint8_t(b[2 * i + 1]) << 8));
  return s;
}

void scramble(std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) s[i] ^= char16_t((i + 1 + settings::kScoreFileKey) & 0xFFFF);
}

std::u16string plainOf(const Bytes& b) {
  std::u16string s = fromBytes(b, b.size() / 2);
  scramble(s);
  return s;
}

// A failed operation, with the path and the system's reason as the file
// system tells them.
void check(FileSystem& fs, int code) {
  if (code != 0) throw EInOutError(code, fs.lastFailure());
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
    check(fs, fs.openExisting(path, h));
    return File(fs, h);
  }
  static File create(FileSystem& fs, const std::string& path) {
    FileSystem::Handle h = -1;
    check(fs, fs.create(path, h));
    return File(fs, h);
  }
  int64_t size() {
    int64_t s = 0;
    check(fs_, fs_.size(h_, s));
    return s;
  }
  // Unchecked: the caller takes what arrived before checking.
  [[nodiscard]] int read(Bytes& b) { return fs_.read(h_, b.data(), b.size()); }
  void write(const Bytes& b) { check(fs_, fs_.write(h_, b.data(), b.size())); }
  void flush() { check(fs_, fs_.flush(h_)); }
  void close() {
    open_ = false;
    check(fs_, fs_.close(h_));
  }

 private:
  FileSystem& fs_;
  FileSystem::Handle h_;
  bool open_ = true;
};

// The lock on the table while an operation reads and writes it.
class Lock {
 public:
  explicit Lock(FileSystem& fs) : fs_(fs) {}
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock() {
    if (held_) fs_.unlock(h_);
  }
  void take(const std::string& path) { check(fs_, tryTake(path)); }
  [[nodiscard]] int tryTake(const std::string& path) {
    const int rc = fs_.lock(path, h_);
    held_ = rc == 0;
    return rc;
  }

 private:
  FileSystem& fs_;
  FileSystem::Handle h_ = -1;
  bool held_ = false;
};

// Reads the whole file, which must not be larger than `limit`: whatever is
// larger is no file of ours, and nothing of it is read (nullopt).
std::optional<Bytes> readAtMost(FileSystem& fs, const std::string& path, int64_t limit) {
  File f = File::openExisting(fs, path);
  int64_t s = f.size();
  if (s > limit) {
    f.close();
    return std::nullopt;
  }
  Bytes b(size_t(s), 0);
  check(fs, f.read(b));
  f.close();
  return b;
}

// Writes a file's new content so that the old content stays whole until the
// new one is on disk: into a temporary beside it, renamed over it at the end.
class Replacement {
 public:
  Replacement(FileSystem& fs, const std::string& path) : fs_(fs), path_(path) {
    check(fs, fs.createTemp(path, temp_, h_));
    open_ = true;
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (open_) fs_.close(h_);
    if (!temp_.empty()) fs_.remove(temp_);
  }
  void write(const Bytes& b) { check(fs_, fs_.write(h_, b.data(), b.size())); }
  void commit() {
    check(fs_, fs_.flush(h_));
    open_ = false;
    check(fs_, fs_.close(h_));
    check(fs_, fs_.rename(temp_, path_));
    temp_.clear();
    check(fs_, fs_.syncFolder(path_));
  }

 private:
  FileSystem& fs_;
  std::string path_;
  std::string temp_;
  FileSystem::Handle h_ = -1;
  bool open_ = false;
};

// `made` runs once the new content's file is made, before it is written.
using Made = std::function<void()>;

void replace(FileSystem& fs, const std::string& path, const Bytes& b, const Made& made = {}) {
  Replacement r(fs, path);
  if (made) made();
  r.write(b);
  r.commit();
}

// Where a new file may not be renamed over the table, it is written in
// place; the journal keeps the new content whole meanwhile, so that a crash
// halfway costs nothing: the next load finds the table cut and the journal.
void writeInPlace(FileSystem& fs, const std::string& path, const Bytes& b, const Made& made) {
  std::string journal;
  check(fs, fs.journalPath(path, journal, true));
  if (!journal.empty()) replace(fs, journal, path + '\0' + b);
  File f = File::create(fs, path);
  if (made) made();
  f.write(b);
  f.flush();
  f.close();
  if (!journal.empty()) fs.remove(journal);  // a journal left over is dropped at the next load
}

// Makes `b` the whole content of the table at `path`.
void store(FileSystem& fs, const std::string& path, const Bytes& b, const Made& made = {}) {
  if (fs.canReplaceAtomically(path))
    replace(fs, path, b, made);
  else
    writeInPlace(fs, path, b, made);
}

// Splits the plain ScoreText into the names, the scores and the flag; false
// when it has not the shape of a table.
bool parsePlain(HostStrings& h) {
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

// As parsePlain, for a ScoreText as the file holds it.
bool parse(HostStrings& h) {
  h.ScrambleScoreText();
  return parsePlain(h);
}

// Takes in a file's scrambled content when it is a table of valid size.
bool accept(HostStrings& h, const Bytes& b) {
  auto s = int64_t(b.size());
  if (s < kMinSize || s > kMaxSize || s % 2 != 0) return false;
  h.ScoreText = fromBytes(b, b.size() / 2);
  return parse(h);
}

// The load's default step writes in place: the file it replaces was not
// accepted, so there is no table in it to keep.
void writeDefault(FileSystem& fs, HostStrings& h, const std::string& path) {
  h.ScoreText = kDefaultScoreText;
  h.ScrambleScoreText();
  File f = File::create(fs, path);
  f.write(toBytes(h.ScoreText));
  f.close();
  h.stored.bytes = toBytes(h.ScoreText);
}

// A journal that cannot be read would block every start: it is set aside
// under a name of its own, for whoever wants it back by hand, and reported
// once.
EInOutError setAside(FileSystem& fs, const std::string& journal, const EInOutError& why) {
  // Never over one set aside before: each may hold a table someone wants.
  std::string aside = journal + ".unreadable";
  for (int n = 1; fs.isFile(aside) && n < 100; ++n) aside = journal + ".unreadable." + std::to_string(n);
  const bool moved = fs.rename(journal, aside) == 0 || fs.remove(journal) == 0;
  std::string detail = why.Detail.empty() ? journal : why.Detail;
  detail += moved ? "; the journal is set aside as " + aside : "; the journal cannot be set aside";
  return EInOutError(why.ErrorCode, detail);
}

// A table cut by a crash while it was written in place comes back from its
// journal. A journal beside a whole table is left from a write that ended, or
// that never began; either way the table stands.
bool restoreFromJournal(FileSystem& fs, HostStrings& h, const std::string& path, bool tableWhole,
                        std::optional<EInOutError>& notice) {
  std::string journal;
  if (fs.journalPath(path, journal, false) != 0 || journal.empty() || !fs.isFile(journal)) return false;
  std::optional<Bytes> j;
  if (!tableWhole) {
    try {
      j = readAtMost(fs, journal, kMaxJournal);
    } catch (const EInOutError& e) {
      notice = setAside(fs, journal, e);
      return false;
    }
  }
  // The journal's name stands for the table's path; the path in it is for people.
  size_t head = j ? j->find('\0') : std::string::npos;
  HostStrings saved;
  if (head == std::string::npos || !accept(saved, j->substr(head + 1))) {
    fs.remove(journal);
    return false;
  }
  Bytes b = j->substr(head + 1);
  File f = File::create(fs, path);
  f.write(b);
  f.flush();
  f.close();
  check(fs, fs.remove(journal));
  h.ScoreText = fromBytes(b, b.size() / 2);
  h.stored.bytes = b;
  return parse(h);
}

// What killed saves left beside the table and its journal; nobody else
// writes them while the lock is held.
void removeLeftTemps(FileSystem& fs, const std::string& path) {
  std::string journal;
  if (fs.journalPath(path, journal, false) != 0) journal.clear();
  for (const std::string& of : {path, journal})
    if (!of.empty())
      for (const std::string& temp : fs.leftTemps(of)) fs.remove(temp);
}

// The table while another game holds its lock: read as it stands (a
// replacement is whole at every moment), never written; the default where
// it is no table. The game plays on, and says why nothing is saved.
EInOutError loadInUse(FileSystem& fs, HostStrings& h, const std::string& path) {
  EInOutError busy(platform::file_error::kInUse, fs.lastFailure());
  std::optional<Bytes> now;
  try {
    now = readAtMost(fs, path, kMaxSize);
  } catch (const EInOutError&) {
    // Shown as the default: the table in use is what the player is told.
  }
  if (now && accept(h, *now)) {
    h.stored.bytes = *now;
    return busy;
  }
  h.ScoreText = kDefaultScoreText;
  h.ScrambleScoreText();
  parse(h);
  return busy;
}

// The score file's entry: a file, a link to a file, or nothing. A link to
// anything else, or any other kind of entry, is refused as access; nothing is
// written through it.
Entry resolve(FileSystem& fs, HostStrings& h) {
  Entry e = fs.entry(h.ScoreFilePath, h.stored.target);
  if (e == Entry::Other)
    throw EInOutError(platform::file_error::kAccessDenied,
                      h.ScoreFilePath + ": neither a file nor a link to one");
  return e;
}

// A link is the player's way to keep the table elsewhere; one that leads to
// no table is no such choice, and nothing is written through it.
void refuseLinkToNoTable(Entry e, const std::string& target, bool table) {
  if (e == Entry::LinkToFile && !table)
    throw EInOutError(platform::file_error::kAccessDenied,
                      target + ": a link leads here, and it is no table");
}

struct Row {
  std::u16string name, score;
  bool operator==(const Row&) const = default;
};

struct Table {
  std::vector<Row> rows;
  std::u16string flag;
};

std::optional<Table> tableOf(const std::u16string& plain) {
  HostStrings h;
  h.ScoreText = plain;
  if (!parsePlain(h)) return std::nullopt;
  Table t{{}, h.ScoreText};
  size_t n = 0, s = 0;
  for (int r = 0; r < 10; ++r) {
    size_t nb = h.TopNamesText.find(u'|', n), sb = h.TopScoresText.find(u'|', s);
    t.rows.push_back({h.TopNamesText.substr(n, nb - n), h.TopScoresText.substr(s, sb - s)});
    n = nb + 1;
    s = sb + 1;
  }
  return t;
}

double numberOf(const std::u16string& score) { return rt::Value(utf16ToWtf8(score)).toNumber(); }

// The ten best of the stored table and the rows this program added to the
// table it last knew, inserted as the movie inserts a record: below every
// row of equal score, so a stored row stays before a new one.
Table merge(const Table& stored, const Table& mine, const std::optional<Table>& known) {
  std::vector<Row> seen = known ? known->rows : std::vector<Row>{};
  Table out = stored;
  out.flag = mine.flag;
  for (const Row& row : mine.rows) {
    auto was = std::find(seen.begin(), seen.end(), row);
    if (was != seen.end()) {
      seen.erase(was);
      continue;
    }
    double score = numberOf(row.score);
    if (!(numberOf(out.rows[9].score) < score)) continue;
    size_t at = 0;
    while (!(numberOf(out.rows[at].score) < score)) ++at;
    out.rows.insert(out.rows.begin() + std::ptrdiff_t(at), row);
    out.rows.pop_back();
  }
  return out;
}

std::u16string textOf(const Table& t) {
  std::u16string s;
  for (const Row& r : t.rows) s += r.name + u'|' + r.score + u'|';
  return s + t.flag;
}

// Long names from two tables may not fit the load's limit together: the
// longest name gives way, as the movie makes its own table fit.
void fit(Table& t) {
  size_t units = textOf(t).size();
  while (units > kMaxUnits) {
    auto longest = std::max_element(t.rows.begin(), t.rows.end(),
                                    [](const Row& a, const Row& b) { return a.name.size() < b.name.size(); });
    std::u16string& name = longest->name;
    if (name.empty()) return;
    size_t cut = name.size() - 1;
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;  // the pair goes whole
    units -= name.size() - cut;
    name.erase(cut);
  }
}

TopTen joined(const Table& t) {
  TopTen j;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    if (r > 0) {
      j.names += u'|';
      j.scores += u'|';
    }
    j.names += t.rows[r].name;
    j.scores += t.rows[r].score;
  }
  return j;
}

}  // namespace

void HostStrings::ScrambleScoreText() { scramble(ScoreText); }

std::string scoreFilePath(const std::string& programPath) {
  return programPath.substr(0, programPath.find_last_of('/') + 1) + platform::kScoreFileName;
}

std::optional<EInOutError> loadScoreFile(FileSystem& fs, HostStrings& h) {
  Entry e = resolve(fs, h);
  const std::string& path = h.stored.target;
  Lock lock(fs);
  std::optional<EInOutError> notice;
  if (e != Entry::Absent) {
    const int locked = lock.tryTake(path);
    if (locked == platform::file_error::kInUse) return loadInUse(fs, h, path);
    check(fs, locked);
    removeLeftTemps(fs, path);
    File f = File::openExisting(fs, path);
    int64_t s = f.size();
    if (s < kMinSize || s > kMaxSize || s % 2 != 0) {
      f.close();
    } else {
      // The text is read straight into ScoreText, so a failed read leaves
      // there whatever arrived.
      Bytes b(size_t(s), 0);
      int rc = f.read(b);
      h.ScoreText = fromBytes(b, b.size() / 2);
      check(fs, rc);
      f.close();
      if (parse(h)) {
        h.stored.bytes = b;
        restoreFromJournal(fs, h, path, true, notice);
        return notice;
      }
    }
    if (restoreFromJournal(fs, h, path, false, notice)) return notice;
    refuseLinkToNoTable(e, path, false);
  }
  writeDefault(fs, h, path);
  parse(h);
  return notice;
}

std::optional<TopTen> saveTopTen(FileSystem& fs, HostStrings& h, const std::u16string& table) {
  Entry e = resolve(fs, h);
  const std::string& path = h.stored.target;
  Lock lock(fs);
  std::u16string text = table;
  std::optional<TopTen> merged;
  if (e != Entry::Absent) {
    lock.take(path);
    std::optional<Bytes> now = readAtMost(fs, path, kMaxSize);
    std::optional<Table> stored = now ? tableOf(plainOf(*now)) : std::nullopt;
    refuseLinkToNoTable(e, path, stored.has_value());
    if (now && !h.stored.bytes.empty() && *now != h.stored.bytes) {
      std::optional<Table> mine = tableOf(table);
      if (stored && mine) {
        Table both = merge(*stored, *mine, tableOf(plainOf(h.stored.bytes)));
        fit(both);
        text = textOf(both);
        merged = joined(both);
      }
    }
  }
  scramble(text);
  Bytes b = toBytes(text);
  store(fs, path, b, [&] { h.ScoreText = text; });
  h.stored.bytes = b;
  return merged;
}

void rewriteSoundFlag(FileSystem& fs, HostStrings& h, const std::u16string& flag) {
  Entry e = resolve(fs, h);
  const std::string& path = h.stored.target;
  Lock lock(fs);
  if (e != Entry::Absent) lock.take(path);
  File f = File::openExisting(fs, path);
  int64_t s = f.size();
  // Larger than any table: not ours to rewrite, and not to be read whole.
  if (s > kMaxSize) {
    refuseLinkToNoTable(e, path, false);
    f.close();
    return;
  }
  Bytes b(size_t(s), 0);
  check(fs, f.read(b));
  const bool table = tableOf(plainOf(b)).has_value();
  refuseLinkToNoTable(e, path, table);
  // Whatever replaced the table during the run is not ours to change.
  if (!table) {
    f.close();
    return;
  }
  h.ScoreText = fromBytes(b, b.size() / 2);
  h.ScrambleScoreText();
  h.ScoreText.pop_back();
  h.ScoreText += flag;
  h.ScrambleScoreText();
  f.close();
  Bytes out = toBytes(h.ScoreText);
  if (s % 2 != 0) out.push_back(0);
  store(fs, path, out);
  h.stored.bytes = out;
}

}  // namespace host

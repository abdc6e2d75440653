#include "app/Preferences.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gi18n.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/TextEscape.h"
#include "platform/posix/Places.h"

namespace app {

namespace {

constexpr const char* kWindow = "window";
constexpr const char* kGame = "game";
constexpr const char* kSound = "sound";
constexpr const char* kKeys = "keys";

std::string format(const char* fmt, ...) G_GNUC_PRINTF(1, 2);
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  gchar* s = g_strdup_vprintf(fmt, args);
  va_end(args);
  std::string r = s;
  g_free(s);
  return r;
}

std::string safe(std::string_view s) { return platform::escapeControls(s); }

void warn(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "bipit: %s: %s\n", safe(path).c_str(), what.c_str());
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string trimmed(std::string_view s) {
  const char* blanks = " \t\r";
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(blanks) - a + 1));
}

// ---- One key of the file and the field of Preferences it fills.

// A value as written, and where it stands, for the messages about it.
struct Written {
  const std::string& path;
  const char* group;
  const char* key;
  std::string text;  // raw, as in the file
  void reject(const std::string& why, const std::string& used) const {
    warn(path,
         format(_("[%s] %s=%s %s; %s is used."), group, key, safe(text).c_str(), why.c_str(), used.c_str()));
  }
};

struct Field {
  const char* group;
  const char* key;
  void (*read)(const Written& w, Preferences& p);
  // The value to write, or nothing to remove the key.
  std::optional<std::string> (*write)(const Preferences& p);
  bool (*same)(const Preferences& a, const Preferences& b);
};

template <class T, T Preferences::*M>
bool same(const Preferences& a, const Preferences& b) {
  return a.*M == b.*M;
}

const char* words(bool b) { return b ? "true" : "false"; }

template <bool Preferences::*M>
constexpr Field flag(const char* group, const char* key) {
  return {group, key,
          [](const Written& w, Preferences& p) {
            if (w.text == "true" || w.text == "1")
              p.*M = true;
            else if (w.text == "false" || w.text == "0")
              p.*M = false;
            else
              w.reject(_("is neither true nor false"), words(p.*M));
          },
          [](const Preferences& p) -> std::optional<std::string> { return words(p.*M); }, same<bool, M>};
}

// A whole number as written in decimal, nothing for anything else.
std::optional<long long> wholeNumber(const std::string& s) {
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return std::nullopt;
  return std::strtoll(s.c_str(), nullptr, 10);  // past its range, the nearest end of it
}

// A sound level: 0 to 100, the nearest of them for a number outside.
template <int Preferences::*M>
constexpr Field level(const char* group, const char* key) {
  return {group, key,
          [](const Written& w, Preferences& p) {
            const std::optional<long long> v = wholeNumber(w.text);
            if (!v)
              w.reject(_("is no whole number"), std::to_string(p.*M));
            else if (*v < 0)
              w.reject(_("is less than 0, the quietest level"), std::to_string(p.*M = 0));
            else if (*v > 100)
              w.reject(_("is more than 100, the loudest level"), std::to_string(p.*M = 100));
            else
              p.*M = int(*v);
          },
          [](const Preferences& p) -> std::optional<std::string> { return std::to_string(p.*M); },
          same<int, M>};
}

// A string, with GLib's escapes (\s, \n, \t, \\) read and written as GLib
// does; a value that is not UTF-8 keeps the default.
template <std::string Preferences::*M>
constexpr Field text(const char* group, const char* key) {
  return {group, key,
          [](const Written& w, Preferences& p) {
            GKeyFile* k = g_key_file_new();
            g_key_file_set_value(k, "a", "b", w.text.c_str());
            if (gchar* s = g_key_file_get_string(k, "a", "b", nullptr)) {
              // Spaces a hand edit leaves after the value mean nothing.
              p.*M = g_strstrip(s);
              g_free(s);
            } else {
              w.reject(_("is no text"), "\"" + safe(p.*M) + "\"");
            }
            g_key_file_free(k);
          },
          [](const Preferences& p) -> std::optional<std::string> {
            GKeyFile* k = g_key_file_new();
            g_key_file_set_string(k, "a", "b", (p.*M).c_str());
            gchar* v = g_key_file_get_value(k, "a", "b", nullptr);
            std::string written = v ? v : "";
            g_free(v);
            g_key_file_free(k);
            return written;
          },
          same<std::string, M>};
}

std::string scaleWords(double f) {
  char buf[G_ASCII_DTOSTR_BUF_SIZE];
  return g_ascii_dtostr(buf, sizeof buf, f);
}

// The window's scale: absent or 0 for the desktop's own.
constexpr Field scale(const char* group, const char* key) {
  return {group, key,
          [](const Written& w, Preferences& p) {
            char* end = nullptr;
            const double f = g_ascii_strtod(w.text.c_str(), &end);
            if (w.text.empty() || *end != '\0' || !std::isfinite(f))
              w.reject(_("is no number"), _("the desktop's scale"));
            else if (f == 0)
              return;  // the desktop's, as when absent
            else if (f < kMinScale)
              w.reject(_("is less than the smallest scale, 0.5"), scaleWords(*(p.scale = kMinScale)));
            else if (f > kMaxScale)
              w.reject(_("is more than the largest scale, 16"), scaleWords(*(p.scale = kMaxScale)));
            else
              p.scale = scaleStep(f);
          },
          [](const Preferences& p) { return p.scale ? std::optional(scaleWords(*p.scale)) : std::nullopt; },
          same<std::optional<double>, &Preferences::scale>};
}

// Every key the game reads and writes. A new one is one line here.
const Field kFields[] = {
    scale(kWindow, "scale"),
    flag<&Preferences::fullscreen>(kWindow, "fullscreen"),
    flag<&Preferences::resizable>(kWindow, "resizable"),
    flag<&Preferences::pauseOnFocusLoss>(kGame, "pause-on-focus-loss"),
    text<&Preferences::language>(kGame, "language"),
    level<&Preferences::musicVolume>(kSound, "music"),
    level<&Preferences::effectsVolume>(kSound, "effects"),
};

// The [keys] lines in their order, each a list of key names. A game key
// given twice (in a repeated group) counts once, with the later keys.
std::vector<std::pair<std::string, std::vector<std::string>>> readKeys(GKeyFile* k, const std::string& path) {
  std::vector<std::pair<std::string, std::vector<std::string>>> lines;
  std::set<std::string> seen;
  gchar** names = g_key_file_get_keys(k, kKeys, nullptr, nullptr);
  for (gchar** n = names; n && *n; ++n) {
    if (!seen.insert(*n).second) {
      warn(path, format(_("[keys] %s is given twice; the later line is used."), safe(*n).c_str()));
      continue;
    }
    gsize count = 0;
    gchar** list = g_key_file_get_string_list(k, kKeys, *n, &count, nullptr);
    std::vector<std::string> keys;
    for (gsize i = 0; i < count; ++i) {
      gchar* name = g_strstrip(list[i]);
      if (*name) keys.emplace_back(name);  // "A;" and "A; ;B" lose nothing
    }
    g_strfreev(list);
    lines.emplace_back(*n, std::move(keys));
  }
  g_strfreev(names);
  return lines;
}

// ---- The file itself.

// What is at the settings file's path, read without waiting and without
// reading more than a settings file can hold.
struct Reading {
  enum State { Missing, Text, TooBig, LeftAlone } state = Missing;
  std::string text;
  std::string why;    // LeftAlone: the reason, as a sentence's part
  bool link = false;  // the path is a symbolic link
  struct stat st {};  // of what was opened
};

std::string systemReason(int err) { return g_strerror(err); }

// A regular file, or a link to one; a FIFO, a device or a folder is never
// opened for reading (a FIFO would hang the start).
Reading readFile(const std::string& path) {
  Reading r;
  struct stat at;
  if (::lstat(path.c_str(), &at) != 0) {
    if (errno == ENOENT) return r;
    r.state = Reading::LeftAlone;
    r.why = format(_("cannot be read (%s)"), systemReason(errno).c_str());
    return r;
  }
  r.link = S_ISLNK(at.st_mode);
  if (!r.link && !S_ISREG(at.st_mode)) {
    r.state = Reading::LeftAlone;
    r.why = _("is no regular file");
    return r;
  }
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (r.link ? 0 : O_NOFOLLOW));
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.state = Reading::LeftAlone;
    r.why = errno == ENOENT ? std::string(_("is a link to nothing"))
                            : format(_("cannot be read (%s)"), systemReason(errno).c_str());
    return r;
  }
  if (::fstat(fd, &r.st) != 0 || !S_ISREG(r.st.st_mode)) {
    ::close(fd);
    r.state = Reading::LeftAlone;
    r.why = r.link ? _("is a link to something that is no regular file") : _("is no regular file");
    return r;
  }
  r.state = Reading::Text;
  if (size_t(r.st.st_size) > PreferencesFile::kMostBytes) r.state = Reading::TooBig;
  char buf[4096];
  while (r.state == Reading::Text) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      r.state = Reading::LeftAlone;
      r.why = format(_("cannot be read (%s)"), systemReason(errno).c_str());
    }
    if (got <= 0) break;
    r.text.append(buf, size_t(got));
    // It may grow while it is read.
    if (r.text.size() > PreferencesFile::kMostBytes) r.state = Reading::TooBig;
  }
  ::close(fd);
  if (r.state == Reading::TooBig) r.text.clear();
  return r;
}

// A key file from `text`, or null when it is none. Comments and every
// translation are kept, so that nothing a save writes back is lost.
GKeyFile* parse(const std::string& text) {
  // GLib reads a line only to a NUL byte and keeps the rest: no text file
  // holds one.
  if (text.find('\0') != std::string::npos) return nullptr;
  GKeyFile* k = g_key_file_new();
  if (!g_key_file_load_from_data(k, text.data(), text.size(),
                                 GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                 nullptr)) {
    g_key_file_free(k);
    return nullptr;
  }
  return k;
}

// Renames the plain file at `path` (the one read, `st`) to a name no file
// has, never over an earlier one; the new name, or empty.
std::string setAside(const std::string& path, const struct stat& st) {
  struct stat now;
  if (::lstat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino)
    return {};
  for (int n = 1; n <= 100; ++n) {
    std::string aside = path + ".broken" + (n == 1 ? std::string() : "." + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without the flag: a second name, taken only if free.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// The line's group ("[name]"), key ("name=..." or "name[locale]=...", the
// name alone) or nothing.
struct LineKind {
  std::optional<std::string> group, key;
};

// As GLib reads a line: a group's line is "[" to the first "]", with only
// blanks (and stray UTF-8 continuation bytes) after it.
LineKind kindOf(std::string_view line) {
  const std::string t = trimmed(line);
  LineKind k;
  if (t.empty() || t[0] == '#') return k;
  if (t[0] == '[') {
    const size_t close = t.find(']');
    if (close == std::string::npos) return k;
    for (size_t i = close + 1; i < t.size(); ++i)
      if (t[i] != ' ' && t[i] != '\t' && (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) return k;
    k.group = t.substr(1, t.rfind(']') - 1);
    return k;
  }
  const size_t eq = t.find('=');
  if (eq != std::string::npos) k.key = trimmed(std::string_view(t).substr(0, eq));
  return k;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Sets `key` of `group` in the file's lines to `value`, or removes it,
// leaving every other line as it is. The last line of the key is the one a
// reader takes; a new key goes after the group's last key line.
void setLine(std::vector<std::string>& lines, const char* group, const char* key,
             const std::optional<std::string>& value) {
  std::string current;
  std::optional<size_t> last, groupEnd;
  std::vector<size_t> all;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineKind k = kindOf(lines[i]);
    if (k.group) current = *k.group;
    if (k.group && current == group) groupEnd = i;
    if (current == group && k.key) {
      groupEnd = i;
      if (*k.key == key) {
        last = i;
        all.push_back(i);
      }
    }
  }
  const std::string line = value ? std::string(key) + "=" + *value : std::string();
  if (!value) {
    for (auto i = all.rbegin(); i != all.rend(); ++i) lines.erase(lines.begin() + std::ptrdiff_t(*i));
  } else if (last) {
    lines[*last] = line;
  } else if (groupEnd) {
    lines.insert(lines.begin() + std::ptrdiff_t(*groupEnd) + 1, line);
  } else {
    if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
    lines.push_back(std::string("[") + group + "]");
    lines.push_back(line);
  }
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Writes `text` as a new file beside `target` and renames it over; the
// system's reason on failure.
std::optional<std::string> replace(const std::string& target, const std::string& text, mode_t mode) {
  std::string temp = target + ".new.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return systemReason(errno);
  (void)!::fchmod(fd, mode);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += size_t(put);
  }
  int err = done == text.size() ? 0 : errno ? errno : ENOSPC;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return systemReason(err);
  }
  const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

// The settings folder, made private where it is new; nothing when it is
// fit to hold the settings, else why not.
std::optional<std::string> folderProblem(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return systemReason(errno);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return systemReason(errno);
  if (!S_ISDIR(st.st_mode)) return std::string(_("it is no folder"));
  if (st.st_uid != ::geteuid()) return std::string(_("the folder belongs to another user"));
  // Others who may write there could put any file in the settings' place.
  if (st.st_mode & S_IWOTH || (st.st_mode & S_IWGRP && st.st_gid != ::getegid()))
    return format(_("others may write into the folder (mode %04o, 0700 is expected)"),
                  unsigned(st.st_mode & 07777));
  return std::nullopt;
}

// An exclusive lock on the folder, which every game's save takes: a file
// there would be one more name in the player's folder. Saves take
// milliseconds; one held for a second is somebody's doing, and the game
// does not hang on it.
int lockFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int waited = 0, step = 1; ::flock(fd, LOCK_EX | LOCK_NB) != 0;
       waited += step, step = std::min(step * 2, 50)) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited > 1000) {
      ::close(fd);
      return -1;
    }
    ::usleep(useconds_t(step) * 1000);
  }
  return fd;
}

// Every value of a key file by group and key: what a reader of it gets.
std::map<std::pair<std::string, std::string>, std::string> valuesOf(GKeyFile* k) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  gchar** groups = g_key_file_get_groups(k, nullptr);
  for (gchar** g = groups; g && *g; ++g) {
    gchar** keys = g_key_file_get_keys(k, *g, nullptr, nullptr);
    for (gchar** key = keys; key && *key; ++key) {
      gchar* v = g_key_file_get_value(k, *g, *key, nullptr);
      values[{*g, *key}] = v ? v : "";
      g_free(v);
    }
    g_strfreev(keys);
  }
  g_strfreev(groups);
  return values;
}

using Change = std::pair<const Field*, std::optional<std::string>>;

// Whether `after` reads as `before` with exactly `changes` made.
bool readsAs(const std::string& before, const std::string& after, const std::vector<Change>& changes) {
  GKeyFile* a = parse(before);
  GKeyFile* b = parse(after);
  bool same = a && b;
  if (same) {
    auto want = valuesOf(a);
    for (const auto& [f, value] : changes) {
      if (value)
        want[{f->group, f->key}] = *value;
      else
        want.erase({f->group, f->key});
    }
    same = valuesOf(b) == want;
  }
  if (a) g_key_file_free(a);
  if (b) g_key_file_free(b);
  return same;
}

// `text` with `changes` made: by line, so that every other line stays as it
// is; where a reader would not see the changes so (a layout this does not
// foresee), as GLib writes the file; nothing if neither reads as it should.
std::optional<std::string> withChanges(const std::string& text, const std::vector<Change>& changes) {
  std::vector<std::string> lines = splitLines(text);
  for (const auto& [f, value] : changes) setLine(lines, f->group, f->key, value);
  std::string edited = joinLines(lines);
  if (readsAs(text, edited, changes)) return edited;
  GKeyFile* k = parse(text);
  if (!k) k = g_key_file_new();
  for (const auto& [f, value] : changes) {
    if (value)
      g_key_file_set_value(k, f->group, f->key, value->c_str());
    else
      g_key_file_remove_key(k, f->group, f->key, nullptr);
  }
  gchar* data = g_key_file_to_data(k, nullptr, nullptr);
  edited = data;
  g_free(data);
  g_key_file_free(k);
  if (readsAs(text, edited, changes)) return edited;
  return std::nullopt;
}

// A save killed between making its new file and renaming it leaves the file
// behind; under the lock no other save is making one, so any there is stale.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const std::string prefix = name + ".new.";
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() != prefix.size() + 6 || n.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st;
    const std::string path = folder + "/" + n;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace

std::optional<double> scaleStep(double f) {
  if (!std::isfinite(f)) return std::nullopt;
  double q = std::round(f * 4) / 4;
  if (q < kMinScale || q > kMaxScale) return std::nullopt;
  return q;
}

Levels soundLevels(const Preferences& stored, std::optional<int> volume) {
  return {.music = volume.value_or(stored.musicVolume), .effects = volume.value_or(stored.effectsVolume)};
}

PreferencesFile::PreferencesFile(std::string path) : path_(std::move(path)) {}

// Defined here, where Keys is complete, as unique_ptr needs that to delete it.
PreferencesFile::~PreferencesFile() = default;

std::string PreferencesFile::defaultPath() {
  return platform::xdgFolder("XDG_CONFIG_HOME", ".config") + "/bipit/bipit.conf";
}

std::string PreferencesFile::language() const {
  const Reading r = readFile(path_);
  GKeyFile* k = r.state == Reading::Text ? parse(r.text) : nullptr;
  if (!k) return "";
  gchar* value = g_key_file_get_string(k, kGame, "language", nullptr);
  g_key_file_free(k);
  if (!value) return "";
  std::string out = g_strstrip(value);
  g_free(value);
  return out;
}

Preferences PreferencesFile::load() {
  Preferences p;
  kept_ = p;
  const Reading r = readFile(path_);
  if (r.state == Reading::Missing) return p;
  if (r.state == Reading::LeftAlone) {
    warn(path_,
         format(_("The settings file %s; it is left alone and the defaults are used."), r.why.c_str()));
    return p;
  }
  GKeyFile* k = r.state == Reading::Text ? parse(r.text) : nullptr;
  if (!k) {
    const std::string what = r.state == Reading::TooBig ? _("This is no settings file: it is too large")
                                                        : _("This is no settings file: a line is neither a "
                                                            "[group], a key=value nor a # comment");
    const std::string aside = r.link ? std::string() : setAside(path_, r.st);
    if (!aside.empty())
      warn(path_, format(_("%s. It is set aside as %s and the defaults are used."), what.c_str(),
                         safe(aside).c_str()));
    else
      warn(path_, format(_("%s. It is left alone and the defaults are used."), what.c_str()));
    return p;
  }
  for (const Field& f : kFields) {
    gchar* v = g_key_file_get_value(k, f.group, f.key, nullptr);
    if (!v) continue;
    f.read(Written{path_, f.group, f.key, v}, p);
    g_free(v);
  }
  p.keys = readKeys(k, path_);
  g_key_file_free(k);
  kept_ = p;
  return p;
}

bool PreferencesFile::save(const Preferences& p) {
  auto refuse = [&](const std::string& why) {
    warn(path_, format(_("%s; the settings are not kept."), why.c_str()));
    return false;
  };
  const std::string folder = folderOf(path_);
  if (auto problem = folderProblem(folder))
    return refuse(
        format(_("The folder %s cannot hold the settings: %s"), safe(folder).c_str(), problem->c_str()));
  const int lock = lockFolder(folder);
  if (lock < 0) return refuse(_("The settings file is in use by another game"));
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  removeStaleTemporaries(folder, path_.substr(path_.find_last_of('/') + 1));

  // Read again: what was changed by hand since the start is kept.
  const Reading r = readFile(path_);
  if (r.state == Reading::LeftAlone) return refuse(format(_("The settings file %s"), r.why.c_str()));
  if (r.state == Reading::TooBig) return refuse(_("The settings file has become too large"));
  if (r.state == Reading::Text) {
    GKeyFile* k = parse(r.text);
    if (!k) return refuse(_("The settings file is no settings file now; it is left alone"));
    g_key_file_free(k);
  }
  std::string target = path_;
  if (r.link) {
    if (r.st.st_uid != ::geteuid()) return refuse(_("The settings file is a link to a file of another user"));
    char* real = ::realpath(path_.c_str(), nullptr);
    if (!real)
      return refuse(
          format(_("The settings file's link cannot be followed (%s)"), systemReason(errno).c_str()));
    target = real;
    std::free(real);
  }

  std::vector<Change> changes;
  for (const Field& f : kFields)
    if (!f.same(p, kept_)) changes.emplace_back(&f, f.write(p));
  const std::optional<std::string> edited = changes.empty() ? r.text : withChanges(r.text, changes);
  if (!edited) return refuse(_("The settings file is written in a way the game cannot change safely"));
  const std::string& text = *edited;
  if (text != r.text) {
    const mode_t mode = r.state == Reading::Text ? r.st.st_mode & 0777 : 0600;
    if (auto failed = replace(target, text, mode)) return refuse(*failed);
  }
  kept_ = p;
  return true;
}

}  // namespace app

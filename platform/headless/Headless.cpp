/*
 * Writes the program's device requests as event lines and makes chosen file operations fail. The
 * sound, browser and dialog classes print to the stream they were given; a started sound is also
 * kept with its end time on the clock, and takeFinished hands back its token once that time has
 * come. In the file system, each operation that can fail first asks takeFault, which works through
 * the queue that failNext filled for its kind. A result of 0 sends the call on to the real file
 * system.
 */
#include "platform/headless/Headless.h"

#include <algorithm>
#include <array>

#include "platform/FileErrors.h"

namespace platform::headless {

// A "\r" right before "\n" is dropped and the "\n" writes the mark, so a Windows line break gives
// one mark, not two. A lone "\r" gets a mark of its own.
std::string eventField(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (s[i] == '\r' || s[i] == '\n')
      r += "\\n";
    else
      r += s[i];
  }
  return r;
}

namespace {

// Fields are joined by blanks; an empty last field leaves no trailing blank.
void event(std::ostream& out, const std::string& head, const std::string& last) {
  out << head;
  if (!last.empty()) out << ' ' << last;
  out << '\n';
}

}  // namespace

double ScriptedRandom::next() {
  if (!queue_.empty()) {
    double r = queue_.front();
    queue_.pop_front();
    return r;
  }
  // The top 53 of 64 bits fill a double's precision exactly, so the result is at least 0 and at
  // most 1 - 2^-53, never 1.
  return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
}

int RecordingSound::play(const Wave& wave) {
  const double seconds = wave.seconds();
  if (seconds <= 0) return 0;  // nothing to play: nothing starts
  out_ << "> sound " << wave.name << '\n';
  // Counting up before use keeps 0 free to mean that nothing started. stopAll leaves the counter
  // alone, so a late token cannot match a newer sound.
  int token = ++lastToken_;
  // For example, 22050 samples at a rate of 44100 started at 1000 ms end at 1500 ms.
  playing_.push_back({token, clock_.nowMs() + seconds * 1000});
  return token;
}

void RecordingSound::stopAll() {
  out_ << "> stopsounds\n";
  // Stopped sounds are forgotten, so takeFinished never reports them.
  playing_.clear();
}

std::vector<int> RecordingSound::takeFinished() {
  const double now = clock_.nowMs();
  std::vector<Playing> done;
  // A sound that ends exactly now counts as finished. The test also copies each ended entry to
  // `done` before it is erased.
  std::erase_if(playing_, [&](const Playing& p) {
    if (p.endMs > now) return false;
    done.push_back(p);
    return true;
  });
  // Completions arrive in the order the sounds ended.
  std::stable_sort(done.begin(), done.end(),
                   [](const Playing& a, const Playing& b) { return a.endMs < b.endMs; });
  std::vector<int> tokens;
  tokens.reserve(done.size());
  for (const Playing& p : done) tokens.push_back(p.token);
  return tokens;
}

void RecordingBrowser::open(const std::string& url, const std::string& target) {
  event(out_, "> url " + eventField(url), eventField(target));
}

void AnsweringDialogs::show(const std::string& caption, const std::string& text, DialogIcon) {
  std::string line = "> dialog " + eventField(caption);
  if (!text.empty()) line += " | " + eventField(text);
  out_ << line << '\n';
}

namespace {

// Both lookups below read this one table; a kind left out of it would be named "?".
constexpr std::array<std::pair<std::string_view, FileOp>, 12> kFileOps = {{
    {"open", FileOp::Open},
    {"create", FileOp::Create},
    {"size", FileOp::Size},
    {"read", FileOp::Read},
    {"write", FileOp::Write},
    {"close", FileOp::Close},
    {"flush", FileOp::Flush},
    {"rename", FileOp::Rename},
    {"remove", FileOp::Remove},
    {"lock", FileOp::Lock},
    {"sync", FileOp::Sync},
    {"journal", FileOp::Journal},
}};

}  // namespace

std::optional<FileOp> fileOpByName(std::string_view name) {
  for (const auto& [n, op] : kFileOps)
    if (n == name) return op;
  return std::nullopt;
}

std::string_view fileOpName(FileOp op) {
  for (const auto& [n, o] : kFileOps)
    if (o == op) return n;
  return "?";
}

void FaultyFileSystem::setFolder(const std::string& dir) {
  // Trailing slashes go, but a lone "/" stays: "/tmp/x//" gives "/tmp/x/bipit" and "/" gives
  // "/bipit".
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  programPath_ = (d == "/" ? d : d + "/") + "bipit";
}

void FaultyFileSystem::failNext(FileOp op, int code, int count, int skip) {
  // Each queued count is at least 1; takeFault relies on this, as it drops a fault when the count
  // reaches exactly 0.
  if (count > 0) faults_[op].push_back({code, count, skip > 0 ? skip : 0});
}

int FaultyFileSystem::pendingFaults(FileOp op) const {
  auto it = faults_.find(op);
  if (it == faults_.end()) return 0;
  int n = 0;
  // Only failures still to come are counted, not the operations skipped before them.
  for (const Fault& f : it->second) n += f.count;
  return n;
}

// With code 101, count 2 and skip 1, the first call returns 0, the next two return 101, and the
// fault is then dropped.
int FaultyFileSystem::takeFault(FileOp op) {
  auto it = faults_.find(op);
  if (it == faults_.end() || it->second.empty()) return 0;
  Fault& f = it->second.front();
  if (f.skip > 0) {
    --f.skip;
    return 0;
  }
  // Copied first, because `f` refers into the queue and pop_front would leave it dangling.
  int code = f.code;
  if (--f.count == 0) it->second.pop_front();
  return code;
}

int FaultyFileSystem::openExisting(const std::string& path, Handle& out) {
  if (int code = takeFault(FileOp::Open)) return code;
  return real_.openExisting(path, out);
}

int FaultyFileSystem::create(const std::string& path, Handle& out) {
  if (int code = takeFault(FileOp::Create)) return code;
  return real_.create(path, out);
}

int FaultyFileSystem::createTemp(const std::string& path, std::string& temp, Handle& out) {
  if (int code = takeFault(FileOp::Create)) return code;
  return real_.createTemp(path, temp, out);
}

int FaultyFileSystem::size(Handle h, int64_t& out) {
  if (int code = takeFault(FileOp::Size)) return code;
  return real_.size(h, out);
}

int FaultyFileSystem::read(Handle h, void* buf, size_t n) {
  int code = takeFault(FileOp::Read);
  if (code == 0) return real_.read(h, buf, n);
  // The real result is ignored, so the caller gets the injected code; with n = 9, 4 bytes are
  // read.
  if (code == file_error::kShortRead) real_.read(h, buf, n / 2);
  return code;
}

int FaultyFileSystem::write(Handle h, const void* buf, size_t n) {
  int code = takeFault(FileOp::Write);
  if (code == 0) return real_.write(h, buf, n);
  if (code == file_error::kShortWrite) real_.write(h, buf, n / 2);
  return code;
}

int FaultyFileSystem::flush(Handle h) {
  if (int code = takeFault(FileOp::Flush)) return code;
  return real_.flush(h);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (int code = takeFault(FileOp::Rename)) return code;
  return real_.rename(from, to);
}

int FaultyFileSystem::remove(const std::string& path) {
  if (int code = takeFault(FileOp::Remove)) return code;
  return real_.remove(path);
}

int FaultyFileSystem::lock(const std::string& path, Handle& out) {
  if (int code = takeFault(FileOp::Lock)) {
    // PosixFileSystem::lock also leaves -1 on failure, so callers see the same handle either way.
    out = -1;
    return code;
  }
  return real_.lock(path, out);
}

int FaultyFileSystem::syncFolder(const std::string& path) {
  if (int code = takeFault(FileOp::Sync)) return code;
  return real_.syncFolder(path);
}

int FaultyFileSystem::journalPath(const std::string& path, std::string& out, bool make) {
  if (int code = takeFault(FileOp::Journal)) {
    out.clear();
    return code;
  }
  return real_.journalPath(path, out, make);
}

int FaultyFileSystem::close(Handle h) {
  int code = takeFault(FileOp::Close);
  if (code == 0) return real_.close(h);
  // A close that reports an error still gives the handle back, as on POSIX.
  real_.close(h);
  return code;
}

}  // namespace platform::headless

// bipit-soak: plays long random sessions through the scenario driver and
// stops at the first finding.
//
// Every line it plays is a scenario line fed to a driver session with
// `checkeach on`, so every frame and every input is followed by the
// invariant check, and any session can be replayed with
// `bipit-driver FILE` from the script written at a finding. The player looks
// at the screen before each line and plays what a restless user would there:
// keys (held ones with auto-repeat too), clicks on buttons and anywhere,
// drags, the sound switch, pauses, restarts, games to their end, names of
// random text (control characters, right-to-left text, long names), the
// table, the promotion screen and its links, and the ways out. Sessions
// follow one another in one folder, so each start loads what the one before
// saved; now and then the folder starts afresh, or with a crafted score file.
//
// A finding is any of: a broken invariant, an error line, an error box (no
// fault is injected), an address other than http or https handed to the
// browser, a table sent for saving that the next start would refuse, and a
// start that does not load the table saved last.
//
// Usage: bipit-soak [--frames N] [--seed S] [--rss] [--script FILE]
//   --frames N    frames to play in all (default 1000000)
//   --seed S      seed of the player's choices and of the game's random source
//   --rss         record the resident size after each million frames and fail
//                 if it grows (skipped under AddressSanitizer, whose
//                 quarantine holds freed memory on purpose)
//   --script FILE where to write the session that found something (default
//                 soak-finding.scn in the working folder), with the score file
//                 it started from in FILE.dir/: replay it with bipit-driver FILE

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "host/Utf.h"
#include "host/fmMain.h"
#include "movie/Movie.h"
#include "platform/headless/TempFolder.h"
#include "runtime/Player.h"
#include "tests/unit/ScoreFileText.h"

#if defined(__SANITIZE_ADDRESS__)
#define BIPIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIPIT_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

struct Options {
  int64_t frames = 1000000;
  uint64_t seed = 1;
  bool rss = false;
  std::string script = "soak-finding.scn";
};

// Resident memory of this process in bytes.
int64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A point inside a button on the stage, in stage coordinates.
struct Target {
  double x, y;
  std::string name;
};

// Every button-like clip that can be hit, with a point inside its hit area
// picked by `u` and `v` in [0, 1).
void collectButtons(const rt::Clip& c, double ox, double oy, double sx, double sy, double u, double v,
                    std::vector<Target>& out) {
  if (!c.visible) return;
  double gx = ox + sx * c.x, gy = oy + sy * c.y;
  double gsx = sx * c.xscale / 100, gsy = sy * c.yscale / 100;
  if (c.symbol && c.isButtonLike()) {
    const rt::HitArea& h = c.symbol->hit;
    if (h.kind == rt::HitArea::Rect)
      out.push_back(
          {gx + gsx * (h.x + h.w * (0.1 + 0.8 * u)), gy + gsy * (h.y + h.h * (0.1 + 0.8 * v)), c.name});
    else if (h.kind == rt::HitArea::Circle)
      out.push_back(
          {gx + gsx * (h.x + h.w * 0.6 * (u - 0.5)), gy + gsy * (h.y + h.w * 0.6 * (v - 0.5)), c.name});
  }
  for (const auto& [depth, ref] : c.children)
    if (const rt::Clip* k = ref.get()) collectButtons(*k, gx, gy, gsx, gsy, u, v, out);
}

class Soak {
 public:
  explicit Soak(const Options& o) : opt_(o), rng_(o.seed) {}

  int run() {
    int64_t nextSample = 1000000;
    while (frames_ < opt_.frames && !found_) {
      session();
      while (opt_.rss && frames_ >= nextSample) {
        rss_.push_back(residentBytes());
        nextSample += 1000000;
      }
    }
    std::printf("soak: seed %" PRIu64 ": %" PRId64 " frames, %" PRId64
                " lines, %d sessions, %d games, %d records, "
                "%d names typed, %d promotions, %d links, %d crafted files, findings: %d\n",
                opt_.seed, frames_, lines_, sessions_, games_, records_, names_, promotions_, links_,
                crafted_, found_ ? 1 : 0);
    static const char* const kNames[] = {"title",     "menu",       "help",  "game",     "paused",
                                         "game over", "name entry", "table", "promotion"};
    std::printf("soak: lines played on each screen:");
    for (size_t i = 0; i < visits_.size(); ++i)
      std::printf(" %s %" PRId64 "%s", kNames[i], visits_[i], i + 1 < visits_.size() ? "," : "\n");
    if (found_) return 1;
    return checkRss() ? 0 : 1;
  }

 private:
  // ---- Random choices ------------------------------------------------------

  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool chance(double p) { return uniform() < p; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
  }

  std::string anyKey() {
    static const std::vector<std::string> keys = {
        "left", "right", "up", "down", "space", "enter", "esc", "tab", "f1", "p",   "n",   "y",   "h",
        "s",    "0",     "3",  "5",    "9",     "kp4",   "a",   "z",   "8",  "36",  "35",  "46",  "16",
        "17",   "18",    "20", "91",   "93",    "145",   "255", "0",   "1",  "127", "186", "222", "33"};
    if (chance(0.1)) return std::to_string(below(256));
    return pick(keys);
  }

  // Random text for a name: plain letters, blanks, bars, control characters,
  // right-to-left text and marks, characters outside the BMP, and sometimes
  // far more than the field takes.
  std::string randomText() {
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "q",
                                                    "7",
                                                    " ",
                                                    "|",
                                                    "||",
                                                    "#",
                                                    "-",
                                                    "_",
                                                    ".",
                                                    "<b>",
                                                    "&amp;",
                                                    "%s",
                                                    "%n",
                                                    "\\",
                                                    "\"",
                                                    "'",
                                                    "\x01",
                                                    "\x07",
                                                    "\x08",
                                                    "\x1b",
                                                    "\x7f",
                                                    "\t",
                                                    "\r",
                                                    "\u05e9\u05dc\u05d5\u05dd",  // Hebrew
                                                    "\u0645\u0644\u0643",        // Arabic
                                                    "\u202e",
                                                    "\u202c",
                                                    "\u200f",  // right-to-left override, pop, mark
                                                    "e\u0301",
                                                    "\u0308\u0308\u0308",
                                                    "\ufeff",
                                                    "\ufffd",
                                                    "\u00e9",
                                                    "\u4e2d\u6587",
                                                    "\U0001f600",
                                                    "\U0001d11e",
                                                    "\U0010fffd"};
    int n = chance(0.15) ? 30 + below(60) : below(14);
    std::string t;
    for (int i = 0; i < n; ++i) t += pick(pieces);
    return t;
  }

  // ---- Playing -------------------------------------------------------------

  enum class Screen { Title, Menu, Help, Game, Paused, GameOver, NameEntry, Table, Promotion };

  Screen screen() {
    movie::Movie& m = host::Inside(*session_->program()).movie;
    rt::ClipRef root = m.root();
    if (root.child("tryother")) return Screen::Promotion;
    if (root.child("topten")) return Screen::Table;
    if (root.child("enterName")) return Screen::NameEntry;
    if (root.child("help")) return Screen::Help;
    if (root.child("gover")) return Screen::GameOver;
    if (root.child("menu")) return Screen::Menu;
    if (m.gamestate.isSet() && m.gamestate == m.gamest)
      return truthy(m.ispaused) ? Screen::Paused : Screen::Game;
    return Screen::Title;
  }

  std::vector<Target> buttons() {
    std::vector<Target> out;
    rt::Player& p = host::Inside(*session_->program()).player;
    collectButtons(*p.root().get(), 0, 0, 1, 1, uniform(), uniform(), out);
    return out;
  }

  void clickButton() {
    std::vector<Target> b = buttons();
    if (b.empty()) return play("frame");
    const Target& t = pick(b);
    play("click " + num(t.x) + " " + num(t.y));
  }

  static std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
  }

  void clickAnywhere() {
    std::string line = "click " + num(uniform() * 800 - 15) + " " + num(uniform() * 600 - 18);
    play(chance(0.15) ? line + " right" : line);
  }

  // A button pressed, the pointer dragged off and maybe back, released.
  void drag() {
    std::vector<Target> b = buttons();
    if (b.empty()) return play("frame");
    const Target& from = pick(b);
    play("mousedown " + num(from.x) + " " + num(from.y));
    play("mousemove " + num(uniform() * 770) + " " + num(uniform() * 564));
    if (chance(0.5)) play("mousemove " + num(from.x) + " " + num(from.y));
    if (chance(0.3)) play("frame " + std::to_string(1 + below(5)));
    const Target& to = chance(0.5) ? from : pick(b);
    play("mouseup " + num(to.x) + " " + num(to.y));
  }

  // A key held down: the first press, then the keyboard's repeats at about
  // 30 a second after a pause, then the release.
  void holdKey(const std::string& k) {
    play("keydown " + k);
    int repeats = below(25);
    if (repeats > 0) play("advance " + std::to_string(250 + below(300)));
    for (int i = 0; i < repeats; ++i) {
      play("keydown " + k);
      if (chance(0.6)) play("advance " + std::to_string(25 + below(20)));
    }
    play("keyup " + k);
  }

  void frames(int most) { play("frame " + std::to_string(1 + below(most))); }

  void anything() {
    int r = below(100);
    if (r < 30)
      play("key " + anyKey());
    else if (r < 40)
      holdKey(anyKey());
    else if (r < 55)
      clickButton();
    else if (r < 65)
      clickAnywhere();
    else if (r < 70)
      drag();
    else if (r < 74)
      play("mousemove " + num(uniform() * 790 - 10) + " " + num(uniform() * 584 - 10));
    else if (r < 77)
      play("type " + randomText());
    else if (r < 79)
      play("advance " + num(uniform() * 700));
    else
      frames(40);
  }

  void game() {
    static const std::vector<std::string> steer = {"left", "right", "up", "down", "space"};
    int r = below(100);
    if (r < 30) {
      play("key " + pick(steer));
    } else if (r < 40) {
      holdKey(pick(steer));
    } else if (r < 42) {
      play("key p");  // pause; the paused screen resumes it
    } else if (r < 43) {
      play(chance(0.5) ? "key n" : "key s");
    } else if (r < 48) {
      clickButton();  // New, Pause, Sound, the emblem
    } else if (r < 50) {
      anything();
    } else if (r < 52 && chance(0.01)) {
      play("close");
    } else {
      frames(r < 90 ? 8 : 60);
    }
  }

  void step() {
    Screen now = screen();
    ++visits_[static_cast<size_t>(now)];
    switch (now) {
      case Screen::Title:
        chance(0.85) ? frames(40) : anything();
        break;
      case Screen::Menu:
      case Screen::GameOver: {
        int r = below(100);
        if (r < 20)
          play("key " + std::to_string(below(10)));
        else if (r < 35)
          play(chance(0.5) ? "key enter" : "key y");
        else if (r < 50 && screen() == Screen::GameOver)
          play("key n");
        else if (r < 70)
          clickButton();
        else
          anything();
        break;
      }
      case Screen::Help:
        chance(0.3) ? play("key esc") : anything();
        break;
      case Screen::Game:
        game();
        break;
      case Screen::Paused:
        chance(0.3) ? play("key p") : anything();
        break;
      case Screen::NameEntry: {
        int r = below(100);
        if (r < 35) {
          play("type " + randomText());
          ++names_;
        } else if (r < 55) {
          static const std::vector<std::string> edit = {"8", "46", "37", "39", "36", "35", "space"};
          play("key " + pick(edit));
        } else if (r < 70) {
          play(chance(0.5) ? "key enter" : "click " + okButton());
        } else {
          anything();
        }
        break;
      }
      case Screen::Table:
        chance(0.4) ? clickButton() : chance(0.5) ? play("key esc") : anything();
        break;
      case Screen::Promotion:
        chance(0.6) ? frames(60) : chance(0.5) ? clickButton() : anything();
        break;
    }
  }

  std::string okButton() {
    for (const Target& t : buttons())
      if (t.name == "ok") return num(t.x) + " " + num(t.y);
    return "0 0";
  }

  // ---- Sessions ------------------------------------------------------------

  void session() {
    ++sessions_;
    // Mostly the table the last session left; sometimes a fresh folder, so
    // that records come easily again, or a crafted file.
    std::error_code ec;
    if (sessions_ % 7 == 0) fs::remove(folder_ + "/bipit.top", ec), expected_.clear();
    if (sessions_ % 11 == 0) craftFile();

    script_.clear();
    out_.str("");
    startFile_.reset();
    if (std::ifstream f{folder_ + "/bipit.top", std::ios::binary})
      startFile_ = std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    session_ = std::make_unique<driver::Session>(out_, err_);
    sessionStart_ = frames_;
    play("dir " + folder_);
    play("seed " + std::to_string(rng_() % 1000000007));
    play("checkeach on");
    play("start");
    if (!found_) checkLoaded();
    int64_t cap = std::min<int64_t>(opt_.frames - sessionStart_, 200000 + below(400000));
    while (!found_ && !over_ && session_->frames() < cap) step();
    frames_ = sessionStart_ + session_->frames();
    session_.reset();
    over_ = false;
  }

  // A table with lone surrogates, control characters and right-to-left
  // text, as only another program could write it.
  void craftFile() {
    ++crafted_;
    std::vector<std::u16string> names = {std::u16string(1, char16_t(0xD800)) + u"x",
                                         std::u16string(1, char16_t(0xDFFF)),
                                         u"\u0001\u001b\u007f",
                                         u"\u202eevil",
                                         u"\u05e9\u05dc\u05d5\u05dd",
                                         u"\U0001F600",
                                         std::u16string(38, u'w'),
                                         u"",
                                         u"<i>a</i>",
                                         u"\uFFFF"};
    std::vector<std::u16string> scores = {u"900", u"800", u"x",   u"",    u"500",
                                          u"400", u"300", u"200", u"1e2", u"5"};
    std::u16string text = host_test::tableText(names, scores, u"1");
    std::ofstream(folder_ + "/bipit.top", std::ios::binary) << host_test::scrambledFile(text);
    expected_.clear();
    for (size_t i = 0; i < names.size(); ++i) expected_ += (i ? u"|" : u"") + names[i];
  }

  // The start loaded the table the last session saved.
  void checkLoaded() {
    if (expected_.empty()) return;
    const std::u16string& got = host::Inside(*session_->program()).form.TopNamesText;
    if (got != expected_)
      finding("the start loaded \"" + host::utf16ToWtf8(got) + "\", not the table saved last, \"" +
              host::utf16ToWtf8(expected_) + "\"");
  }

  void play(const std::string& line) {
    if (found_ || over_) return;
    script_ += line + '\n';
    ++lines_;
    bool going = session_->feed(line);
    scan(line);
    if (!going) over_ = true;
  }

  // What the line made the program print.
  void scan(const std::string& line) {
    std::string text = out_.str();
    if (text.empty()) return;
    out_.str("");
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      if (l.starts_with("! ") || l.starts_with("error: ")) finding(l + " (after \"" + line + "\")");
      if (l.starts_with("> dialog ")) finding("an error box: " + l);
      if (l.starts_with("> url ")) {
        ++links_;
        if (!l.starts_with("> url http://") && !l.starts_with("> url https://"))
          finding("an address that is not a web page reached the browser: " + l);
      }
      if (l.starts_with("> fscommand savetopten ")) saved(storedText());
    }
    if (host::Program* p = session_->program()) {
      movie::Movie& m = host::Inside(*p).movie;
      bool inGame = m.gamestate.isSet() && m.gamestate == m.gamest;
      if (inGame && !wasInGame_) ++games_;
      wasInGame_ = inGame;
      bool promo = static_cast<bool>(m.root().child("tryother"));
      if (promo && !wasPromo_) ++promotions_;
      wasPromo_ = promo;
    }
  }

  // The table the host just stored, as the host holds it: the event line
  // writes control characters as escapes, and a merge stores more than was sent.
  std::string storedText() {
    host::HostStrings h = host::Inside(*session_->program()).form;
    h.ScrambleScoreText();
    return host::utf16ToWtf8(h.ScoreText);
  }

  // A table sent for saving: ten entries and a flag, short enough that the
  // next start takes it.
  void saved(const std::string& table) {
    ++records_;
    std::u16string t = host::wtf8ToUtf16(table);
    size_t bars = std::count(t.begin(), t.end(), u'|');
    if (bars != 20 || t.back() == u'|' || t[t.size() - 2] != u'|')
      finding("a table of another shape was sent for saving: " + table);
    if (t.size() > 422)
      finding("a table the next start would refuse was sent: " + std::to_string(t.size()) + " units");
    std::u16string names;
    size_t pos = 0;
    for (int i = 0; i < 10; ++i) {
      size_t bar = t.find(u'|', pos);
      names += (i ? u"|" : u"") + t.substr(pos, bar - pos);
      pos = t.find(u'|', bar + 1) + 1;
    }
    expected_ = names;
  }

  void finding(const std::string& what) {
    if (found_) return;
    found_ = true;
    std::fprintf(stderr, "soak: FINDING in session %d (seed %" PRIu64 "), frame %" PRId64 ": %s\n", sessions_,
                 opt_.seed, sessionStart_ + session_->frames(), what.c_str());
    // The session as it was played, in a folder of its own holding the
    // score file the session started from.
    std::error_code ec;
    std::string dir = fs::absolute(opt_.script + ".dir", ec).string();
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (startFile_) std::ofstream(dir + "/bipit.top", std::ios::binary) << *startFile_;
    std::string script = script_;
    script.replace(0, script.find('\n'), "dir " + dir);
    std::ofstream(opt_.script) << "# bipit-soak seed " << opt_.seed << ", session " << sessions_ << "\n"
                               << script;
    std::fprintf(stderr, "soak: replay with: bipit-driver %s\n", opt_.script.c_str());
  }

  bool checkRss() {
    if (!opt_.rss) return true;
#ifdef BIPIT_ASAN
    std::printf("soak: resident size not checked under AddressSanitizer\n");
    return true;
#else
    if (rss_.size() < 2) {
      std::printf("soak: resident size needs two million frames at least\n");
      return true;
    }
    std::printf("soak: resident size after each million frames (MB):");
    for (int64_t r : rss_) std::printf(" %.1f", r / 1048576.0);
    std::printf("\n");
    // The first million warms the heap up; after that it must stay put.
    int64_t base = rss_[0], top = *std::max_element(rss_.begin() + 1, rss_.end());
    int64_t allowed = base / 50 + 2 * 1048576;
    if (top - base > allowed) {
      std::fprintf(stderr, "soak: FINDING: the resident size grew by %.1f MB over the run\n",
                   (top - base) / 1048576.0);
      return false;
    }
    return true;
#endif
  }

  static bool truthy(double v) { return movie::truthy(v); }

  Options opt_;
  std::mt19937_64 rng_;
  platform::headless::TempFolder made_{"bipit-soak"};
  std::string folder_ = made_.str();
  std::ostringstream out_, err_;
  std::unique_ptr<driver::Session> session_;
  std::string script_;
  std::u16string expected_;  // the names the next start must load
  bool found_ = false, over_ = false, wasInGame_ = false, wasPromo_ = false;
  int64_t frames_ = 0, sessionStart_ = 0, lines_ = 0;
  int sessions_ = 0, games_ = 0, records_ = 0, names_ = 0, promotions_ = 0, links_ = 0, crafted_ = 0;
  std::optional<std::string> startFile_;  // the score file as the session found it
  std::vector<int64_t> rss_;
  std::array<int64_t, 9> visits_{};  // steps taken on each screen
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bipit-soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--frames")
      o.frames = std::stoll(value());
    else if (a == "--seed")
      o.seed = std::stoull(value());
    else if (a == "--rss")
      o.rss = true;
    else if (a == "--script")
      o.script = value();
    else {
      std::fprintf(stderr, "usage: bipit-soak [--frames N] [--seed S] [--rss] [--script FILE]\n");
      return 2;
    }
  }
  try {
    return Soak(o).run();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "bipit-soak: %s\n", e.what());
    return 2;
  }
}

// The scenario runner: one table of the commands (Runner::commands) with the
// words each takes and its help line, which checks every line's words before
// the command runs, prints the usage and is the list in docs/driver.md.
//
// Readings of the contract where it leaves a choice:
//   - key names are lower case; a single digit is the digit key (48-57), a longer
//     number is the virtual-key code itself.
//   - `type`, `set`, `echo`, `dir` and `shot` take the rest of the line, blanks inside
//     kept and blanks at either end dropped.
//   - a line break inside an event's text is written as \n; `host` writes code units
//     below 32 and lone surrogates as \uXXXX, like `file`.
//   - a command that names a path of its own is refused in a confined run
//     before its words are looked at.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>

#include "assets/Fonts.h"
#include "driver/Checks.h"
#include "driver/HeadlessProgram.h"
#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/ScoreFile.h"
#include "host/Utf.h"
#include "host/fmMain.h"
#include "render/Renderer.h"

namespace driver {

namespace {

namespace fs = std::filesystem;
using platform::headless::kUnitsPerMs;

// A line that cannot be carried out.
struct Failure {
  // What `feed` prints after the line number, on both streams.
  std::string message;
};

// Throws a type outside `std::exception`, so `feed` can tell a scenario line that cannot be
// carried out from an exception that escaped the program. The throw also unwinds out of whatever
// loop or hook it was raised in, so callers need no error return.
[[noreturn]] void fail(const std::string& message) { throw Failure{message}; }

// The clip properties that `get` reads by name.
std::optional<std::string> property(const rt::ClipRef& c, const std::string& p) {
  // A reference whose clip is gone gives nullopt, the same answer as a name that is not in the
  // list. `valueOf` then goes on to its next place to look.
  const rt::Clip* clip = c.get();
  if (!clip) return std::nullopt;
  if (p == "_x") return rt::formatNumber(clip->x);
  if (p == "_y") return rt::formatNumber(clip->y);
  if (p == "_xscale") return rt::formatNumber(clip->xscale);
  if (p == "_yscale") return rt::formatNumber(clip->yscale);
  if (p == "_visible") return std::string(clip->visible ? "1" : "0");
  if (p == "_name") return clip->name;
  if (p == "_currentframe") return rt::formatNumber(clip->frame);
  if (p == "_totalframes") return rt::formatNumber(clip->totalFrames());
  if (p == "useHandCursor") return std::string(clip->useHandCursor ? "1" : "0");
  // Gives the name held in the clip's EnterFrame handler slot, not whether a handler is set.
  if (p == "onEnterFrame") return clip->handlers[static_cast<size_t>(rt::Event::EnterFrame)].name;
  return std::nullopt;
}

// Host text for printing: UTF-8, with control characters and lone
// surrogates as \uXXXX so that a crafted table cannot break the line.
std::string hostText(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    // A high surrogate directly followed by a low one is a whole character: both units are
    // converted together and the extra `++i` steps over the second. A high surrogate at the end of
    // the text, or before anything else, falls to the escape branch below.
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += host::utf16ToWtf8(s.substr(i, 2));
      ++i;
    } else if (u < 0x20 || u == 0x7F || high || low) {
      out += escapeUnits(std::u16string_view(&s[i], 1));
    } else {
      out += host::utf16ToWtf8(std::u16string_view(&s[i], 1));
    }
  }
  return out;
}

}  // namespace

// One command of a scenario: its name, what runs it, the words it takes
// after its name, and how the usage shows it.
struct CommandDef {
  // The word that starts the line; `command` compares it exactly, so case matters.
  const char* name;
  void (Runner::*run)(const Line&);
  // Both bounds are inclusive. `click` has 2 and 3, so `click 10 20` and `click 10 20 right` pass
  // and `click 10` is refused before the method runs. The methods index `l.words` on the strength
  // of this check.
  size_t least, most;  // words after the name; kAnyWords: the rest of the line
  const char* words;   // as the usage writes them: "X Y [right]"
  const char* help;
  // Needed where the usual sentence would print kAnyWords as a number, so each row with an open
  // end and a least count above 0 sets it.
  const char* wrongCount = nullptr;  // the error line for too few or too many words, if not the usual
  unsigned flags = 0;                // kNamesAPath, kExtension
};

// Names a path outside the run's folder: refused in a confined run.
constexpr unsigned kNamesAPath = 1;
// Not in the driver's contract.
constexpr unsigned kExtension = 2;

// The largest size_t, so the test `n > c->most` in `execute` cannot be true for such a command.
constexpr size_t kAnyWords = SIZE_MAX;

// Carries out a scenario line by line. `feed` splits a line, `execute` finds its row in the table,
// checks the word count and calls the method. The methods drive `run_` and print to `out_`;
// anything they refuse goes through `fail`, which `feed` turns into the error line that ends the
// run. `start` or `menu` has to come before the commands that call `needProgram`.
class Runner {
 public:
  // Every command, in the order the usage lists them: the contract's, then
  // the extensions.
  static std::span<const CommandDef> commands() {
    using R = Runner;
    // Built once, on the first call, and shared by the dispatch, the word check and `commandList`.
    // A new command needs a row here and a method of the same signature; the bounds in the row
    // must cover every index the method reads without a test of its own.
    static const CommandDef kCommands[] = {
        {"dir", &R::dir, 1, kAnyWords, "PATH",
         "the program's folder, which holds the score file; before start", "dir takes a path", kNamesAPath},
        {"seed", &R::seed, 1, 1, "N", "seed of the random source behind the queue (default 1)"},
        {"rand", &R::rand, 1, kAnyWords, "R ...", "queue numbers in [0, 1) for the movie's random draws",
         "rand takes at least one number"},
        {"fail", &R::failOp, 2, 4, "OP CODE [N [SKIP]]",
         "the N host file operations OP after the next SKIP fail with CODE"},
        {"start", &R::start, 0, 0, "", "create the form, FormShow, Play"},
        {"frame", &R::frame, 0, 1, "[N]", "run the next N frames, each at its grid point k x 1000 / 19 ms"},
        {"advance", &R::advance, 1, 1, "MS", "move the clock on, running every frame passed or reached"},
        {"until", &R::until, 1, 2, "NAME=VALUE [MAX]",
         "run frames until `get NAME` gives VALUE (tested before each)"},
        {"call", &R::call, 1, 2, "ROUTINE [ARG]", "call a movie routine by name"},
        {"keydown", &R::keydown, 1, 2, "K [N]", "a key goes down (N times over, as a held key repeats)"},
        {"keyup", &R::keyup, 1, 2, "K [N]", "a key comes up (N times over)"},
        {"key", &R::key, 1, 2, "K [N]", "a key goes down and up (N times over)"},
        {"type", &R::type, 0, kAnyWords, "TEXT", "the rest of the line typed, character by character"},
        {"mousemove", &R::mousemove, 2, 2, "X Y", "the pointer moves to stage pixel (X, Y)"},
        {"mousedown", &R::mousedown, 2, 3, "X Y [right]", "a button goes down there"},
        {"mouseup", &R::mouseup, 2, 3, "X Y [right]", "a button comes up there"},
        {"click", &R::click, 2, 3, "X Y [right]", "move, down and up there"},
        {"close", &R::close, 0, 0, "", "the window's close button"},
        {"get", &R::get, 1, 1, "NAME", "prints NAME=VALUE"},
        {"set", &R::set, 1, kAnyWords, "NAME VALUE", "the main-timeline variable NAME becomes the text VALUE",
         "set takes NAME VALUE"},
        {"pit", &R::pit, 3, 3, "P ROW CELLS", "arranges a row of pit P: . empty, 0-8 a block of that colour"},
        {"pits", &R::pits, 0, 0, "", "prints both pits, a line a row"},
        {"clips", &R::clips, 0, 0, "", "prints the clips attached at run time, by depth"},
        {"clip", &R::clip, 1, 1, "PATH", "prints the line of the clip PATH names, or PATH none"},
        {"host", &R::hostStrings, 0, 0, "", "prints the host's four strings"},
        {"file", &R::file, 0, 0, "", "prints the score file's size and plain text, or file missing"},
        {"time", &R::time, 0, 0, "", "prints time=MS (getTimer)"},
        {"shot", &R::shot, 1, kAnyWords, "PATH", "writes what the window shows as a PNG", "shot takes a path",
         kNamesAPath},
        {"menu", &R::menu, 0, 0, "", "start, then on to the menu: frame 5, key space, frame 2", nullptr,
         kExtension},
        {"echo", &R::echo, 0, kAnyWords, "TEXT", "prints TEXT (labels a section of the output)", nullptr,
         kExtension},
        {"clock", &R::clock, 0, 0, "", "prints clock frame=K ms=T: the frames run and the exact clock",
         nullptr, kExtension},
        {"check", &R::check, 0, 0, "", "prints check ok, or each broken invariant as ! invariant: TEXT",
         nullptr, kExtension},
        {"checkeach", &R::checkEach, 1, 1, "on|off",
         "runs that check after every frame and input, printing what is broken", nullptr, kExtension},
        {"focusout", &R::focusOut, 0, 0, "", "the window loses the focus (a running game pauses)", nullptr,
         kExtension},
        {"signal", &R::signal, 0, 0, "", "a signal ends the program: one try at the close's work, no box",
         nullptr, kExtension},
        {"shotat", &R::shotAt, 2, kAnyWords, "SCALE PATH", "the window's image drawn at SCALE, as a PNG",
         "shotat takes a scale and a path", kNamesAPath | kExtension},
        {"blank", &R::blank, 0, 1, "[N]", "types N blanks (default 1), which type drops at either end",
         nullptr, kExtension},
        {"fonts", &R::fonts, 0, 0, "", "prints font ROLE FAMILY for the display, table and sans roles",
         nullptr, kExtension},
    };
    return kCommands;
  }

  // The new streams sit on the escaping buffers, which pass on to the buffers of `out` and `err`,
  // so both streams must outlive the runner. The two hooks capture `this`, so the object must stay
  // where it was built.
  Runner(std::ostream& out, std::ostream& err, const RunOptions& options)
      : outBuf_(out.rdbuf()),
        errBuf_(err.rdbuf()),
        out_(&outBuf_),
        err_(&errBuf_),
        options_(options),
        checkEach_(options.checkEach),
        run_(out, HeadlessProgram::Unstarted{}) {
    // With a budget of 3 the hook lets frames through while framesRun() is 0, 1 or 2 and fails
    // when a fourth is about to run. The budget is tested before the caller's own hook, so that
    // hook does not see a frame that is refused.
    run_.beforeFrame = [this] {
      if (options_.frameBudget > 0 && run_.framesRun() >= options_.frameBudget)
        fail("the run's budget of " + std::to_string(options_.frameBudget) + " frames is spent");
      if (options_.beforeFrame) options_.beforeFrame(platform().clock.nowMs());
    };
    // Reads `checkEach_` at each call, so `checkeach on` or `off` counts from the next frame.
    run_.afterFrame = [this] {
      if (checkEach_) report(watch_->check());
    };
  }

  // Input that ends without an error or an exit gives status 0. The flush pushes out what is still
  // buffered before the status is returned.
  int run(std::istream& in) {
    std::string raw;
    while (std::getline(in, raw))
      if (!feed(raw)) break;
    out_.flush();
    return status_;
  }

  bool feed(std::string_view raw) {
    // Once the run is over, further lines are neither counted nor looked at.
    if (over_) return false;
    // Counted before the split, so blank lines and comments count too and an error names the line
    // as it stands in the scenario.
    int number = ++lineNumber_;
    std::optional<Line> line = splitLine(raw, number);
    if (!line) return true;
    try {
      // A command may throw halfway through; what it has printed or changed by then stays, and the
      // error line follows it.
      execute(*line);
    } catch (const Failure& f) {
      status_ = error(number, f.message);
    } catch (const std::exception& e) {
      // Something the program did not catch itself: a fault of the program.
      status_ = error(number, line->words[0] + " failed: " + e.what());
    }
    // The status is tested first, so a command that failed prints its error line and no exit line,
    // even if the program has also ended. Termination is looked at after the whole command, so the
    // exit line comes after everything the command printed.
    if (status_ != 0) {
      over_ = true;
    } else if (run_.started() && run_.program().terminated()) {
      out_ << "> exit\n";
      over_ = true;
    }
    return !over_;
  }

  int status() const { return status_; }
  // Null before `start`, since there is no program to hand out until then.
  host::Program* startedProgram() { return run_.started() ? &run_.program() : nullptr; }
  int64_t frames() const { return run_.framesRun(); }

 private:
  using Command = void (Runner::*)(const Line&);

  // Reports on both streams and returns the exit status, so that `feed` can store it directly. The
  // first stream is flushed before the second is written, which keeps the order when both lead to
  // the same terminal.
  int error(int number, const std::string& message) {
    out_ << "error: " << number << ": " << message << '\n';
    out_.flush();
    err_ << "bipit-driver: line " << number << ": " << message << '\n';
    return 2;
  }

  void execute(const Line& l) {
    // The order of the tests decides which message a doubtful line gets: unknown name first, then
    // the confined run, then the word count.
    const CommandDef* c = command(l.words[0]);
    if (!c) fail("unknown command " + l.words[0]);
    if ((c->flags & kNamesAPath) && options_.confined) fail(l.words[0] + " is not allowed in a confined run");
    // The command's own name is not counted.
    size_t n = l.words.size() - 1;
    if (n < c->least || n > c->most) fail(c->wrongCount ? c->wrongCount : wordsTaken(*c));
    (this->*c->run)(l);
  }

  // ---- Arguments -----------------------------------------------------------

  static const CommandDef* command(const std::string& name) {
    // Null for an unknown name. The table is short and is searched once a line, so it needs no
    // index.
    for (const CommandDef& c : commands())
      if (name == c.name) return &c;
    return nullptr;
  }
  // Equal bounds give one number, as in "get takes 1 argument" or "start takes 0 arguments";
  // others give a span, as in "frame takes 0 to 1 arguments".
  static std::string wordsTaken(const CommandDef& c) {
    std::string name = c.name;
    if (c.least == c.most)
      return name + " takes " + std::to_string(c.least) + (c.least == 1 ? " argument" : " arguments");
    return name + " takes " + std::to_string(c.least) + " to " + std::to_string(c.most) + " arguments";
  }

  // Both limits are inclusive. Text that is no number and a number out of range give the same
  // message, such as "bad pit 9". Callers that narrow the result to int rely on the limits they
  // pass.
  static int64_t integer(const std::string& w, int64_t least, int64_t most, const char* what) {
    auto v = parseInt(w);
    if (!v || *v < least || *v > most) fail(std::string("bad ") + what + " " + w);
    return *v;
  }
  static double decimal(const std::string& w, const char* what) {
    auto v = parseDecimal(w);
    if (!v) fail(std::string("bad ") + what + " " + w);
    return *v;
  }

  // Has to come before a method touches `program()`, `player()`, `movie()` or `watch_`, which
  // exist only after `start`.
  void needProgram() {
    if (!run_.started()) fail("the program has not started");
  }
  platform::headless::HeadlessPlatform& platform() { return run_.platform(); }
  host::Program& program() { return run_.program(); }
  rt::Player& player() { return run_.player(); }
  movie::Movie& movie() { return run_.movie(); }

  // ---- Set-up --------------------------------------------------------------

  void dir(const Line& l) {
    if (run_.started()) fail("dir must come before start");
    // Takes the rest of the line rather than one word, so a folder name may hold blanks.
    run_.setFolder(l.restAfter(0));
  }

  void seed(const Line& l) {
    // Negative seeds are refused because the source takes an unsigned 64-bit number.
    auto v = parseInt(l.words[1]);
    if (!v || *v < 0) fail("bad seed " + l.words[1]);
    platform().random.seed(static_cast<uint64_t>(*v));
  }

  void rand(const Line& l) {
    // The numbers are gathered first and queued after the last one has passed, so a bad number
    // leaves the queue as it was.
    std::vector<double> rs;
    for (size_t i = 1; i < l.words.size(); ++i) {
      double r = decimal(l.words[i], "number");
      // 0 is allowed and 1 is not: the draws come from a half-open range.
      if (r < 0 || r >= 1) fail("random number out of [0, 1): " + l.words[i]);
      rs.push_back(r);
    }
    for (double r : rs) platform().random.push(r);
  }

  void failOp(const Line& l) {
    auto op = platform::headless::fileOpByName(l.words[1]);
    if (!op) fail("unknown file operation " + l.words[1]);
    // The code may be negative, but 0 is turned away below, as it would stand for success.
    int code = static_cast<int>(integer(l.words[2], INT32_MIN, INT32_MAX, "error code"));
    if (code == 0) fail("error code 0 is success");
    // Left out, the count is 1 and the skip 0: the very next operation fails. With `fail OP 5 2
    // 1`, the first operation goes through and the two after it fail with code 5.
    int n = l.words.size() > 3 ? static_cast<int>(integer(l.words[3], 0, INT32_MAX, "count")) : 1;
    int skip = l.words.size() > 4 ? static_cast<int>(integer(l.words[4], 0, INT32_MAX, "skip")) : 0;
    platform().files.failNext(*op, code, n, skip);
  }

  // The folder of the program: as given, or a new temporary one.
  void needFolder() {
    // An empty folder name is how a folder that could not be made shows up here. Both `start` and
    // an early `file` ask before they use a path.
    if (run_.folder().empty()) fail("cannot make a temporary folder");
  }

  // ---- Running -------------------------------------------------------------

  void start(const Line&) {
    // A second start is refused, so `watch_` stays tied to the one program of the run.
    if (run_.started()) fail("the program has already started");
    needFolder();
    // The callback prints each command the movie sends out, with its argument if there is one;
    // `eventField` puts both into the form used in event lines.
    run_.start(options_.sound, [this](const std::string& verb, const std::string& arg) {
      std::string line = "> fscommand " + platform::headless::eventField(verb);
      if (!arg.empty()) line += ' ' + platform::headless::eventField(arg);
      out_ << line << '\n';
    });
    // Can only be made now, since it is built on the program that the call above created.
    watch_ = std::make_unique<Watch>(run_.program());
  }

  // The scenarios' common opening, as the same lines would run it.
  void menu(const Line& l) {
    start(l);
    // These steps run inside `run_` and so do not pass through `post`; the callback hands over the
    // check that `post` would have made.
    run_.toMenu([this] {
      if (checkEach_) report(watch_->check());
    });
  }

  void frame(const Line& l) {
    needProgram();
    // Without a number one frame runs; `frame 0` is valid and runs none.
    int64_t n = l.words.size() > 1 ? integer(l.words[1], 0, INT64_MAX / 2000, "frame count") : 1;
    // `run_.frame()` does the work in the loop condition, and a false from it ends the command
    // early without an error.
    for (int64_t i = 0; i < n && run_.frame(); ++i) {
    }
  }

  void advance(const Line& l) {
    needProgram();
    double ms = decimal(l.words[1], "time");
    // The upper limit keeps the product below within what `llround` can return.
    if (ms < 0 || ms > 1e12) fail("bad time " + l.words[1]);
    // Clock time is kept in whole units, kUnitsPerMs to the millisecond, so a decimal number of
    // milliseconds is rounded to the nearest unit.
    run_.advance(std::llround(ms * kUnitsPerMs));
  }

  void until(const Line& l) {
    needProgram();
    const std::string& cond = l.words[1];
    // Splits at the first `=`, so the value may hold more of them: `a=b=c` waits for `a` to read
    // `b=c`. An empty value is allowed and waits for empty text; an empty name is not.
    size_t eq = cond.find('=');
    if (eq == std::string::npos || eq == 0) fail("until takes NAME=VALUE");
    std::string name = cond.substr(0, eq), value = cond.substr(eq + 1);
    int64_t max = l.words.size() > 2 ? integer(l.words[2], 0, INT64_MAX / 2000, "frame count") : 2000;
    // The test comes before the frame, so a condition that already holds costs no frame, and a MAX
    // of 2 means three tests and two frames. A timeout prints its line and leaves the status at 0,
    // so the scenario goes on.
    for (int64_t n = 0;; ++n) {
      if (valueOf(name) == value) return;
      if (n == max) {
        out_ << "timeout: " << cond << '\n';
        return;
      }
      if (!run_.frame()) return;
    }
  }

  void call(const Line& l) {
    needProgram();
    std::string arg = l.words.size() > 2 ? l.words[2] : "";
    // Called for its check alone: an argument has to read as a decimal, but the routine is handed
    // the text as it was written.
    if (!arg.empty()) decimal(arg, "argument");
    if (!movie().callRoutine(l.words[1], arg)) fail("no routine " + l.words[1]);
  }

  // ---- Input ---------------------------------------------------------------

  void post(unsigned message, uintptr_t wParam = 0, double x = 0, double y = 0, std::string text = {}) {
    run_.post(message, wParam, x, y, std::move(text));
    if (checkEach_) report(watch_->check());
  }

  int keyArg(const Line& l) {
    needProgram();
    // An unknown name is told apart from a key number by `keyCodeByName`, which takes both.
    auto vk = keyCodeByName(l.words[1]);
    if (!vk) fail("unknown key " + l.words[1]);
    return *vk;
  }
  // `keydown K N`: N times over (default 1), as a held key repeats; an ending
  // program stops the rest.
  int64_t repeatArg(const Line& l) { return l.words.size() > 2 ? integer(l.words[2], 1, 1000, "count") : 1; }
  // `key K 2` posts down, up, down, up, while `keydown K 2` posts two downs with no up between.
  // Termination is tested again before the up, because the down may have ended the program.
  void keys(const Line& l, bool down, bool up) {
    int vk = keyArg(l);
    for (int64_t i = repeatArg(l); i > 0 && !program().terminated(); --i) {
      if (down) post(platform::WM_KEYDOWN, vk);
      if (up && !program().terminated()) post(platform::WM_KEYUP, vk);
    }
  }
  void keydown(const Line& l) { keys(l, true, false); }
  void keyup(const Line& l) { keys(l, false, true); }
  void key(const Line& l) { keys(l, true, true); }

  void typeText(const std::string& text) {
    // The whole text is converted before the first message goes out, so text that is not UTF-8
    // types nothing at all.
    auto chars = typedChars(text);
    if (!chars) fail("type takes UTF-8 text");
    // Each character is a key down, the character itself and a key up. For `a` the key code is 65
    // both times and the text in the middle is `a`; a character without a key of its own has code
    // 0.
    for (const TypedChar& c : *chars) {
      post(platform::WM_KEYDOWN, c.vk);
      post(platform::WM_CHAR, 0, 0, 0, c.utf8);
      post(platform::WM_KEYUP, c.vk);
      if (program().terminated()) return;
    }
  }
  void type(const Line& l) {
    needProgram();
    typeText(l.restAfter(0));
  }
  void blank(const Line& l) {
    needProgram();
    int64_t n = l.words.size() > 1 ? integer(l.words[1], 0, 1000, "count") : 1;
    // Goes straight to `typeText`, past `restAfter`, which is where the blanks at either end would
    // be lost.
    typeText(std::string(static_cast<size_t>(n), ' '));
  }

  // A place on the stage in pixels, fractions allowed, and whether the right button is meant
  // instead of the left.
  struct Point {
    double x, y;
    bool right;
  };
  Point pointArg(const Line& l) {
    needProgram();
    Point p{decimal(l.words[1], "x"), decimal(l.words[2], "y"), false};
    if (l.words.size() > 3) {
      // The word can only be `right`; the left button is what you get by leaving it out, and
      // writing `left` is an error.
      if (l.words[3] != "right") fail("unknown button " + l.words[3]);
      p.right = true;
    }
    return p;
  }
  void mousemove(const Line& l) {
    Point p = pointArg(l);
    post(platform::WM_MOUSEMOVE, 0, p.x, p.y);
  }
  // Picks one of four messages from the button and the direction; the position goes with it in
  // stage pixels.
  void button(const Point& p, bool down) {
    unsigned m = p.right ? (down ? platform::WM_RBUTTONDOWN : platform::WM_RBUTTONUP)
                         : (down ? platform::WM_LBUTTONDOWN : platform::WM_LBUTTONUP);
    post(m, 0, p.x, p.y);
  }
  void mousedown(const Line& l) { button(pointArg(l), true); }
  void mouseup(const Line& l) { button(pointArg(l), false); }
  void click(const Line& l) {
    Point p = pointArg(l);
    // The move goes first, so that the pointer is already at the place when the button goes down.
    // Each later step is dropped if the one before ended the program.
    post(platform::WM_MOUSEMOVE, 0, p.x, p.y);
    if (!program().terminated()) button(p, true);
    if (!program().terminated()) button(p, false);
  }

  void close(const Line&) {
    needProgram();
    // Prints no exit line of its own; `feed` does that if the program is terminated once the
    // command returns.
    program().requestClose();
    if (checkEach_) report(watch_->check());
  }

  void focusOut(const Line&) {
    needProgram();
    program().focusLost();
    if (checkEach_) report(watch_->check());
  }

  void signal(const Line&) {
    needProgram();
    program().endNow();
  }

  // ---- Looking -------------------------------------------------------------

  // What `get NAME` prints after the "=".
  std::string valueOf(const std::string& name) {
    // An undotted name is looked up as a movie variable, then as a property of the main timeline.
    // A dotted one is first tried as a variable the movie knows by that full name, then as a path.
    // A name found nowhere gives empty text rather than an error, so `get` prints `NAME=`.
    std::string v;
    // The last dot divides the path from the member: `a.b._x` is `_x` of the clip `a.b`.
    size_t dot = name.rfind('.');
    // A dotted name of the movie's own (a routine's property) before a path.
    if (dot == std::string::npos || movie::Movie::hasVariable(name)) {
      if (movie().getVariable(name, v)) return v;
      if (auto p = property(player().root(), name)) return *p;
      return {};
    }
    // The controller's slot, read as the movie's step table names it.
    if (name == "gameact.onEnterFrame")
      if (std::optional<movie::Step> s = movie().slot()) return movie::Movie::step(*s).name;
    // `gameact.onEnterFrame` also comes here when the slot is empty, and is then read like any
    // other path.
    std::string path = name.substr(0, dot), last = name.substr(dot + 1);
    rt::ClipRef c = findClip(path);
    if (!c) return {};
    // Properties win over variables of the same name on a clip.
    if (auto p = property(c, last)) return *p;
    return c.var(last).toText();
  }

  // Takes a copy because it cuts the path. `_root` or `_level0` alone is the main timeline; as a
  // prefix it is dropped, so `_root.a.b` and `a.b` find the same clip.
  rt::ClipRef findClip(std::string path) {
    for (const char* root : {"_root", "_level0"}) {
      if (path == root) return player().root();
      std::string prefix = std::string(root) + ".";
      if (path.starts_with(prefix)) path.erase(0, prefix.size());
    }
    return player().find(path);
  }

  void get(const Line& l) {
    needProgram();
    out_ << l.words[1] << '=' << valueOf(l.words[1]) << '\n';
  }

  // Only what `get` would then print back: a name that `get` reads from
  // elsewhere (a clip's property, a path) is refused rather than shadowed.
  void set(const Line& l) {
    needProgram();
    const std::string& name = l.words[1];
    std::string ignored, why;
    // The refusals apply only to names the movie does not know as variables. Known variables go
    // straight to `setVariable`, even with a dot in the name.
    if (!movie().getVariable(name, ignored)) {
      if (property(player().root(), name)) fail(name + " is a property of the main timeline, read-only here");
      if (name.find('.') != std::string::npos) fail(name + " is a path; set takes a main-timeline variable");
    }
    // A refusal from the movie comes back as text in `why`, which becomes the error line. The
    // value is everything after the name, blanks inside included.
    if (!movie().setVariable(name, l.restAfter(1), &why)) fail(why);
  }

  void pit(const Line& l) {
    needProgram();
    // Numbers start at 0, and the limits here are what keeps the indexing of `pits` below in
    // range.
    int p = static_cast<int>(integer(l.words[1], 0, movie::kPitCount - 1, "pit"));
    int row = static_cast<int>(integer(l.words[2], 0, movie::kRows - 1, "row"));
    const std::string& cells = l.words[3];
    if (cells.size() != movie::kCols) fail("a row has 12 cells");
    // The whole row is checked before the first cell changes, so a bad character leaves the pit
    // untouched.
    for (char c : cells)
      if (c != '.' && (c < '0' || c > '8')) fail(std::string("bad cell ") + c);
    for (int col = 0; col < movie::kCols; ++col) {
      if (cells[col] == '.') {
        // Removing the clip is not enough. The reference has to be emptied as well, or `cellChar`
        // would see a reference without a clip and show `*` instead of `.`.
        rt::ClipRef& cell = movie().pits[p][row][col];
        cell.remove();
        cell = rt::ClipRef();
      } else {
        // Takes the column before the row, the other way round from the index order of `pits`.
        movie().paintSq(p, cells[col] - '0', col, row);
      }
    }
  }

  // Tells three cases apart: `.` for a cell that holds no reference, `*` for one whose clip no
  // longer exists, and otherwise the second character of the symbol's name, or of the clip's own
  // name if it has no symbol. A name too short for that shows `?`.
  char cellChar(const rt::ClipRef& c) {
    if (c.empty()) return '.';
    const rt::Clip* clip = c.get();
    if (!clip) return '*';
    const std::string& sym = clip->symbol ? clip->symbol->name : clip->name;
    return sym.size() > 1 ? sym[1] : '?';
  }

  void pits(const Line&) {
    needProgram();
    for (int row = 0; row < movie::kRows; ++row) {
      // Pads the row number to two digits, `03` beside `12`, so that the columns line up.
      std::string line = row < 10 ? "0" : "";
      line += std::to_string(row);
      for (int p = 0; p < movie::kPitCount; ++p) {
        line += ' ';
        for (int col = 0; col < movie::kCols; ++col) line += cellChar(movie().pits[p][row][col]);
      }
      out_ << line << '\n';
    }
  }

  // The fields are depth, name, symbol, frame, x, y and visibility, with a blank between. A clip
  // without a symbol leaves its field empty, which shows as two blanks in a row.
  static std::string clipLine(const rt::Clip& c) {
    std::ostringstream s;
    s << c.depth << ' ' << c.name << ' ' << (c.symbol ? c.symbol->name : "") << ' ' << c.frame << ' '
      << rt::formatNumber(c.x) << ' ' << rt::formatNumber(c.y) << ' ' << (c.visible ? 1 : 0);
    return s.str();
  }

  void clips(const Line&) {
    needProgram();
    for (const auto& [depth, ref] : player().root().get()->children) {
      // References whose clip is gone are passed over, as are clips marked `placed`, which were
      // not attached at run time.
      const rt::Clip* c = ref.get();
      if (c && !c->placed) out_ << clipLine(*c) << '\n';
    }
  }

  void clip(const Line& l) {
    needProgram();
    rt::ClipRef c = findClip(l.words[1]);
    if (c)
      out_ << clipLine(*c.get()) << '\n';
    else
      out_ << l.words[1] << " none\n";
  }

  void hostStrings(const Line&) {
    needProgram();
    const host::HostStrings& h = host::Inside(program()).form;
    out_ << "ScoreFilePath=" << h.ScoreFilePath << '\n'
         << "TopNamesText=" << hostText(h.TopNamesText) << '\n'
         << "TopScoresText=" << hostText(h.TopScoresText) << '\n'
         << "ScoreText=" << hostText(h.ScoreText) << '\n';
  }

  void file(const Line&) {
    // Allowed before `start`, to look at a file that is there beforehand; the folder then has to
    // be settled first.
    if (!run_.started()) needFolder();
    std::string path = run_.scoreFilePath();
    // With an error code the test does not throw: a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      out_ << "file missing\n";
      return;
    }
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, and is an error
    // here, unlike a missing one.
    if (!f && !f.eof()) fail("cannot read " + path);
    host::HostStrings h;
    // Two bytes make a code unit, low byte first: 0x41 0x00 is 0x0041. The casts to unsigned char
    // stop bytes from 0x80 up being sign-extended into the high half. A last odd byte has no
    // partner and is left out of the text, though the printed size counts it.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      h.ScoreText += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // Works on a local HostStrings, so the strings of a running program are not touched.
    h.ScrambleScoreText();
    out_ << "file " << bytes.size() << '\n' << escapeUnits(h.ScoreText) << '\n';
  }

  void time(const Line&) {
    // Before `start` there is no player to ask, so the platform's clock is read and rounded down
    // to whole milliseconds.
    double t = run_.started() ? player().getTimer() : std::floor(platform().clock.nowMs());
    out_ << "time=" << rt::formatNumber(t) << '\n';
  }

  void shot(const Line& l) {
    needProgram();
    // One renderer for the run: its pictures are drawn once, and an unchanged
    // stage keeps the image it has.
    if (!renderer_) renderer_ = std::make_unique<render::Renderer>();
    renderer_->render(player());
    std::string path = l.restAfter(0);
    if (!renderer_->writePng(path)) fail("cannot write " + path);
  }

  // The window's image at another density, drawn at that density as the
  // window draws it (the spare column included).
  void shotAt(const Line& l) {
    needProgram();
    double scale = decimal(l.words[1], "scale");
    // Written as a negated range so that a value that is not a number would be refused too.
    if (!(scale >= 0.25 && scale <= 16)) fail("the scale must be from 0.25 to 16");
    // The map is keyed by the number, so `2` and `2.0` share a renderer. A new key starts out null
    // and is filled on the next line.
    auto& r = scaledRenderers_[scale];
    if (!r) r = std::make_unique<render::Renderer>(scale);
    // Above scale 2 a frame with pictures not drawn yet is put off: draw them
    // and the frame, as the window's next pauses and frame do.
    if (!r->render(player())) {
      // Each call draws more of the missing pictures and returns true while there is more to do,
      // so the loop ends when they are all ready and the second render can draw the frame.
      while (r->prepare(50)) {
      }
      r->render(player());
    }
    std::string path = l.restAfter(1);
    if (!r->writePng(path)) fail("cannot write " + path);
  }

  void echo(const Line& l) { out_ << l.restAfter(0) << '\n'; }

  // Broken invariants, one line each. A state that stays broken would print
  // the same lines every frame, so printing stops after a while.
  void report(const std::vector<std::string>& broken) {
    // Counted over the whole run, not per frame or per command. The 200th line is printed and
    // followed by the notice; from the 201st on the count grows but nothing is printed, and the
    // equality test keeps the notice to one.
    constexpr int64_t kMaxPrinted = 200;
    for (const std::string& b : broken) {
      if (++violations_ <= kMaxPrinted) out_ << "! invariant: " << b << '\n';
      if (violations_ == kMaxPrinted) out_ << "! invariant: further violations are not printed\n";
    }
  }

  void check(const Line&) {
    needProgram();
    // Prints its findings directly instead of through `report`, so an explicit `check` still
    // answers in full after the limit there has been reached, and does not add to that count.
    std::vector<std::string> broken = watch_->check();
    if (broken.empty()) out_ << "check ok\n";
    for (const std::string& b : broken) out_ << "! invariant: " << b << '\n';
  }

  void checkEach(const Line& l) {
    // Needs no program: set before `start`, it takes effect once frames and inputs come.
    if (l.words[1] != "on" && l.words[1] != "off") fail("checkeach takes on or off");
    checkEach_ = l.words[1] == "on";
  }

  void fonts(const Line&) {
    // Runs before the families are read. The command needs no program, and a role without a family
    // prints `none`.
    assets::checkFonts();
    for (auto [role, name] :
         {std::pair{rt::FontRole::Display, "display"}, std::pair{rt::FontRole::Table, "table"},
          std::pair{rt::FontRole::Sans, "sans"}}) {
      std::string family = assets::fontFamilyInUse(role);
      out_ << "font " << name << ' ' << (family.empty() ? "none" : family) << '\n';
    }
  }

  void clock(const Line&) {
    // Unlike `time`, this shows the fraction of a millisecond, so the position on the frame grid
    // can be read.
    out_ << "clock frame=" << platform().clock.frame() << " ms=" << rt::formatNumber(platform().clock.nowMs())
         << '\n';
  }

  // The two buffers are declared ahead of the streams built on them: members are made in this
  // order and destroyed in reverse, so a stream does not outlive its buffer.
  ControlEscaper outBuf_;
  ControlEscaper errBuf_;
  std::ostream out_;
  std::ostream err_;
  // A copy, so the caller's options need not outlive the call. The sound device it points to is
  // still the caller's.
  RunOptions options_;
  int lineNumber_ = 0;
  int status_ = 0;
  // Set by an error or by the program's exit and not cleared again.
  bool over_ = false;
  bool checkEach_ = false;
  int64_t violations_ = 0;
  HeadlessProgram run_;
  std::unique_ptr<Watch> watch_;  // goes before the program it watches
  // Made by the first `shot`, so a run without pictures does not pay for a renderer.
  std::unique_ptr<render::Renderer> renderer_;
  std::map<double, std::unique_ptr<render::Renderer>> scaledRenderers_;
};

// Keeps the order of the table and takes the rows of one kind: the contract's for false, the
// extensions for true.
std::string commandList(bool extensions) {
  std::string out;
  for (const CommandDef& c : Runner::commands()) {
    if (((c.flags & kExtension) != 0) != extensions) continue;
    std::string usage = std::string(c.name) + (*c.words ? " " : "") + c.words;
    // Pads the usage to 28 columns so that the help texts start in line. `seed N` has 6 characters
    // and gets 22 blanks; a usage longer than 26 pushes its help to the right but still has two
    // blanks before it.
    usage.resize(std::max<size_t>(usage.size() + 2, 28), ' ');
    out += usage + c.help + '\n';
  }
  return out;
}

int runScenario(std::istream& in, std::ostream& out, std::ostream& err, const RunOptions& options) {
  // One runner for each scenario, so line count, status and program start afresh on every call.
  Runner r(out, err, options);
  return r.run(in);
}

Session::Session(std::ostream& out, std::ostream& err, const RunOptions& options)
    : runner_(std::make_unique<Runner>(out, err, options)) {}
// Defined here because the header only declares Runner, and destroying the unique_ptr needs the
// complete type.
Session::~Session() = default;
bool Session::feed(std::string_view line) { return runner_->feed(line); }
int Session::status() const { return runner_->status(); }
host::Program* Session::program() { return runner_->startedProgram(); }
int64_t Session::frames() const { return runner_->frames(); }

}  // namespace driver

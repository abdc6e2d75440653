#pragma once
// The scenario driver: runs the whole program on the headless platform from a
// scenario, one command a line, and prints what the scenario asks to see and
// what the program does. The commands are listed in driver/Runner.cpp's table
// and in docs/driver.md.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class Program;
}
namespace platform {
class SoundDevice;
}

namespace driver {

// Limits for runs of input nobody wrote by hand (fuzzing, soaking).
struct RunOptions {
  // Frames the whole run may take; a command that would run one more fails
  // with an error line. 0: no limit.
  int64_t frameBudget = 0;
  // Refuses the commands that name a path of their own (`dir`, `shot`), so
  // the run touches no file but those of its own temporary folder.
  bool confined = false;
  // Starts as if the scenario began with `checkeach on`.
  bool checkEach = false;
  // Plays the program's sounds on this device instead of writing them as
  // event lines, and waits before each frame for the device to reach the
  // frame's time (in ms): for recording what a run sounds like.
  platform::SoundDevice* sound = nullptr;
  std::function<void(double ms)> beforeFrame;
};

// The commands, one a line: the name and the words it takes, then what it
// does; those of the driver's contract, or the extensions. The usage prints
// them and docs/driver.md lists them.
std::string commandList(bool extensions);

// Runs a scenario to its end, to an error or to the program's exit. Returns
// the exit status: 0, or 2 after an error line.
int runScenario(std::istream& in, std::ostream& out, std::ostream& err, const RunOptions& options = {});

class Runner;

// A run fed one line at a time, for a generator that picks each next line
// from what the program shows. Prints exactly what runScenario prints.
class Session {
 public:
  Session(std::ostream& out, std::ostream& err, const RunOptions& options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one line; false once the run is over (an error line or the exit).
  bool feed(std::string_view line);
  // 0, or 2 after an error line.
  int status() const;
  // The program once `start` has run, for reading its state; else null.
  host::Program* program();
  // Frames run so far.
  int64_t frames() const;

 private:
  std::unique_ptr<Runner> runner_;
};

// Passes text on to another stream buffer with every control character
// written as \uXXXX, the way `file` writes code units: C0 but the line break,
// DEL, C1, and the line and paragraph separators. A crafted name then reaches
// a terminal as text, never as an escape sequence.
class ControlEscaper : public std::streambuf {
 public:
  explicit ControlEscaper(std::streambuf* to) : to_(to) {}
  ~ControlEscaper() override;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void escape(unsigned code);
  void release();  // the bytes held while a sequence might still be a control
  std::streambuf* to_;
  std::string held_;
};

// One command of a scenario, split into words.
struct Line {
  int number = 0;
  std::vector<std::string> words;  // words[0] is the command
  // The text after word i and its blanks, to the end of the command: the
  // free text of `type`, `set` and `echo`.
  std::string restAfter(size_t i) const;

  std::string text;              // the line without comment and trailing blanks
  std::vector<size_t> wordEnds;  // offset in `text` after each word
};

// Splits a line; nullopt when it holds no command (blank or comment). A `#`
// at the start of a word starts a comment; inside a word it is a character.
std::optional<Line> splitLine(std::string_view raw, int number);

// A key by its name (left right up down space enter esc tab f1, a-z, 0-9,
// kp0-kp9) or as a virtual-key number.
std::optional<int> keyCodeByName(std::string_view name);

// One typed character: its UTF-8 bytes and the key it comes from (letters
// their capital, digits 48-57, space 32, anything else 0).
struct TypedChar {
  std::string utf8;
  int vk = 0;
};
// Splits UTF-8 text into characters; nullopt for text that is not UTF-8.
std::optional<std::vector<TypedChar>> typedChars(std::string_view text);

// Whole numbers and decimals as scenario arguments take them.
std::optional<int64_t> parseInt(std::string_view s);
std::optional<double> parseDecimal(std::string_view s);

// A score file's plain text for `file`: printable ASCII as it is, any other
// code unit as \uXXXX.
std::string escapeUnits(std::u16string_view text);

}  // namespace driver

#pragma once
// bipit.conf: what the player chose, kept from one run to the next in
// $XDG_CONFIG_HOME/bipit/ (by default ~/.config/bipit/), a GLib key file.
//
//   [window]
//   scale=1.5        absent: the desktop's own density
//   fullscreen=false
//   resizable=false  true: the window takes any size, maximise included
//   [game]
//   pause-on-focus-loss=true
//   language=de      absent: the desktop's (i18n/Language.h)
//   [sound]
//   music=100        levels of 0 to 100, through the mixer
//   effects=100
//   [keys]           the player's own keys (platform/sdl/KeyMap.h)
//   Up=W
//   Left=A;Keypad 4
//
// To keep something new, add its field below and its line to the table of
// keys in Preferences.cpp (kFields). A save changes only the lines of the
// keys the game changed; every other line, comment and hand edit stays.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Preferences {
  std::optional<double> scale;  // window pixels per stage pixel; unset: the desktop's
  bool fullscreen = false;
  bool pauseOnFocusLoss = true;
  std::string language;   // a gettext language list; empty: the desktop's
  int musicVolume = 100;  // 0 to 100
  int effectsVolume = 100;
  // The [keys] lines in the file's order: a game key and the keys for it.
  // The game never writes them; a save keeps them as they are.
  std::vector<std::pair<std::string, std::vector<std::string>>> keys;
  bool resizable = false;  // [window]: the window dragged to any size, maximised
};

// The scales a window can be given: quarter steps in this range.
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 16;
// The nearest quarter step, or nothing for a value no scale can be.
std::optional<double> scaleStep(double f);

class PreferencesFile {
 public:
  explicit PreferencesFile(std::string path = defaultPath());
  ~PreferencesFile();
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;

  // $XDG_CONFIG_HOME/bipit/bipit.conf.
  static std::string defaultPath();
  const std::string& path() const { return path_; }

  // What the file holds. A missing file gives the defaults silently. The
  // file is read only when it is a regular file (or a link to one) of at
  // most kMostBytes, and reading never waits (a FIFO). A plain file that
  // does not parse is set aside under a name no earlier file has
  // (bipit.conf.broken, then .broken.2 ...); anything else that cannot be
  // read is left alone. Either way the defaults are used, with a line on
  // standard error that quotes nothing of the file. A value that does not
  // fit gives the nearest allowed one (or its default), with a line.
  Preferences load();
  // Keeps what in `p` differs from what was loaded (or last saved): under a
  // lock on the folder the file is read again and only those keys' lines are
  // changed, then the whole is replaced atomically (a new file renamed over
  // the old), making the folder (0700) as needed. A link is kept: the save
  // goes to its target when that is a regular file of the player's, and is
  // refused otherwise. Failures are reported in a line on standard error;
  // the game goes on without them.
  bool save(const Preferences& p);

  // The [game] language as the file holds it, read before anything else so
  // that --help and the settings' own messages speak it too: read as
  // carefully as load() but quietly, setting nothing aside; empty when the
  // file or the key is not there or the file cannot be read.
  std::string language() const;

  // Files larger than this are no settings file.
  static constexpr size_t kMostBytes = 64 * 1024;

 private:
  std::string path_;
  Preferences kept_;  // as the file holds it, for telling what the game changed
};

// The levels the mixer gets: --volume for both where given, else the file's.
struct Levels {
  int music = 100;
  int effects = 100;
};
Levels soundLevels(const Preferences& stored, std::optional<int> volume);

}  // namespace app

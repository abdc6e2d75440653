#pragma once
// bipit.conf: what the player chose, kept from one run to the next in
// $XDG_CONFIG_HOME/bipit/ (by default ~/.config/bipit/), a GLib key file.
//
//   [window]
//   scale=1.5        absent: the desktop's own density
//   fullscreen=false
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
// To keep something new, add its field below and one line each to load and
// save in Preferences.cpp. Keys this version does not know, and comments,
// survive a save.

#include <memory>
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

  // What the file holds. A missing file gives the defaults; a file that does
  // not parse is set aside as bipit.conf.broken, with a line on standard
  // error, and gives the defaults; a value that does not fit gives its
  // default, with a line.
  Preferences load();
  // Writes `p` atomically (a new file renamed over the old), making the
  // folder as needed. Failures are reported in a line on standard error; the
  // game goes on without them.
  bool save(const Preferences& p);

 private:
  struct Keys;
  std::string path_;
  std::unique_ptr<Keys> keys_;  // as read, so that a save keeps the rest
};

}  // namespace app

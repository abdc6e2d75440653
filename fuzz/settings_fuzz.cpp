// Any bytes as bipit.conf, on a real file, loaded as the game loads it and
// then saved after a change, as a zoom or F11 saves it. What must hold:
// - the load ends with values the game can use: no scale or a quarter step
//   from 0.5 to 16, levels of 0 to 100, key lines the key map takes or
//   refuses line by line;
// - a file that loads keeps every byte through a save that changes nothing;
// - a save of changed values either is refused, leaving the file as it was,
//   or leaves a file that loads again with exactly the changed values, every
//   other value and every [keys] line as before;
// - a file that does not load is set aside whole or left alone, never
//   changed, and nothing but bipit.conf and what it was set aside as is left;
// - the language read quietly before the load changes nothing and is the
//   one the load gives;
// - whatever is said about the file is plain text: no control character but
//   the line ends, no byte that is not UTF-8.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/Preferences.h"
#include "platform/TextEscape.h"
#include "platform/headless/TempFolder.h"
#include "platform/sdl/KeyMap.h"

namespace {

namespace fs = std::filesystem;
using app::Preferences;
using app::PreferencesFile;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "settings_fuzz: %s\n", what);
  std::abort();
}

std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the settings and the key map say while the input runs: kept aside
// (the fuzzer's own report still reaches the terminal) and then looked at.
std::FILE* said() {
  static std::FILE* f = std::tmpfile();
  return f;
}

void requireUsable(const Preferences& p) {
  if (p.scale) {
    require(*p.scale >= app::kMinScale && *p.scale <= app::kMaxScale, "a scale out of range");
    require(std::floor(*p.scale * 4) == *p.scale * 4, "a scale off the quarter steps");
  }
  for (int level : {p.musicVolume, p.effectsVolume})
    require(level >= 0 && level <= 100, "a level out of range");
  platform::sdl::KeyMap::fromLines(p.keys, said());
}

struct Quiet {
  int saved = ::dup(2);
  Quiet() {
    std::fflush(said());
    ::dup2(::fileno(said()), 2);
  }
  ~Quiet() {
    ::dup2(saved, 2);
    ::close(saved);
  }
};

// Everything said since the last look is text as a terminal should get it.
void requirePlainText() {
  std::FILE* f = said();
  std::fflush(f);
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  require(platform::escapeControls(text, true) == text,
          "a message holds a control character or broken bytes");
  std::rewind(f);
  require(::ftruncate(::fileno(f), 0) == 0, "the messages cannot be cleared");
}

bool sameValues(const Preferences& a, const Preferences& b) {
  return a.scale == b.scale && a.fullscreen == b.fullscreen && a.pauseOnFocusLoss == b.pauseOnFocusLoss &&
         a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume && a.keys == b.keys;
}

// Another value of each setting, picked by the input's first byte.
Preferences changed(const Preferences& p, unsigned char pick) {
  Preferences c = p;
  if (pick & 1) c.scale = c.scale ? std::nullopt : std::optional<double>(1.75);
  if (pick & 2) c.fullscreen = !c.fullscreen;
  if (pick & 4) c.pauseOnFocusLoss = !c.pauseOnFocusLoss;
  if (pick & 8) c.musicVolume = (c.musicVolume + 37) % 101;
  if (pick & 16) c.effectsVolume = (c.effectsVolume + 59) % 101;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::headless::TempFolder folder("bipit-settings-fuzz");
  const std::string dir = folder.str() + "/bipit", conf = dir + "/bipit.conf";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(conf, std::ios::binary) << text;

  PreferencesFile file(conf);
  std::optional<Quiet> quiet(std::in_place);
  // The language is read first, quietly, as the start reads it.
  const std::string language = file.language();
  require(get(conf) == text, "reading the language changed the file");
  const Preferences loaded = file.load();
  requireUsable(loaded);
  quiet.reset();
  requirePlainText();
  if (!fs::exists(conf)) {
    // Set aside: whole, under its own name, and nothing else made.
    require(get(conf + ".broken") == text, "the file set aside is not the file");
    require(std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 1,
            "another file appeared");
    return 0;
  }
  require(get(conf) == text, "the load changed the file");
  require(language == loaded.language, "the language read first is not the one loaded");

  quiet.emplace();
  const bool same = file.save(loaded);
  quiet.reset();
  requirePlainText();
  require(same, "a save of what was loaded was refused");
  require(get(conf) == text, "a save that changes nothing changed the file");
  const Preferences want = changed(loaded, size ? data[0] : 0);
  quiet.emplace();
  const bool saved = file.save(want);
  quiet.reset();
  requirePlainText();
  if (!saved) {
    require(get(conf) == text, "a refused save changed the file");
    return 0;
  }
  PreferencesFile again(conf);
  quiet.emplace();
  const Preferences reread = again.load();
  quiet.reset();
  requirePlainText();
  require(sameValues(reread, want), "the saved file does not load as saved");
  require(std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 1,
          "a temporary file stayed");
  return 0;
}

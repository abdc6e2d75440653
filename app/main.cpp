// Bipit: the game in its window.

#include <glib/gi18n.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/CommandLine.h"
#include "app/Preferences.h"
#include "app/SdlApp.h"
#include "app/StartTimes.h"
#include "config/Settings.h"
#include "host/Program.h"
#include "i18n/Language.h"
#include "platform/VirtualKeys.h"
#include "platform/posix/Places.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/Signals.h"
#include "platform/sdl/KeyMap.h"
#include "render/Text.h"

int main(int argc, char** argv) {
  app::startTimes::mark("main");
  const std::string argv0 = argc > 0 ? argv[0] : "";
  app::PreferencesFile prefsFile;
  app::ParseResult parsed;
  {
    // Where the table is, for --help; nothing is made yet.
    platform::PosixFileSystem files(argv0);
    i18n::setUpLanguage(prefsFile.language(), files.programPath());
    const std::string topTen = platform::chooseScoreFolder(files.programPath(), platform::userDataFolder()) +
                               platform::kScoreFileName;
    parsed = app::parseCommandLine(argc, argv, topTen, prefsFile.path());
    if (parsed.exitStatus) return *parsed.exitStatus;
  }
  // Before any window: without a font every text would be an empty box.
  if (!render::canDrawText()) {
    std::fprintf(stderr, "bipit: %s\n",
                 _("no usable font: no installed font shows Latin letters and digits; "
                   "install one (for instance the Debian package fonts-dejavu-core)"));
    return 1;
  }
  app::startTimes::mark("fonts checked");
  const app::Preferences stored = prefsFile.load();
  platform::catchEndSignals();
  try {
    // The window's class ties the window to the desktop entry (StartupWMClass).
    // SDL 2 reads it from the environment while it starts and only then; a
    // class the user chose stays, and ours is not passed on to the browser.
    constexpr const char* kClassVariables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    bool ownClass = true;
    for (const char* name : kClassVariables) ownClass = ownClass && !std::getenv(name);
    if (ownClass)
      for (const char* name : kClassVariables) setenv(name, settings::kWindowClass, 1);
    app::SdlApp app(argv0, prefsFile, stored, parsed.options);
    if (ownClass)
      for (const char* name : kClassVariables) unsetenv(name);

    // The player's own keys.
    const platform::sdl::KeyMap keys = platform::sdl::KeyMap::fromLines(stored.keys);
    app.setKeyMap(keys);

    host::Program program(app.services());
    program.fileErrorObserver = [](const std::string& line) {
      std::fprintf(stderr, "bipit: %s\n", line.c_str());
    };
    program.start();
    auto words = [&](std::initializer_list<int> gameKeys) {
      std::string w = keys.keysFor(gameKeys);
      return w.empty() ? std::string("no key") : w;
    };
    program.setControlKeys(words({vk::Left}), words({vk::Right}), words({vk::Up}),
                           words({vk::Down, vk::Space}));
    app.run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bipit: %s\n", e.what());
    return 1;
  }
  if (int sig = platform::endSignal()) platform::endAsSignal(sig);
  return 0;
}

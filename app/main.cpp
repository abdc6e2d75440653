// Bipit: the game in its window.

#include <cstdio>
#include <exception>

#include "app/CommandLine.h"
#include "app/Preferences.h"
#include "host/Program.h"
#include "platform/posix/Places.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/SdlApp.h"

int main(int argc, char** argv) {
  const std::string argv0 = argc > 0 ? argv[0] : "";
  app::PreferencesFile settings;
  {
    // Where the table is, for --help; nothing is made yet.
    platform::PosixFileSystem files(argv0);
    const std::string topTen = platform::chooseScoreFolder(files.programPath(), platform::userDataFolder()) +
                               platform::kScoreFileName;
    app::ParseResult parsed = app::parseCommandLine(argc, argv, topTen, settings.path());
    if (parsed.exitStatus) return *parsed.exitStatus;
  }
  try {
    platform::sdl::SdlApp app(argv0);
    host::Program program(app.services());
    program.start();
    app.run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bipit: %s\n", e.what());
    return 1;
  }
  return 0;
}

#pragma once
// The command line, parsed by GLib's GOptionContext. What it gives wins over
// bipit.conf for the run it starts. To take a new option, add its field here
// and its entry in the table of CommandLine.cpp.

#include <cstdio>
#include <optional>
#include <string>

namespace app {

struct CommandLine {
  std::optional<double> scale;     // --scale=F
  std::optional<bool> fullscreen;  // --fullscreen (true), --window (false)
  std::optional<int> volume;       // --volume=N: music and effects at N of 100
};

struct ParseResult {
  CommandLine options;
  // Set when the program ends here: 0 after --help or --version, 2 for a
  // command line it does not take (the usage then went to standard error).
  std::optional<int> exitStatus;
};

// `topTenPath` and `settingsPath` are named in --help. Writes the help and
// the version to `out`, complaints and the usage to `err`.
ParseResult parseCommandLine(int argc, char** argv, const std::string& topTenPath,
                             const std::string& settingsPath, std::FILE* out = stdout,
                             std::FILE* err = stderr);

}  // namespace app

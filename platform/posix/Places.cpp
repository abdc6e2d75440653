#include "platform/posix/Places.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace platform {

namespace {

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string p = real;
  std::free(real);
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? p : std::string();
}

}  // namespace

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : g_get_home_dir();
}

std::string xdgFolder(const char* variable, const char* underHome) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return v;
  // A relative value is to be ignored, as the XDG rules say.
  return homeFolder() + "/" + underHome;
}

std::string userDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share") + "/bipit/"; }

std::string chooseScoreFolder(const std::string& programPath, const std::string& dataFolder) {
  if (programPath.empty() || programPath.front() != '/') return dataFolder;
  std::string folder = folderOf(programPath);  // not const: returned, it moves
  const std::string file = folder + kScoreFileName;
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return folder;
  // A table there that may be written is written in place.
  if (::access(file.c_str(), R_OK | W_OK) == 0) return folder;
  return dataFolder;
}

std::string programFromArgv0(const std::string& argv0) {
  if (argv0.empty()) return {};
  if (argv0.find('/') != std::string::npos) return resolved(argv0);
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    start = end + 1;
    // An empty entry means the current folder; that is no accident here, the
    // shell found the program there too.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + argv0;
    if (::access(candidate.c_str(), X_OK) == 0) {
      std::string p = resolved(candidate);
      if (!p.empty()) return p;
    }
  }
  return {};
}

}  // namespace platform

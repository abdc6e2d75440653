#include "platform/posix/Places.h"

#include <pwd.h>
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
  if (home && home[0] == '/') return home;
  // An empty or relative HOME would put the files at / or under the working
  // folder: the account's own home instead. (GLib's answer is HOME itself.)
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "/";
}

std::string xdgFolder(const char* variable, const char* underHome) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return v;
  // A relative value is to be ignored, as the XDG rules say.
  return homeFolder() + "/" + underHome;
}

std::string userDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share") + "/bipit/"; }

bool isSystemInstall(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return true;
  if (st.st_uid != ::geteuid()) return true;
  // Root owns its own build trees and copies as well; the system's programs
  // are told from them by where they lie.
  if (st.st_uid != 0) return false;
  for (const char* prefix : {"/usr/", "/opt/", "/bin/", "/sbin/", "/lib/", "/lib64/"})
    if (folder.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string chooseScoreFolder(const std::string& programPath, const std::string& dataFolder) {
  if (programPath.empty() || programPath.front() != '/') return dataFolder;
  std::string folder = folderOf(programPath);  // not const: returned, it moves
  if (isSystemInstall(folder)) return dataFolder;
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

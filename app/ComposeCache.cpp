/*
 * Points XCOMPOSECACHE at a folder of the game's own for the length of one scope, unless the
 * user's own cache setting or folder is found first.
 */
#include "app/ComposeCache.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/posix/Places.h"

namespace app {

std::string ownComposeCache() {
  const char* given = std::getenv("XCOMPOSECACHE");
  if (given && given[0] != '\0') return {};
  const std::string homeCache = platform::homeFolder() + "/.compose-cache";
  struct stat st;
  // stat follows links, so a link to a directory counts as the user's cache; a plain file does
  // not.
  if (::stat(homeCache.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  std::string folder = platform::xdgFolder("XDG_CACHE_HOME", ".cache") + "/bipit/compose";
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return {};
  return folder;
}

ComposeCacheWhileOpening::ComposeCacheWhileOpening() {
  const std::string folder = ownComposeCache();
  set_ = !folder.empty() && setenv("XCOMPOSECACHE", folder.c_str(), 1) == 0;
}

ComposeCacheWhileOpening::~ComposeCacheWhileOpening() {
  if (set_) unsetenv("XCOMPOSECACHE");
}

}  // namespace app

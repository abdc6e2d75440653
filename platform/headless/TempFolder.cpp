/*
 * Makes a uniquely named folder with mkdtemp and, on destruction, restores the owner's rights
 * throughout it before deleting the tree.
 */
#include "platform/headless/TempFolder.h"

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <system_error>

namespace platform::headless {

namespace fs = std::filesystem;

namespace {

// Rights are added before the listing, as an unreadable folder cannot be walked; symlink_status
// keeps the descent from following links out of the tree.
void openUp(const fs::path& dir) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.symlink_status(ec).type() == fs::file_type::directory) openUp(e.path());
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "cannot make a folder " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  openUp(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace platform::headless

#pragma once
// A folder of its own under the system's temporary folder, for a run over
// real files: made at once, and removed with all it holds when it goes.

#include <filesystem>
#include <string>

namespace platform::headless {

class TempFolder {
 public:
  // Named PREFIX-XXXXXX; throws std::system_error when it cannot be made.
  explicit TempFolder(const std::string& prefix = "bipit");
  // Opens up what inside was made unreadable or unwritable, so that all of it goes.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::headless

// The compose cache folder the game names while the display opens: its own
// under the user's cache folder, unless the player has a cache of their own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/ComposeCache.h"
#include "platform/headless/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The variables the choice reads, kept and given back.
class ComposeCache : public ::testing::Test {
 protected:
  // Each value is copied into a string before anything is changed, because setenv may invalidate
  // the pointer getenv returned.
  void SetUp() override {
    for (auto& [name, value] : saved)
      if (const char* v = std::getenv(name)) value = v;
    // HOME moves to the temporary folder, so the code under test makes its folders there and not
    // in the real home.
    setenv("HOME", dir.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XCOMPOSECACHE");
  }
  void TearDown() override {
    // A variable that was not set is removed again, not set to an empty string, which getenv would
    // report as present.
    for (auto& [name, value] : saved)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
  }

  // Declared before dir, since members are initialised in this order and dir is read from it.
  platform::headless::TempFolder folder{"bipit-compose"};
  const std::string dir = folder.str();
  std::pair<const char*, std::optional<std::string>> saved[3] = {
      {"HOME", {}}, {"XDG_CACHE_HOME", {}}, {"XCOMPOSECACHE", {}}};
};

}  // namespace

TEST_F(ComposeCache, TheGamesOwnFolderUnlessThePlayerHasOne) {
  struct Case {
    const char* what;
    const char* xcomposecache;  // null: unset
    const char* xdgCacheHome;   // under the home folder; null: unset
    const char* homeCache;      // what stands at ~/.compose-cache: "folder", "file" or null
    const char* expected;       // under the home folder; empty: none
  };
  const Case cases[] = {
      {"nothing of the player's", nullptr, nullptr, nullptr, "/.cache/bipit/compose"},
      {"the XDG cache folder", nullptr, "/xdg", nullptr, "/xdg/bipit/compose"},
      {"XCOMPOSECACHE set", "/elsewhere", nullptr, nullptr, ""},
      {"XCOMPOSECACHE empty, as libX11 takes unset", "", nullptr, nullptr, "/.cache/bipit/compose"},
      {"~/.compose-cache", nullptr, nullptr, "folder", ""},
      // libX11 keeps no cache in a plain file, so the game's own is still named.
      {"a plain file at ~/.compose-cache", nullptr, nullptr, "file", "/.cache/bipit/compose"},
      {"a cache folder that cannot be made", nullptr, "/file", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::ofstream(dir + "/file") << "not a folder";
    if (c.xcomposecache)
      setenv("XCOMPOSECACHE", c.xcomposecache, 1);
    else
      unsetenv("XCOMPOSECACHE");
    if (c.xdgCacheHome)
      setenv("XDG_CACHE_HOME", (dir + c.xdgCacheHome).c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    if (c.homeCache && std::string(c.homeCache) == "folder") fs::create_directory(dir + "/.compose-cache");
    if (c.homeCache && std::string(c.homeCache) == "file") std::ofstream(dir + "/.compose-cache") << "x";

    const std::string got = app::ownComposeCache();
    if (*c.expected == '\0') {
      EXPECT_EQ(got, "");
      EXPECT_FALSE(fs::exists(dir + "/.cache")) << "nothing made";
      continue;
    }
    EXPECT_EQ(got, dir + c.expected);
    struct stat st {};
    ASSERT_EQ(::stat(got.c_str(), &st), 0) << "the folder is made: libX11 writes only into one that exists";
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's own";
    EXPECT_EQ(app::ownComposeCache(), got) << "the same folder the next time";
  }
}

TEST_F(ComposeCache, NamedOnlyWhileTheDisplayOpens) {
  {
    // The inner braces end the object's life before the next getenv, so its destructor is what has
    // to take the name away again.
    app::ComposeCacheWhileOpening opening;
    const char* v = std::getenv("XCOMPOSECACHE");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v), dir + "/.cache/bipit/compose");
  }
  EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr) << "nothing the game starts inherits it";

  // With a value already set, the object has to leave it alone both when made and when destroyed;
  // one look afterwards covers both.
  setenv("XCOMPOSECACHE", "/players/own", 1);
  { app::ComposeCacheWhileOpening opening; }
  const char* v = std::getenv("XCOMPOSECACHE");
  ASSERT_NE(v, nullptr) << "the player's own stays";
  EXPECT_EQ(std::string(v), "/players/own");
}

// The settings file bipit.conf and the command line, on real files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Preferences.h"
#include "platform/headless/TempFolder.h"

namespace fs = std::filesystem;
using app::Preferences;
using app::PreferencesFile;

namespace {

// Runs the real reader and writer of the settings, and the command line parser, and compares what
// they return, print and leave on disk. Each settings test gets its own temporary folder, where
// put lays down raw bytes, load reads them through a new PreferencesFile while catching its
// messages, and get shows what a save wrote. The settings path starts out two folders below
// anything that exists, so a test that skips put also covers a first run. The command line tests
// go through parse, which hands the parser fixed paths and collects its output in memory.
class SettingsFile : public ::testing::Test {
 protected:
  // Overwrites any earlier text, so a loop can call it once per case. The folders come first
  // because ofstream makes none, and the unnamed stream closes at the end of its statement, so the
  // bytes are on disk before a load follows. Binary mode matters for cases such as \xff\xfe.
  void put(const std::string& text) const {
    fs::create_directories(fs::path(conf).parent_path());
    std::ofstream(conf, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as "", so comparing with a text that is not empty also
  // proves that the file is there.
  static std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Loads the file with standard error captured.
  Preferences load(std::string& err) const {
    // A new object for each load stands for a new run of the program: what comes back can only
    // have come from the file.
    PreferencesFile f(conf);
    // GoogleTest allows one capture of standard error at a time, so a test must end its own before
    // it calls load. The caller's err is replaced, not added to.
    testing::internal::CaptureStderr();
    Preferences p = f.load();
    err = testing::internal::GetCapturedStderr();
    return p;
  }

  // Members are built in the order they are declared: the folder must exist before dir takes its
  // path, and conf is built from dir.
  platform::headless::TempFolder folder{"bipit-conf"};
  std::string dir = folder.str(), conf = dir + "/config/bipit/bipit.conf";
};

// Joins the fields into one text, so a mismatch shows them all at once. An unset scale reads
// "desktop" and a set one such as 1.25 reads "1.250000", which keeps "not set" apart from 1. The
// keys and resizable are not in it, so their tests compare them directly.
std::string describe(const Preferences& p) {
  return "scale=" + (p.scale ? std::to_string(*p.scale) : std::string("desktop")) +
         " fullscreen=" + std::to_string(p.fullscreen) + " pause=" + std::to_string(p.pauseOnFocusLoss) +
         " music=" + std::to_string(p.musicVolume) + " effects=" + std::to_string(p.effectsVolume);
}

}  // namespace

TEST_F(SettingsFile, MissingGivesTheDefaultsSilentlyAndMakesNothing) {
  std::string err;
  Preferences p = load(err);
  EXPECT_EQ(describe(p), describe(Preferences{}));
  // Comparing with Preferences{} alone would still pass if a default changed, so these three are
  // pinned by value.
  EXPECT_FALSE(p.scale);
  EXPECT_FALSE(p.fullscreen);
  EXPECT_TRUE(p.pauseOnFocusLoss);
  EXPECT_EQ(err, "");
  // Loading must leave the disk as it was; folders are made by a save.
  EXPECT_FALSE(fs::exists(dir + "/config"));
}

TEST_F(SettingsFile, KeptAcrossRunsInAPrivateFolderMadeAsNeeded) {
  // The values stand for scale, fullscreen and pauseOnFocusLoss, in that order. The cases share
  // one file, so each save has to replace what the one before left: the second, with no scale,
  // must get rid of the 1.5 of the first.
  const Preferences cases[] = {
      {1.5, true, false}, {std::nullopt, false, true}, {0.5, false, false}, {16, true, true},
      {1, false, true},  // the designed size, kept though the desktop's may be 2
  };
  for (const Preferences& want : cases) {
    PreferencesFile f(conf);
    f.load();
    ASSERT_TRUE(f.save(want));
    std::string err;
    EXPECT_EQ(describe(load(err)), describe(want));
    EXPECT_EQ(err, "");
  }
  // This test never calls put, so the folder and the file have the modes that save gave them. The
  // mask 07777 takes in the set-id and sticky bits as well, and the match is exact.
  struct stat st;
  ASSERT_EQ(::stat(fs::path(conf).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u) << "the settings folder";
  ASSERT_EQ(::stat(conf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the settings file";
}

TEST_F(SettingsFile, ASaveKeepsWhatItDoesNotKnow) {
  put("# my own note\n[window]\nscale=2\n[keys]\nleft=a\n[future]\nthing=1\n");
  PreferencesFile f(conf);
  Preferences p = f.load();
  // Proves that the 2 was read, so that its absence after the save comes from the reset and not
  // from a line that was never understood.
  ASSERT_EQ(p.scale, 2.0);
  p.scale.reset();  // back to the desktop's: the key goes
  p.fullscreen = true;
  ASSERT_TRUE(f.save(p));
  std::string text = get(conf);
  for (const char* kept : {"# my own note", "[keys]", "left=a", "[future]", "thing=1", "fullscreen=true"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in:\n" << text;
  EXPECT_EQ(text.find("scale="), std::string::npos) << text;
}

TEST_F(SettingsFile, ASaveReplacesTheFileWholeNeverRewritesItInPlace) {
  put("[window]\nfullscreen=false\n");
  // A second name for the old file keeps the old content only if the save
  // made a new file and renamed it over the old one.
  ASSERT_EQ(::link(conf.c_str(), (dir + "/old").c_str()), 0);
  // Saves without a load before it, which must work on an existing file too.
  ASSERT_TRUE(PreferencesFile(conf).save(Preferences{1.25, true, true}));
  EXPECT_EQ(get(dir + "/old"), "[window]\nfullscreen=false\n");
  EXPECT_NE(get(conf).find("fullscreen=true"), std::string::npos);
  std::vector<std::string> left;
  // The second name, old, lies in dir and not in this folder, so the list must hold the settings
  // file alone.
  for (auto& e : fs::directory_iterator(fs::path(conf).parent_path())) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"bipit.conf"});  // no temporary file stays
}

TEST_F(SettingsFile, AFileThatDoesNotParseIsSetAside) {
  const std::string cases[] = {
      "[window\nscale=2\n",       // a group never closed
      "scale=2\n",                // a key before any group
      "[window]\nscale 2\n",      // a line that is no key
      "[window]\nscale=2\n[]\n",  // a group without a name
  };
  for (const std::string& text : cases) {
    // Clears what the case before set aside, so the copy found below belongs to this text.
    // Removing a file that is not there is no error, which covers the first round.
    fs::remove(conf + ".broken");
    put(text);
    std::string err;
    Preferences p = load(err);
    EXPECT_EQ(describe(p), describe(Preferences{})) << text;
    // The broken file must be moved and not copied: its name is free again, and every byte is
    // found under the new one.
    EXPECT_FALSE(fs::exists(conf)) << text;
    EXPECT_EQ(get(conf + ".broken"), text);
    // One line, naming the file and where it went.
    EXPECT_EQ(err.rfind("bipit: " + conf + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("set aside as " + conf + ".broken"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The next save starts afresh.
    EXPECT_TRUE(PreferencesFile(conf).save(Preferences{2.0, false, true}));
    EXPECT_EQ(describe(load(err)), describe(Preferences{2.0, false, true}));
  }
}

TEST_F(SettingsFile, AValueThatDoesNotFitIsNamedAndTheNearestAllowedUsed) {
  // A field that want leaves out keeps its default, so a row names only what differs. For example,
  // scale=1.3 is 5.2 quarters, which rounds to 5 and gives 1.25 without a message, while 0.3 lies
  // below the smallest scale and is raised to 0.5 with one.
  struct Case {
    std::string text;
    Preferences want;
    std::string said;  // the line on standard error after "bipit: FILE: ", "" for none
  } cases[] = {
      {"[window]\nscale=abc\nfullscreen=true\n",
       {std::nullopt, true, true},
       "[window] scale=abc is no number; the desktop's scale is used."},
      {"[window]\nscale=0.3\n",
       {0.5, false, true},
       "[window] scale=0.3 is less than the smallest scale, 0.5; 0.5 is used."},
      {"[window]\nscale=40\n",
       {16, false, true},
       "[window] scale=40 is more than the largest scale, 16; 16 is used."},
      {"[window]\nscale=nan\n", {}, "[window] scale=nan is no number; the desktop's scale is used."},
      {"[window]\nscale=1.3\n", {1.25, false, true}, ""},  // to the nearest quarter
      {"[window]\nscale=1\n", {1, false, true}, ""},
      {"[window]\nscale=0\n", {}, ""},  // the desktop's, as when absent
      {"[window]\nscale=\n", {}, "[window] scale= is no number; the desktop's scale is used."},
      {"[window]\nfullscreen=maybe\n[game]\npause-on-focus-loss=false\n",
       {std::nullopt, false, false},
       "[window] fullscreen=maybe is neither true nor false; false is used."},
      {"[game]\npause-on-focus-loss=0\n", {std::nullopt, false, false}, ""},
      {"[window]\nfullscreen=1\n", {std::nullopt, true, true}, ""},
      {"[window]\nscale=\xff\xfe\nfullscreen=true\n",
       {std::nullopt, true, true},  // not UTF-8
       "[window] scale=\\xFF\\xFE is no number; the desktop's scale is used."},
      {"[window]\nscale=\x1b[31mRED\n",
       {},
       "[window] scale=\\u001B[31mRED is no number; the desktop's scale is used."},
      // Sound levels: 0 to 100, the nearest of them for a number outside.
      {"[sound]\nmusic=0\neffects=100\n", {.musicVolume = 0}, ""},
      {"[sound]\nmusic=101\neffects=50\n",
       {.musicVolume = 100, .effectsVolume = 50},
       "[sound] music=101 is more than 100, the loudest level; 100 is used."},
      {"[sound]\neffects=-3\n",
       {.effectsVolume = 0},
       "[sound] effects=-3 is less than 0, the quietest level; 0 is used."},
      {"[sound]\nmusic=40\neffects=loud\n",
       {.musicVolume = 40},
       "[sound] effects=loud is no whole number; 100 is used."},
      {"[sound]\nmusic=0x20\n", {}, "[sound] music=0x20 is no whole number; 100 is used."},
      {"[sound]\nmusic=010\n", {.musicVolume = 10}, ""},
      {"[sound]\nmusic=99\neffects=9\n", {.musicVolume = 99, .effectsVolume = 9}, ""},
      {"[sound]\neffects=-1\n",
       {.effectsVolume = 0},
       "[sound] effects=-1 is less than 0, the quietest level; 0 is used."},
      {"[sound]\nmusic=99999999999999999999\n",
       {},
       "[sound] music=99999999999999999999 is more than 100, the loudest level; 100 is used."},
      {"[sound]\nmusic=-\n", {}, "[sound] music=- is no whole number; 100 is used."},
      {"[sound]\nmusic=+5\n", {}, "[sound] music=+5 is no whole number; 100 is used."},
  };
  for (const Case& c : cases) {
    put(c.text);
    std::string err;
    EXPECT_EQ(describe(load(err)), describe(c.want)) << c.text;
    // The whole of standard error is compared, so a second message, or one where none is expected,
    // fails the case.
    EXPECT_EQ(err, c.said.empty() ? "" : "bipit: " + conf + ": " + c.said + "\n") << c.text;
    // A bad value is not a bad file: only text that does not parse is moved away.
    EXPECT_TRUE(fs::exists(conf)) << "set aside: " << c.text;
  }
}

TEST_F(SettingsFile, AFailedSaveIsReportedAndChangesNothing) {
  fs::create_directories(dir + "/config");
  // With a plain file in the folder's place, opening the path below it fails with "Not a
  // directory" and not with "no such file", so load has to report it instead of taking the
  // settings for missing. Unlike a folder without write permission, this also stops a test run as
  // root.
  std::ofstream(dir + "/config/bipit") << "a file where the folder goes";
  PreferencesFile f(conf);
  testing::internal::CaptureStderr();
  f.load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "bipit: " + conf +
                ": The settings file cannot be read (Not a directory); it is left alone and the defaults are "
                "used.\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.save(Preferences{2.0, true, true}));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("bipit: " + conf + ": ", 0), 0u) << err;
  EXPECT_EQ(get(dir + "/config/bipit"), "a file where the folder goes");
}

TEST(SettingsPath, FollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because setenv may invalidate what getenv returned. After this, old only
  // tells whether the variable was set at all.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
  EXPECT_EQ(PreferencesFile::defaultPath(), "/srv/conf/bipit/bipit.conf");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  const char* home = std::getenv("HOME");
  // The XDG rules have a relative path ignored, so the place falls back to .config under the home
  // folder.
  EXPECT_EQ(PreferencesFile::defaultPath(), std::string(home ? home : "") + "/.config/bipit/bipit.conf");
  // The checks above are EXPECT and not ASSERT, so a failure still gets here and later tests find
  // the environment as it was.
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

namespace {

struct Parsed {
  app::ParseResult result;
  std::string out, err;
};

// Takes the words by value, since it adds the program name and gives the parser writable pointers
// into these very strings.
Parsed parse(std::vector<std::string> words) {
  // Must come before the pointers are taken: a later insert could move the strings and leave argv
  // pointing at freed memory.
  words.insert(words.begin(), "bipit");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // C ends argv with a null pointer that argc does not count, which is why the count passed below
  // is words.size().
  argv.push_back(nullptr);
  // Holds the pointers and not the characters, so it shows a reordering, such as getopt_long makes
  // when it moves plain words to the end.
  std::vector<char*> before = argv;
  Parsed r;
  char *outBuf = nullptr, *errBuf = nullptr;
  size_t outLen = 0, errLen = 0;
  std::FILE* out = ::open_memstream(&outBuf, &outLen);
  std::FILE* err = ::open_memstream(&errBuf, &errLen);
  r.result = app::parseCommandLine(int(words.size()), argv.data(), "/data/bipit/bipit.top",
                                   "/conf/bipit/bipit.conf", out, err);
  // A memory stream sets its buffer and length for good only when it is flushed or closed, so both
  // are closed before the texts are copied. The buffers then belong to the caller, who frees them.
  std::fclose(out);
  std::fclose(err);
  r.out.assign(outBuf, outLen);
  r.err.assign(errBuf, errLen);
  std::free(outBuf);
  std::free(errBuf);
  EXPECT_EQ(argv, before) << "the program's own arguments were changed";
  return r;
}

}  // namespace

TEST(CommandLine, OptionsThatStartTheGame) {
  struct Case {
    std::vector<std::string> words;
    std::optional<double> scale;
    std::optional<bool> fullscreen;
  } cases[] = {
      {{}, std::nullopt, std::nullopt},     {{"--fullscreen"}, std::nullopt, true},
      {{"-f"}, std::nullopt, true},         {{"--window"}, std::nullopt, false},
      {{"--scale=2"}, 2.0, std::nullopt},   {{"--scale", "1.5", "--window"}, 1.5, false},
      {{"-s", "0.5"}, 0.5, std::nullopt},   {{"--scale=1.3"}, 1.25, std::nullopt},  // to the nearest quarter
      {{"--scale=16"}, 16.0, std::nullopt},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.words);
    std::string label = c.words.empty() ? "(none)" : c.words[0];
    // No status means that the game goes on to start. A status of 0, as --help gives, is a value
    // and would fail here.
    EXPECT_FALSE(r.result.exitStatus) << label;
    EXPECT_EQ(r.result.options.scale, c.scale) << label;
    EXPECT_EQ(r.result.options.fullscreen, c.fullscreen) << label;
    EXPECT_EQ(r.out + r.err, "") << label;
  }
}

TEST(CommandLine, ACommandLineItDoesNotTakeGivesTheUsageAndStatus2) {
  struct Case {
    std::vector<std::string> words;
    std::string complaint;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"--scale"}, "--scale"},  // no value
      {{"--scale=abc"}, "\"abc\""},
      {{"--scale=2x"}, "\"2x\""},
      {{"--scale=0.25"}, "\"0.25\""},
      {{"--scale=17"}, "\"17\""},
      {{"--scale=nan"}, "\"nan\""},
      {{"--fullscreen", "--window"}, "exclude each other"},
      {{"table.top"}, "table.top"},
      // The player's words come back as text, never as terminal codes.
      {{"--scale=\x1b[31m"}, "\"\\u001B[31m\""},
      {{"--volume=\x1b]0;x\x07"}, "\"\\u001B]0;x\\u0007\""},
      {{"table\x1b[2J"}, "table\\u001B[2J"},
      {{"--bogus\x1b[2J"}, "--bogus\\u001B[2J"},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.words);
    EXPECT_EQ(r.result.exitStatus, 2) << c.words[0];
    EXPECT_EQ(r.out, "") << c.words[0];
    // If there is no line end, find gives npos and substr takes the whole text, so the checks
    // below still have something to show.
    std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first.rfind("bipit: ", 0), 0u) << r.err;
    EXPECT_NE(first.find(c.complaint), std::string::npos) << first;
    // Looks through all of the output, not just the first line, so the usage text may not carry a
    // raw escape either.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << first;
    EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--fullscreen"), std::string::npos) << r.err;
  }
}

TEST(CommandLine, HelpAndVersionPrintAndEnd) {
  for (const char* help : {"--help", "-h"}) {
    Parsed r = parse({help});
    EXPECT_EQ(r.result.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    // The two paths are the ones parse passes in, so the help has to show the places in use and
    // not fixed ones.
    for (const char* shown : {"--fullscreen", "--window", "--scale=F", "--version", "--help",
                              "/data/bipit/bipit.top", "/conf/bipit/bipit.conf"})
      EXPECT_NE(r.out.find(shown), std::string::npos) << shown << " in:\n" << r.out;
  }
  Parsed v = parse({"--version"});
  EXPECT_EQ(v.result.exitStatus, 0);
  EXPECT_EQ(v.err, "");
  // The pattern must match the whole output: one line with three numbers, and nothing before or
  // after it.
  EXPECT_TRUE(testing::internal::RE::FullMatch(v.out, "bipit [0-9]+\\.[0-9]+\\.[0-9]+\n")) << v.out;
}

TEST_F(SettingsFile, SoundLevelsAndOwnKeysAreKeptAcrossRuns) {
  put("[sound]\nmusic=40\neffects=0\n[keys]\nUp=W\nLeft=A; Keypad 4\nJump=Q\n");
  std::string err;
  Preferences p = load(err);
  EXPECT_EQ(err, "") << "the key lines are judged where they are used";
  EXPECT_EQ(p.musicVolume, 40);
  EXPECT_EQ(p.effectsVolume, 0);
  // The order counts in this comparison: keys come back in the order of the file, and "A; Keypad
  // 4" is split at the semicolon with the space around it dropped.
  const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
      {"Up", {"W"}}, {"Left", {"A", "Keypad 4"}}, {"Jump", {"Q"}}};
  EXPECT_EQ(p.keys, keys);
  // A save for another setting keeps them, and the next run finds them.
  PreferencesFile f(conf);
  p = f.load();
  p.fullscreen = true;
  // Only fullscreen and the music level change, so the effects level of 0 and the keys found
  // afterwards must have been carried through the save. That 0 is a level of its own and must not
  // turn into the default of 100.
  p.musicVolume = 75;
  ASSERT_TRUE(f.save(p));
  Preferences next = load(err);
  EXPECT_EQ(next.musicVolume, 75);
  EXPECT_EQ(next.effectsVolume, 0);
  EXPECT_EQ(next.keys, keys);
  EXPECT_TRUE(next.fullscreen);
}

// A window of any size is the player's choice: off unless the file says so,
// a value that is no boolean leaves it off with a line, and a save keeps it.
TEST_F(SettingsFile, ResizableIsReadOnlyAsABooleanAndKept) {
  struct Case {
    std::string text;
    bool resizable, complains;
  };
  // The empty text makes an empty file, which must count as a valid one with nothing set: off, and
  // without a message.
  for (const Case& c : {Case{"", false, false}, Case{"[window]\nresizable=true\n", true, false},
                        Case{"[window]\nresizable=false\n", false, false},
                        Case{"[window]\nresizable=sometimes\n", false, true}}) {
    put(c.text);
    std::string err;
    EXPECT_EQ(load(err).resizable, c.resizable) << c.text;
    EXPECT_EQ(err.find("resizable") != std::string::npos, c.complains) << c.text << err;
  }
  put("[window]\nresizable=true\n");
  PreferencesFile f(conf);
  Preferences p = f.load();
  p.fullscreen = true;
  ASSERT_TRUE(f.save(p));
  std::string err;
  EXPECT_TRUE(load(err).resizable);
}

TEST(CommandLine, VolumeForThisRun) {
  // In a refused row the volume is not compared, only the status and the complaint. The last row
  // is too large for a 32-bit int and must be refused, not wrapped into some level in range.
  struct Case {
    std::vector<std::string> words;
    std::optional<int> volume;
    bool refused;
  } cases[] = {
      {{}, std::nullopt, false},
      {{"--volume=0"}, 0, false},
      {{"--volume", "100"}, 100, false},
      {{"--volume=35"}, 35, false},
      {{"--volume=101"}, std::nullopt, true},
      {{"--volume=-5"}, std::nullopt, true},
      {{"--volume=half"}, std::nullopt, true},
      {{"--volume=50%"}, std::nullopt, true},
      {{"--volume=010"}, 10, false},  // decimal, not octal
      {{"--volume=0x20"}, std::nullopt, true},
      {{"--volume="}, std::nullopt, true},  // not silence
      {{"--volume= 5"}, std::nullopt, true},
      {{"--volume=+5"}, std::nullopt, true},
      {{"--volume=0100"}, 100, false},
      {{"--volume=99"}, 99, false},
      {{"--volume=9"}, 9, false},
      {{"--volume=99999999999"}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.words);
    const std::string label = c.words.empty() ? "(none)" : c.words[0];
    if (c.refused) {
      EXPECT_EQ(r.result.exitStatus, 2) << label;
      EXPECT_NE(r.err.find("--volume"), std::string::npos) << r.err;
    } else {
      EXPECT_FALSE(r.result.exitStatus) << label;
      EXPECT_EQ(r.result.options.volume, c.volume) << label;
    }
  }
  EXPECT_NE(parse({"--help"}).out.find("--volume=N"), std::string::npos);
}

TEST_F(SettingsFile, OwnKeyLinesAsAPlayerWritesThem) {
  using Lines = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // The keys are expected in file order. In the row with the group written twice, Left keeps its
  // first place, ahead of Up, but takes the later value B.
  struct Case {
    std::string text;
    Lines keys;
    std::string said;  // after "bipit: FILE: "
  } cases[] = {
      {"[keys]\nLeft=A;\n", {{"Left", {"A"}}}, ""},  // a trailing ; as GLib writes lists
      {"[keys]\nLeft=A; ;Keypad 4;\n", {{"Left", {"A", "Keypad 4"}}}, ""},
      // A group written twice: the later line of a key is the one that counts.
      {"[keys]\nLeft=A\nUp=W\n[sound]\nmusic=5\n[keys]\nLeft=B\n",
       {{"Left", {"B"}}, {"Up", {"W"}}},
       "[keys] Left is given twice; the later line is used."},
      {"[keys]\nUp=\x1b[31mRED\n", {{"Up", {"\x1b[31mRED"}}}, ""},  // judged, and escaped, where used
  };
  for (const Case& c : cases) {
    put(c.text);
    std::string err;
    EXPECT_EQ(load(err).keys, c.keys) << c.text;
    EXPECT_EQ(err, c.said.empty() ? "" : "bipit: " + conf + ": " + c.said + "\n") << c.text;
  }
}

TEST(SoundLevels, TheFilesLevelsOrTheCommandLinesForBoth) {
  Preferences stored;
  // The two levels differ, so a mix-up of music and effects would show.
  stored.musicVolume = 30;
  stored.effectsVolume = 70;
  const app::Levels fromFile = app::soundLevels(stored, std::nullopt);
  EXPECT_EQ(fromFile.music, 30);
  EXPECT_EQ(fromFile.effects, 70);
  // 0 is among them because it is a volume that was given: taking it for "not given" would bring
  // back 30 and 70.
  for (int volume : {0, 55, 100}) {
    const app::Levels given = app::soundLevels(stored, volume);
    EXPECT_EQ(given.music, volume);
    EXPECT_EQ(given.effects, volume);
  }
}

// Which addresses reach the opener, and that they reach it as one argument.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixBrowser.h"

namespace fs = std::filesystem;
using platform::isWebAddress;
using platform::PosixBrowser;

TEST(WebAddress, OnlyHttpAndHttpsWithoutControlCharacters) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://www.lanternfish-games.example/", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/Tidewell/", true},
      {"hTtP://example.com/a?b=c&d=e#f", true},
      {"https://example.com/with space", true},
      {"https://example.com/caf\xC3\xA9", true},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"https://?q=1", false},
      {"https://#top", false},
      {"https://\\evil.example/", false},
      {"https://a", true},
      {"example.com", false},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript://alert(1)", false},
      {"mailto:someone@example.com", false},
      {"FSCommand:exit", false},
      {"-https://example.com/", false},
      {" https://example.com/", false},
      {"https:/example.com/", false},
      {"https://example.com/\nsecond line", false},
      {"https://example.com/\ttab", false},
      {"https://example.com/\x7F", false},
      {"https://exa\rmple.com/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.ok) << '"' << c.url << '"';
}

// Gives each test a folder of its own with a shell script standing in for the opener; the script
// leaves its arguments in a file there, and the tests read that file back.
class BrowserOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    opener = dir + "/opener";
    // Writes each argument on a line of its own, then the count.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << dir
                          << "/args.tmp\necho $# >> " << dir << "/args.tmp\nmv " << dir << "/args.tmp " << dir
                          << "/args\n";
    ::chmod(opener.c_str(), 0755);
  }

  // What the opener was given, once it has run.
  std::string arguments() {
    // The script fills args.tmp and renames it as its last step, so args is complete as soon as it
    // exists. The wait ends after 500 rounds of 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(dir + "/args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the script never ran, the stream does not open and the result is an empty string, which
    // fails the comparison instead of hanging the test.
    std::ifstream in(dir + "/args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // dir takes its value from folder, so folder must stay declared first.
  platform::headless::TempFolder folder{"bipit-browser"};
  std::string dir = folder.str(), opener;
};

TEST_F(BrowserOpener, GetsTheAddressAsItsOneArgumentWithoutAShell) {
  PosixBrowser browser(opener);
  // A shell would split this at the blank and the semicolon and run the touch; passed as one
  // argument it arrives unchanged.
  const std::string url = "https://example.com/a b;$(touch " + dir + "/pwned)'\"&x=`id`";
  browser.open(url, "_blank");
  // The trailing 1 is the script's argument count, so the window name "_blank" is not handed on.
  EXPECT_EQ(arguments(), url + "\n1\n");
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

TEST_F(BrowserOpener, ARefusedAddressStartsNothing) {
  PosixBrowser browser(opener);
  testing::internal::CaptureStderr();
  browser.open("file:///etc/passwd", "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(browser.running(), 0u);
  EXPECT_NE(err.find("not a web address"), std::string::npos);
  // A script started by mistake would need a moment to write its file, so its absence means
  // something only after a pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(dir + "/args"));
}

TEST_F(BrowserOpener, EndedOpenersAreReapedWithoutWaiting) {
  PosixBrowser browser(opener);
  browser.open("https://example.com/", "");
  EXPECT_EQ(browser.running(), 1u);
  // Called just for its wait: the script has done its work by then, though its process may not
  // have ended yet.
  arguments();
  for (int i = 0; i < 500 && browser.running() > 0; ++i) {
    // reap returns at once when the opener is still running, so it is called until the count
    // drops.
    browser.reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(browser.running(), 0u);
}

// The player is told when no browser comes up, once for each address, with
// the address; an opener that did its work tells nothing.
TEST_F(BrowserOpener, NoBrowserIsReportedOnceWithTheAddress) {
  struct Case {
    const char* what;
    std::string opener;  // empty: the fixture's, which succeeds
    const char* script;  // written to the opener when not null
    bool reported;
  } cases[] = {
      {"the opener is missing", dir + "/no-such-opener", nullptr, true},
      {"the opener finds no browser (xdg-open's status 3)", dir + "/exit3", "#!/bin/sh\nexit 3\n", true},
      {"the opener's action failed (status 4)", dir + "/exit4", "#!/bin/sh\nexit 4\n", true},
      {"the opener started a browser", "", nullptr, false},
  };
  for (const Case& c : cases) {
    if (c.script) {
      std::ofstream(c.opener) << c.script;
      ::chmod(c.opener.c_str(), 0755);
    }
    PosixBrowser browser(c.opener.empty() ? opener : c.opener);
    std::vector<std::string> told;
    // Collects the addresses in a list, so a second report for the same opener would show as a
    // second entry.
    browser.onFailure = [&](const std::string& url) { told.push_back(url); };
    testing::internal::CaptureStderr();
    browser.open("https://example.com/page", "_blank");
    for (int i = 0; i < 500 && browser.running() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      browser.reap();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(browser.running(), 0u) << c.what;
    // A failure must reach both the callback and the error stream, each with the address.
    if (c.reported) {
      EXPECT_EQ(told, std::vector<std::string>{"https://example.com/page"}) << c.what;
      EXPECT_NE(err.find("https://example.com/page"), std::string::npos) << c.what << ": " << err;
    } else {
      EXPECT_TRUE(told.empty()) << c.what;
    }
  }
}

// Reaping with nothing ended tells nothing, and a refused address is the
// build's fault, not a missing browser.
TEST_F(BrowserOpener, ARunningOpenerOrARefusedAddressIsNoFailure) {
  std::string slow = dir + "/slow";
  // The sleep keeps this opener alive past the first reap below; its status 3 then counts as a
  // failure.
  std::ofstream(slow) << "#!/bin/sh\nsleep 0.3\nexit 3\n";
  ::chmod(slow.c_str(), 0755);
  PosixBrowser browser(slow);
  int told = 0;
  browser.onFailure = [&](const std::string&) { ++told; };
  testing::internal::CaptureStderr();
  browser.open("https://example.com/", "");
  browser.open("file:///etc/passwd", "");
  browser.reap();
  // Covers both halves: the slow opener has not ended, and the refused address was not passed to
  // the callback.
  EXPECT_EQ(told, 0);
  EXPECT_EQ(browser.running(), 1u);
  for (int i = 0; i < 500 && browser.running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    browser.reap();
  }
  testing::internal::GetCapturedStderr();
  // The one report is the slow opener's, made once a later reap found it ended.
  EXPECT_EQ(told, 1);
}

#pragma once
// A player over hand-made services and a small library, for runtime tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileErrors.h"
#include "platform/Platform.h"
#include "runtime/Player.h"

namespace testing_rt {

struct Services : platform::Clock,
                  platform::RandomSource,
                  platform::SoundDevice,
                  platform::Browser,
                  platform::Dialogs,
                  platform::Pointer {
  double now = 0;
  double nowMs() const override { return now; }
  double next() override { return 0.5; }
  int play(const std::string& linkage) override {
    played.push_back(linkage);
    return ++lastToken;
  }
  void stopAll() override { ++stops; }
  std::vector<int> takeFinished() override { return std::exchange(finished, {}); }
  void open(const std::string& url, const std::string& target) override {
    opened.push_back(url + " " + target);
  }
  void show(const std::string&, const std::string& text, platform::DialogIcon) override {
    dialogs.push_back(text);
  }
  void setCursor(platform::Cursor c) override { cursor = c; }

  std::vector<std::string> played, opened, dialogs;
  std::vector<int> finished;
  int lastToken = 0, stops = 0;
  platform::Cursor cursor = platform::Cursor::Arrow;
};

class NoFiles : public platform::FileSystem {
 public:
  bool isFile(const std::string&) override { return false; }
  int openExisting(const std::string&, Handle&) override { return platform::file_error::kFileNotFound; }
  int create(const std::string&, Handle&) override { return platform::file_error::kAccessDenied; }
  int size(Handle, int64_t&) override { return platform::file_error::kAccessDenied; }
  int read(Handle, void*, size_t) override { return platform::file_error::kAccessDenied; }
  int write(Handle, const void*, size_t) override { return platform::file_error::kAccessDenied; }
  int flush(Handle) override { return platform::file_error::kAccessDenied; }
  int close(Handle) override { return platform::file_error::kAccessDenied; }
  int rename(const std::string&, const std::string&) override { return platform::file_error::kAccessDenied; }
  int remove(const std::string&) override { return platform::file_error::kAccessDenied; }
  std::string programPath() override { return "/nonexistent/bipit"; }
};

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest() : player(platform::Services{svc, svc, svc, svc, svc, svc, files}, &lib) {}

  // A symbol of `frames` empty frames that logs each frame it enters.
  rt::Symbol& logging(const std::string& name, int frames) {
    rt::Symbol& s = lib.define(name);
    s.frames.resize(frames);
    for (int f = 1; f <= frames; ++f)
      s.frames[f - 1].script = [this, f](rt::ClipRef self) {
        log.push_back(self.name() + "@" + std::to_string(f));
      };
    return s;
  }

  Services svc;
  NoFiles files;
  rt::Library lib;
  rt::Player player;
  std::vector<std::string> log;
};

}  // namespace testing_rt

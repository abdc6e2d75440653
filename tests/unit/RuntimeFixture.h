#pragma once
// A player over the fake world's devices and a small library, for runtime tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes.h"
#include "runtime/Player.h"

namespace testing_rt {

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest() : player(dev.services(files), &lib) {}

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

  fakes::Devices dev;
  fakes::MemoryFileSystem files;
  rt::Library lib;
  rt::Player player;
  std::vector<std::string> log;
};

}  // namespace testing_rt

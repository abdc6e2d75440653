#pragma once
// A recording as it crosses the sound seam: the samples themselves, kept by
// their owner for the program's life, and what the game plays it as. The one
// piece of the seam that the assets and the movie hand across.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class SoundRole {
  Effect,
  Music,
  // Music the movie starts again each time it ends: the device plays its
  // repeats back to back.
  RepeatedMusic,
};

struct Wave {
  std::string_view name;             // for what a run reports
  std::span<const int16_t> samples;  // mono
  int rate = 0;                      // samples a second
  SoundRole role = SoundRole::Effect;

  bool empty() const { return samples.empty() || rate <= 0; }
  double seconds() const { return empty() ? 0 : double(samples.size()) / rate; }
};

}  // namespace platform

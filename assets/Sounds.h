#pragma once
// The library's eleven recordings: their lengths, and the sound data that the
// synthesiser made for them at build time.

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace assets {

enum class SoundRole {
  Effect,
  Music,
  // Music the movie starts again each time it ends: the device plays its
  // repeats back to back.
  RepeatedMusic,
};

struct SoundInfo {
  const char* linkage;
  double seconds;
  // The recording's level, dB of full scale: the RMS of its 50 ms stretches
  // that come within 20 dB of its loudest (docs/sound.md).
  double loudnessDb;
  SoundRole role;
};

// Every library sound with its length.
const std::array<SoundInfo, 11>& soundCatalogue();
// Length in seconds of a library sound, 0 for a name that is none.
double soundLength(const std::string& linkage);
// The catalogue's entry of a library sound, null for a name that is none.
const SoundInfo* soundInfo(const std::string& linkage);
// The sound as a WAV file in memory (mono, 16 bit); empty for an unknown name.
std::span<const unsigned char> soundWave(const std::string& linkage);

}  // namespace assets

#pragma once
// The library's eleven recordings: their lengths, and the sound data that the
// synthesiser made for them at build time.

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace assets {

struct SoundInfo {
  const char* linkage;
  double seconds;
};

// Every library sound with its length.
const std::array<SoundInfo, 11>& soundCatalogue();
// Length in seconds of a library sound, 0 for a name that is none.
double soundLength(const std::string& linkage);
// The sound as a WAV file in memory (mono, 16 bit); empty for an unknown name.
std::span<const unsigned char> soundWave(const std::string& linkage);

}  // namespace assets

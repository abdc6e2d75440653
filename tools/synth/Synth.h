#pragma once
// The game's own synthesiser: it renders every library sound from code, with
// seeded noise only, so each build produces the same recordings.

#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;

// A library sound `seconds` long at the given loudness (dB of full scale, as
// Dsp.h's loudness() measures it) as 16-bit mono samples at kRate; empty for a
// name that is not a library sound.
std::vector<std::int16_t> renderSound(std::string_view linkage, double seconds, double loudnessDb);

// The samples as a RIFF/WAVE file: PCM, mono, 16 bit.
std::vector<unsigned char> waveFile(const std::vector<std::int16_t>& pcm, int rate);

}  // namespace synth

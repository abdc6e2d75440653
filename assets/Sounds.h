#pragma once
// The library's eleven recordings: their catalogue, and the sound data that
// the synthesiser made for them at build time. The catalogue is the one list
// of them (with their names, assets/SoundId.h): the movie holds a sound
// object for each, the synthesiser a recipe for each, and the program
// carries a recording of each.

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "assets/SoundId.h"
#include "platform/Wave.h"

namespace assets {

// How the device plays a recording: the role travels with its samples.
using SoundRole = platform::SoundRole;

struct SoundInfo {
  SoundId id;
  const char* linkage;
  double seconds;
  // The recording's level, dB of full scale: the RMS of its 50 ms stretches
  // that come within 20 dB of its loudest (docs/sound.md).
  double loudnessDb;
  SoundRole role;
};

// Every library sound, in the order of SoundId. Lengths are the recordings'
// sample counts over their rates. The levels balance what plays together:
// music at -20 dB; effects that pile up lower (a title step starts its blip
// three times at once, in phase, so its level lies 9.5 dB under the music's;
// a six-row clear bursts 144 blocks in a second); single events a little
// above the music.
inline constexpr std::array<SoundInfo, kSoundCount> kSoundCatalogue = {{
    {SoundId::explodesnd, "explodesnd", 550 / 11025.0, -26, SoundRole::Effect},
    {SoundId::fallsnd, "fallsnd", 894 / 11025.0, -19, SoundRole::Effect},
    {SoundId::movelayersnd, "movelayersnd", 711 / 11025.0, -21, SoundRole::Effect},
    {SoundId::cannonsnd, "cannonsnd", 8613 / 11025.0, -18, SoundRole::Effect},
    {SoundId::goversnd, "goversnd", 6474 / 11025.0, -18, SoundRole::Effect},
    {SoundId::bleenksnd, "bleenksnd", 1052 / 11025.0, -28, SoundRole::Effect},
    {SoundId::scoreupsnd, "scoreupsnd", 3544 / 11025.0, -21, SoundRole::Effect},
    {SoundId::bleep3snd, "bleep3snd", 4005 / 22050.0, -21, SoundRole::Effect},
    {SoundId::props070snd, "props070snd", 193088 / 11025.0, -20, SoundRole::Music},
    {SoundId::av028snd, "av028snd", 263744 / 11025.0, -20, SoundRole::Music},
    {SoundId::hi001snd, "hi001snd", 219745 / 11025.0, -20, SoundRole::RepeatedMusic},
}};

// A sound's own entry.
constexpr const SoundInfo& soundInfo(SoundId id) { return kSoundCatalogue[static_cast<std::size_t>(id)]; }
// The catalogue's entry of a library sound, null for a name that is none.
const SoundInfo* soundInfo(const std::string& linkage);
// Length in seconds of a library sound, 0 for a name that is none.
double soundLength(const std::string& linkage);
// The sound as a WAV file in memory (mono, 16 bit); empty for an unknown name.
std::span<const unsigned char> soundWave(const std::string& linkage);
// The sound's samples where the program carries them, with its rate and role:
// what the device plays, without a copy. Empty samples if the file is not
// the mono 16-bit form the synthesiser writes.
platform::Wave soundRecording(SoundId id);

}  // namespace assets

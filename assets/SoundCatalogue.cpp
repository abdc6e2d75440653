#include "assets/Sounds.h"

namespace assets {

const std::array<SoundInfo, 11>& soundCatalogue() {
  // Lengths are the recordings' sample counts over their rates. The levels
  // balance what plays together: music at -20 dB; effects that pile up lower
  // (a title step starts its blip three times at once, in phase, so its
  // level lies 9.5 dB under the music's; a six-row clear bursts 144 blocks
  // in a second); single events a little above the music.
  static const std::array<SoundInfo, 11> kSounds = {{
      {"explodesnd", 550 / 11025.0, -26, SoundRole::Effect},
      {"fallsnd", 894 / 11025.0, -19, SoundRole::Effect},
      {"movelayersnd", 711 / 11025.0, -21, SoundRole::Effect},
      {"cannonsnd", 8613 / 11025.0, -18, SoundRole::Effect},
      {"goversnd", 6474 / 11025.0, -18, SoundRole::Effect},
      {"bleenksnd", 1052 / 11025.0, -28, SoundRole::Effect},
      {"scoreupsnd", 3544 / 11025.0, -21, SoundRole::Effect},
      {"bleep3snd", 4005 / 22050.0, -21, SoundRole::Effect},
      {"props070snd", 193088 / 11025.0, -20, SoundRole::Music},
      {"av028snd", 263744 / 11025.0, -20, SoundRole::Music},
      {"hi001snd", 219745 / 11025.0, -20, SoundRole::RepeatedMusic},
  }};
  return kSounds;
}

const SoundInfo* soundInfo(const std::string& linkage) {
  for (const SoundInfo& s : soundCatalogue())
    if (linkage == s.linkage) return &s;
  return nullptr;
}

double soundLength(const std::string& linkage) {
  const SoundInfo* s = soundInfo(linkage);
  return s ? s->seconds : 0;
}

}  // namespace assets

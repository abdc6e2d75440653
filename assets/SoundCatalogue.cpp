#include "assets/Sounds.h"

namespace assets {

const std::array<SoundInfo, 11>& soundCatalogue() {
  // Lengths are the recordings' sample counts over their rates.
  static const std::array<SoundInfo, 11> kSounds = {{
      {"explodesnd", 550 / 11025.0},
      {"fallsnd", 894 / 11025.0},
      {"movelayersnd", 711 / 11025.0},
      {"cannonsnd", 8613 / 11025.0},
      {"goversnd", 6474 / 11025.0},
      {"bleenksnd", 1052 / 11025.0},
      {"scoreupsnd", 3544 / 11025.0},
      {"bleep3snd", 4005 / 22050.0},
      {"props070snd", 193088 / 11025.0},
      {"av028snd", 263744 / 11025.0},
      {"hi001snd", 219745 / 11025.0},
  }};
  return kSounds;
}

double soundLength(const std::string& linkage) {
  for (const SoundInfo& s : soundCatalogue())
    if (linkage == s.linkage) return s.seconds;
  return 0;
}

}  // namespace assets

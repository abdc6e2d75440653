/*
 * Finds a recording by linkage name and returns a view of the embedded bytes, not a copy.
 */
#include "assets/SoundData.h"
#include "assets/Sounds.h"

namespace assets {

std::span<const unsigned char> soundWave(const std::string& linkage) {
  for (const EmbeddedSound& s : embeddedSounds())
    if (linkage == s.linkage) return {s.begin, static_cast<std::size_t>(s.end - s.begin)};
  return {};
}

}  // namespace assets

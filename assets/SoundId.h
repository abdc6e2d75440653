#pragma once
// The library's sounds by their linkage names, the one piece of the assets
// that the movie's header shows its users. Their catalogue (assets/Sounds.h)
// lists them in this order.

#include <cstddef>

namespace assets {

enum class SoundId {
  explodesnd,
  fallsnd,
  movelayersnd,
  cannonsnd,
  goversnd,
  bleenksnd,
  scoreupsnd,
  bleep3snd,
  props070snd,
  av028snd,
  hi001snd,
};
inline constexpr std::size_t kSoundCount = static_cast<std::size_t>(SoundId::hi001snd) + 1;

}  // namespace assets

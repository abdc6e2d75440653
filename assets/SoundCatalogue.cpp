/*
 * Finds catalogue entries by linkage name and checks the table's order at compile time.
 */
#include "assets/Sounds.h"

namespace assets {

namespace {

constexpr bool inIdOrder() {
  for (std::size_t i = 0; i < kSoundCount; ++i)
    if (kSoundCatalogue[i].id != static_cast<SoundId>(i)) return false;
  return true;
}
// The soundInfo overload taking an id indexes the table directly, so a misplaced entry would
// describe another sound.
static_assert(inIdOrder(), "the catalogue lists every sound once, in the order of SoundId");

}  // namespace

const SoundInfo* soundInfo(const std::string& linkage) {
  for (const SoundInfo& s : kSoundCatalogue)
    if (linkage == s.linkage) return &s;
  return nullptr;
}

double soundLength(const std::string& linkage) {
  const SoundInfo* s = soundInfo(linkage);
  return s ? s->seconds : 0;
}

}  // namespace assets

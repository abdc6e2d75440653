#pragma once
// The built-in recordings by name, as the movie hands them to a sound device.

#include <string>

#include "assets/Sounds.h"
#include "platform/Wave.h"

namespace soundtest {

// Empty for a name outside the catalogue: nothing to play.
inline platform::Wave recording(const std::string& linkage) {
  const assets::SoundInfo* s = assets::soundInfo(linkage);
  return s ? assets::soundRecording(s->id) : platform::Wave{};
}

}  // namespace soundtest

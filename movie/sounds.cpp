#include "assets/Sounds.h"

#include "movie/Movie.h"

namespace movie {

// The one gate every sound passes: with the sound off nothing starts.
void Movie::playSound(assets::SoundId s) {
  if (truthy(sound())) soundObject(s).start();
}

void Movie::bindSound(assets::SoundId s) { soundObject(s).attachSound(assets::soundRecording(s)); }

}  // namespace movie

#include "movie/Movie.h"

namespace movie {

// The one gate every sound passes: with the sound off nothing starts.
void Movie::playSound(rt::Sound& s) {
  if (truthy(sound())) s.start();
}

rt::Sound* Movie::soundByName(const std::string& name) {
  rt::Sound* all[] = {&explodesnd, &fallsnd,     &movelayersnd, &cannonsnd, &goversnd, &bleenksnd,
                      &scoreupsnd, &props070snd, &av028snd,     &bleep3snd, &hi001snd};
  const char* names[] = {"explodesnd", "fallsnd",     "movelayersnd", "cannonsnd", "goversnd", "bleenksnd",
                         "scoreupsnd", "props070snd", "av028snd",     "bleep3snd", "hi001snd"};
  for (size_t i = 0; i < std::size(all); ++i)
    if (name == names[i]) return all[i];
  return nullptr;
}

}  // namespace movie

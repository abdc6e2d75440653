#pragma once
// The library's sounds through SDL_mixer. Each start gets a fresh token; the
// mixer reports a channel's end on its audio thread, which only queues the
// channel and wakes the main loop, and the tokens are worked out on the main
// thread. Without an audio device every start fails and the game runs silent.
// The device is paused while nothing plays and resumed by the next start.

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_stdinc.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

struct Mix_Chunk;

namespace platform::sdl {

class SdlSound final : public SoundDevice {
 public:
  // wakeEvent: an SDL event type pushed when a sound ends.
  explicit SdlSound(Uint32 wakeEvent);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  int play(const std::string& linkage) override;
  void stopAll() override;
  std::vector<int> takeFinished() override;

  bool open() const { return open_; }
  // The device the mixer plays on, 0 when none is open.
  SDL_AudioDeviceID device() const { return device_; }

 private:
  Mix_Chunk* chunk(const std::string& linkage);
  // Pauses the device when no channel plays.
  void idle();

  bool open_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool paused_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // loaded on first use; null: nothing to play
  // Per channel, the tokens started on it and not yet reported, oldest first:
  // a channel plays one sound at a time, so its ends come in that order.
  std::vector<std::deque<int>> started_;
  int nextToken_ = 1;
};

}  // namespace platform::sdl

#pragma once
// The library's sounds through SDL_mixer. Each start gets a fresh token; the
// mixer reports a channel's end on its audio thread, which only queues the
// channel and wakes the main loop, and the tokens are worked out on the main
// thread. Without an audio device every start fails and the game runs silent.
// The device is paused while nothing plays and resumed by the next start.
//
// The mix is kept clean here: it is summed in floating point and a limiter
// on the output keeps it under full scale whatever plays together; a stop
// fades over a few milliseconds instead of cutting a wave; and music that the
// movie starts again at each end plays on without a gap, its ends still
// reported, so the movie's restart only carries the repeat on.

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_stdinc.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

struct Mix_Chunk;

namespace platform::sdl {

// Levels of 0 to 100, the recordings as made at 100.
struct SoundLevels {
  int music = 100;
  int effects = 100;
};

class SdlSound final : public SoundDevice {
 public:
  // When the device is opened: at once, or by openDevice() (the game opens
  // it after its first frame, when a failing driver no longer holds up the
  // window; its first sound comes four frames later).
  enum class Opening { Now, Later };
  // wakeEvent: an SDL event type pushed when a sound ends.
  // pauseWhenIdle false keeps the device running between sounds (a recording
  // whose clock is the mixed stream).
  explicit SdlSound(Uint32 wakeEvent, bool pauseWhenIdle = true, Opening opening = Opening::Now);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  int play(const std::string& linkage) override;
  void stopAll() override;
  std::vector<int> takeFinished() override;

  // Opens the device, once: later calls do nothing, whether it opened or not.
  // Until then every start fails, as without a device.
  void openDevice();
  bool open() const { return open_; }
  // The device the mixer plays on, 0 when none is open.
  SDL_AudioDeviceID device() const { return device_; }
  void setLevels(SoundLevels levels);

  // How long a stop takes to fade out.
  static constexpr int kFadeMs = 8;
  // The limiter's ceiling, of full scale (-1 dB).
  static constexpr float kCeiling = 0.891f;

  struct Shared;  // with the audio thread

 private:
  struct Channel {
    // The sounds started on this channel that have not ended, oldest first:
    // a channel ends each once, in the order they were started. Each holds
    // the tokens to report at its end, none once it was stopped, and more
    // than one where copies started together share it.
    std::deque<std::vector<int>> plays;
    bool fading = false;
    bool repeating = false;        // plays a repeated sound on and on
    bool awaitingRestart = false;  // its pass has ended and been reported
    std::string linkage;
  };

  // Copies of one sound started at the same moment would sum in phase, to
  // twelve times a burst's amplitude at a cleared row; where they pile up
  // like that, round(sqrt(n)) of n play and the others ride on the last,
  // which comes to the loudness of as many sounds started apart.
  struct Together {
    long moment = -1;  // the mixer's passes when they were started
    int started = 0, playing = 0;
    int channel = -1;  // where the last one plays
  };

  Mix_Chunk* chunk(const std::string& linkage);
  void applyLevel(const std::string& linkage, Mix_Chunk* c);
  int newToken();
  void fade(size_t channel);
  void haltFaded();
  void endUnclaimedRepeats();
  // Pauses the device when no channel plays or fades.
  void idle();

  bool tried_ = false;  // openDevice() ran
  bool open_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool pauseWhenIdle_ = true;
  bool paused_ = false;
  std::unique_ptr<Shared> shared_;
  std::map<std::string, Mix_Chunk*> chunks_;  // loaded on first use; null: nothing to play
  std::vector<Channel> channels_;
  std::map<std::string, Together> together_;
  SoundLevels levels_;
  Uint64 haltAt_ = 0;  // when the channels of the last stop are silent, 0: none fading
  int nextToken_ = 1;
};

}  // namespace platform::sdl

#pragma once
// The game's sound device on SDL's audio callback, with the game's own mix
// (platform/sdl/Mixer.h): the recordings play from their 16-bit samples in
// place, on a device opened in that format. Each start gets a fresh token;
// the callback only queues what ended and wakes the main loop, and the tokens
// are worked out on the main thread. Without a device every start fails and
// the game runs silent; a device that goes away, or never opened, is tried
// again every few seconds in the pauses between frames, and plays again from
// the next sound started. The device is paused while nothing plays and
// resumed by the next start.
//
// The mix is kept clean: a limiter on the sum keeps it under full scale
// whatever plays together; a stop fades over a few milliseconds instead of
// cutting a wave; and music that the movie starts again at each end plays on
// without a gap, its ends still reported, so the movie's restart only carries
// the repeat on.

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_stdinc.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/Mixer.h"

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

  int play(const Wave& wave) override;
  void stopAll() override;
  std::vector<int> takeFinished() override;

  // The first open, once: later calls do nothing. Until then every start
  // fails, as without a device.
  void openDevice();
  // SDL's word of audio devices; true when the event was about one. The
  // device this plays on gone, the game goes on silent.
  bool handle(const SDL_Event& e);
  // Called in the pauses between frames with the caller's clock: a device
  // lost or not opened is tried again once kRetryMs have passed since the
  // last try (at once when SDL announced a new device).
  void retry(double nowMs);
  static constexpr double kRetryMs = 3000;

  bool open() const { return device_ != 0; }
  // The device the mix plays on, 0 when none is open.
  SDL_AudioDeviceID device() const { return device_; }
  // What the device was opened as: 22050 Hz mono 16 bit (SDL converts to
  // what the sound card takes).
  const SDL_AudioSpec& format() const { return format_; }
  void setLevels(SoundLevels levels);
  // Sees the mix before the limiter, on the audio thread (measurements).
  void setTap(Mixer::Tap tap, void* user);
  // Called on the audio thread after each pass of the mix, outside mix_: a
  // recording whose movie follows the stream holds the stream there until
  // the movie has caught up. (Only a device never paused when idle may be
  // held so: pausing takes SDL's own lock, held around the callback.)
  using Pace = void (*)(void* user);
  void setPace(Pace pace, void* user);

  static constexpr int kRate = 22050;
  // How long a stop takes to fade out.
  static constexpr int kFadeMs = 8;
  static constexpr float kCeiling = Mixer::kCeiling;

 private:
  struct Channel {
    // The tokens to report at the sound's end: none once it was stopped, more
    // than one where copies started together share it.
    std::vector<int> tokens;
    bool busy = false;  // until the mixer's report of its end is taken
    bool fading = false;
    bool repeating = false;        // plays a repeated sound on and on
    bool awaitingRestart = false;  // its pass has ended and been reported
    std::span<const int16_t> wave;
    SoundRole role = SoundRole::Effect;
  };

  // Copies of one sound started at the same moment would sum in phase, to
  // twelve times a burst's amplitude at a cleared row; where they pile up
  // like that, round(sqrt(n)) of n play and the others ride on the last,
  // which comes to the loudness of as many sounds started apart.
  struct Together {
    const int16_t* wave = nullptr;
    long moment = -1;  // the mixer's passes when they were started
    int started = 0, playing = 0;
    int channel = -1;  // where the last one plays
  };

  static void callback(void* self, Uint8* stream, int len);
  bool tryOpen();
  void lose();
  float gainOf(SoundRole role) const;
  int newToken();
  void fade(size_t channel);
  void endUnclaimedRepeats();
  void ended(Channel& c);
  // Pauses the device when no channel plays or fades.
  void idle();

  bool tried_ = false;  // openDevice() ran
  bool pauseWhenIdle_ = true;
  bool paused_ = true;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec format_{};
  double lastTry_ = -1;  // the clock at the last retry, -1: not counted yet
  bool retrySoon_ = false;
  // The mixer and the pace, under mix_ rather than SDL's lock of the device
  // (held around the whole callback), so that a start or a stop never waits
  // on a callback held by its pace.
  std::mutex mix_;
  std::unique_ptr<Mixer> mixer_;
  Pace pace_ = nullptr;
  void* paceUser_ = nullptr;
  std::vector<Channel> channels_;
  std::vector<Together> together_;
  std::vector<Mixer::Report> reports_;
  SoundLevels levels_;
  Uint32 wakeEvent_;
  int nextToken_ = 1;
};

}  // namespace platform::sdl

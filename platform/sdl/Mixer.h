#pragma once
// The game's own mix, apart from any device: the voices read the recordings'
// 16-bit samples where they lie, at their level and with a stop's fade,
// summed in floating point; a limiter on the sum keeps it under full scale,
// and the output is 16 bit again. SdlSound runs it in SDL's audio callback
// and changes it only under a lock it shares with the callback; nothing here
// allocates while mixing.

#include <cstdint>
#include <vector>

#include "platform/Wave.h"

namespace platform::sdl {

// Brings every peak under the ceiling at once and lets go over the release
// time, so that a loud moment does not clip and the quiet after it comes back.
class Limiter {
 public:
  Limiter(int rate, float ceiling, double releaseSeconds);
  float apply(float x);
  float gain() const { return gain_; }

 private:
  float ceiling_, release_;
  float gain_ = 1;
};

class Mixer {
 public:
  // The limiter's ceiling, of full scale (-1 dB), and how fast it lets go.
  static constexpr float kCeiling = 0.891f;
  static constexpr double kReleaseSeconds = 0.1;

  Mixer(int rate, int voices);

  int rate() const { return rate_; }
  int voices() const { return int(voices_.size()); }
  // Starts `wave` on a voice from its beginning, on and on when it repeats;
  // false when its rate is not the mix's or half of it.
  bool start(int voice, const Wave& wave, float gain);
  void setGain(int voice, float gain);
  // Fades the voice out over `samples` and ends it.
  void fade(int voice, int samples);
  // Ends it at once, unreported.
  void silence(int voice);
  bool playing(int voice) const { return voices_[size_t(voice)].wave != nullptr; }

  // What happened on the voices since the last call: a voice ended (by
  // itself or at the end of a fade), or a repeated sound went round once.
  struct Report {
    int voice;
    bool passEnded;
  };
  // Appends the reports to `out` and forgets them.
  void takeReports(std::vector<Report>& out);
  size_t reports() const { return reports_.size(); }

  // Fills `out` with the next `n` samples of the mix.
  void mix(int16_t* out, int n);
  // How many times mix() ran: sounds started between two runs start together.
  long passes() const { return passes_; }

  // Sees each stretch of the sum before the limiter (measurements).
  using Tap = void (*)(const float* mix, int n, void* user);
  void setTap(Tap tap, void* user) { tap_ = tap, tapUser_ = user; }

 private:
  struct Voice {
    const int16_t* wave = nullptr;  // null: free
    size_t length = 0;              // samples of the recording
    int step = 1;                   // samples of the mix a sample of the recording takes
    size_t at = 0;                  // samples of the mix played of this pass
    float gain = 1;
    bool repeats = false;
    int fadeLength = 0, fadeLeft = 0;  // fadeLength 0: not fading
  };
  float sample(const Voice& v, size_t at) const;
  void add(Voice& v, int index, float* sum, int n);

  int rate_;
  std::vector<Voice> voices_;
  std::vector<Report> reports_;
  std::vector<float> sum_;
  Limiter limiter_;
  long passes_ = 0;
  Tap tap_ = nullptr;
  void* tapUser_ = nullptr;
};

}  // namespace platform::sdl

#pragma once
// The small kit the recordings are made from: a seeded noise source, a sample
// buffer that can wrap round for loops, filters, delays and a reverb.

#include <cstdint>
#include <vector>

#include "tools/synth/Synth.h"

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;

// Xorshift noise: every recording seeds its own, so renders repeat exactly.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // Uniform in [-1, 1).
  double next();
  // Uniform in [0, 1).
  double unit() { return (next() + 1) * 0.5; }

 private:
  std::uint32_t state_;
};

// Mono samples of a fixed length. A looping buffer folds whatever runs past
// its end back onto its start, so tails of the last bar sound over the first.
class Track {
 public:
  Track(long frames, bool loop) : samples_(static_cast<std::size_t>(frames), 0.0f), loop_(loop) {}
  long frames() const { return static_cast<long>(samples_.size()); }
  bool loops() const { return loop_; }
  void add(long i, double v);
  float operator[](long i) const { return samples_[static_cast<std::size_t>(i)]; }
  float& at(long i) { return samples_[static_cast<std::size_t>(i)]; }
  // Adds another track scaled by gain.
  void mix(const Track& other, double gain);
  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  bool loop_;
};

// Topology-preserving state-variable filter; cutoff may change every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out run(double x, double cutoffHz, double q);

 private:
  double ic1_ = 0, ic2_ = 0;
  double cutoff_ = -1, q_ = -1, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
};

class OnePoleLow {
 public:
  double run(double x, double cutoffHz);

 private:
  double y_ = 0, cutoff_ = -1, a_ = 0;
};

// Feedback echo with a darkening filter in the loop.
class Echo {
 public:
  Echo(double seconds, double feedback, double damping);
  double run(double x);

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
  double feedback_, damping_, low_ = 0;
};

// Slowly swept short delay, for a wavering, watery doubling.
class Chorus {
 public:
  Chorus(double baseMs, double depthMs, double rateHz);
  double run(double x);

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
  double base_, depth_, rate_, phase_ = 0;
};

// Mono Schroeder-Moorer reverb: eight damped combs into four all-passes.
class Reverb {
 public:
  Reverb(double size, double damping);
  // Wet signal only.
  double run(double x);

 private:
  struct Line {
    std::vector<float> buf;
    std::size_t pos = 0;
    double store = 0;
  };
  Line combs_[8];
  Line passes_[4];
  double feedback_, damping_;
};

// Runs a per-sample process over a track in place. On a looping track it goes
// round twice and keeps the second pass, so state carried over the end (echoes,
// reverb tails) lands on the start as it will when the loop repeats.
template <class F>
void process(Track& t, F&& f) {
  if (t.loops())
    for (long i = 0; i < t.frames(); ++i) f(t[i]);
  for (long i = 0; i < t.frames(); ++i) t.at(i) = static_cast<float>(f(t[i]));
}

// Like process, but the result goes to a new track and the input stays.
template <class F>
Track processed(const Track& in, F&& f) {
  Track out(in.frames(), in.loops());
  if (in.loops())
    for (long i = 0; i < in.frames(); ++i) f(in[i]);
  for (long i = 0; i < in.frames(); ++i) out.at(i) = static_cast<float>(f(in[i]));
  return out;
}

// Sine and cosine of a phase given in cycles. Plain arithmetic (no library
// call whose last bit may vary with the processor's features), and fast.
double sine(double cycles);
inline double cosine(double cycles) { return sine(cycles + 0.25); }

// Phase in [0, 1) of an oscillator whose pitch may change every sample.
class Phase {
 public:
  double step(double hz);
  double sine(double hz);

 private:
  double p_ = 0;
};

// Band-limited sawtooth of one period phase in [0, 1) at phase step dt.
double saw(double phase, double dt);
double midiHz(double midi);
// Exponential glide from a to b, t in [0, 1].
double glide(double a, double b, double t);

// The level a listener hears, as an RMS of full scale: the mean power of the
// 50 ms stretches that come within 20 dB of the loudest one.
double loudness(const std::vector<float>& samples);

// Removes any offset, fades both ends over the given seconds (raised cosine),
// scales to the given loudness (dB of full scale) and rounds to 16 bits.
std::vector<std::int16_t> finish(const Track& t, double loudnessDb, double fadeIn, double fadeOut);

}  // namespace synth

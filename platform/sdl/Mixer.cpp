#include "platform/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Room for one pass of the mix at a time; longer asks are mixed in pieces.
constexpr size_t kPiece = 1024;

// The midpoint of eight samples by Lagrange's polynomial, over 2048: the
// recordings at half the mix's rate come out between their samples without
// the images a straight line between them would leave.
constexpr int kHalfway[4] = {1225, -245, 49, -5};

}  // namespace

Limiter::Limiter(int rate, float ceiling, double releaseSeconds)
    : ceiling_(ceiling), release_(float(1 - std::exp(-1 / (releaseSeconds * rate)))) {}

float Limiter::apply(float x) {
  const float a = std::fabs(x);
  gain_ += (1 - gain_) * release_;
  if (a * gain_ > ceiling_) gain_ = ceiling_ / a;
  return x * gain_;
}

Mixer::Mixer(int rate, int voices)
    : rate_(rate), voices_(size_t(voices)), sum_(kPiece), limiter_(rate, kCeiling, kReleaseSeconds) {
  // Each voice reports at most a pass and an end between two takes, unless
  // the main thread is held up; then the vector grows, rarely.
  reports_.reserve(4 * size_t(voices));
}

bool Mixer::start(int voice, const Wave& wave, float gain) {
  if (wave.empty() || (wave.rate != rate_ && 2 * wave.rate != rate_)) return false;
  Voice& v = voices_[size_t(voice)];
  v = Voice{};
  v.wave = wave.samples.data();
  v.length = wave.samples.size();
  v.step = rate_ / wave.rate;
  v.gain = gain;
  v.repeats = wave.role == SoundRole::RepeatedMusic;
  return true;
}

void Mixer::setGain(int voice, float gain) { voices_[size_t(voice)].gain = gain; }

void Mixer::fade(int voice, int samples) {
  Voice& v = voices_[size_t(voice)];
  if (!v.wave || v.fadeLength > 0) return;
  v.fadeLength = v.fadeLeft = std::max(1, samples);
}

void Mixer::silence(int voice) { voices_[size_t(voice)] = Voice{}; }

void Mixer::takeReports(std::vector<Report>& out) {
  out.insert(out.end(), reports_.begin(), reports_.end());
  reports_.clear();
}

float Mixer::sample(const Voice& v, size_t at) const {
  const size_t i = at / size_t(v.step);
  if (v.step == 1 || at % 2 == 0) return v.wave[i] / 32768.0f;
  // Past either end is silence, or the other end for a sound that repeats.
  auto x = [&](long k) -> int {
    const long n = long(v.length);
    if (k >= 0 && k < n) return v.wave[k];
    return v.repeats ? v.wave[((k % n) + n) % n] : 0;
  };
  long sum = 0;
  for (long k = 0; k < 4; ++k) sum += long(kHalfway[k]) * (x(long(i) - k) + x(long(i) + 1 + k));
  return float(sum) / (2048 * 32768.0f);
}

void Mixer::add(Voice& v, int index, float* sum, int n) {
  const size_t end = v.length * size_t(v.step);
  for (int k = 0; k < n; ++k) {
    if (v.at >= end) {
      if (!v.repeats) {
        reports_.push_back({index, false});
        v = Voice{};
        return;
      }
      v.at = 0;
      reports_.push_back({index, true});
    }
    float s = sample(v, v.at++) * v.gain;
    if (v.fadeLength > 0) {
      if (v.fadeLeft == 0) {
        reports_.push_back({index, false});
        v = Voice{};
        return;
      }
      s *= float(v.fadeLeft--) / float(v.fadeLength);
    }
    sum[k] += s;
  }
}

void Mixer::mix(int16_t* out, int n) {
  for (int done = 0; done < n;) {
    const int piece = std::min(n - done, int(kPiece));
    float* sum = sum_.data();
    std::fill(sum, sum + piece, 0.0f);
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].wave) add(voices_[i], int(i), sum, piece);
    if (tap_) tap_(sum, piece, tapUser_);
    for (int k = 0; k < piece; ++k) {
      const float y = std::clamp(limiter_.apply(sum[k]), -1.0f, 1.0f);
      out[done + k] = int16_t(std::lrint(y * 32767));
    }
    done += piece;
  }
  ++passes_;
}

}  // namespace platform::sdl

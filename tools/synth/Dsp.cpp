/*
 * Per-sample signal processing for rendering sounds offline. The generators, filters and delays
 * each take or return one sample per call and carry their state between calls, so one object
 * serves one signal and must see its samples in order. Results collect in a float buffer, whose
 * wrapping or dropping of out-of-range writes decides whether tails survive. At the end, a
 * finishing pass copies that buffer, cleans and scales it by its measured loudness, and returns
 * 16-bit samples.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

double Noise::next() {
  // These shifts never turn a nonzero state into zero, and zero would stay zero forever, hence the
  // constructor's substitute for a zero seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_ / 2147483648.0 - 1.0;
}

void Track::add(long i, double v) {
  const long n = frames();
  if (loop_) {
    i %= n;
    // The remainder keeps the sign of i: with n = 100, -3 stays -3 and becomes 97 here, while 205
    // is already 5.
    if (i < 0) i += n;
  } else if (i < 0 || i >= n) {
    return;
  }
  samples_[static_cast<std::size_t>(i)] += static_cast<float>(v);
}

void Track::mix(const Track& other, double gain) {
  const long n = std::min(frames(), other.frames());
  for (long i = 0; i < n; ++i) at(i) += static_cast<float>(other[i] * gain);
}

Svf::Out Svf::run(double x, double cutoffHz, double q) {
  // The tangent is costly, so coefficients are kept until cutoff or q changes; the initial -1
  // values force the first computation.
  if (cutoffHz != cutoff_ || q != q_) {
    cutoff_ = cutoffHz;
    q_ = q;
    // The clamp keeps the angle below pi/2, where the tangent would blow up.
    const double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  // The three outputs satisfy low + k * band + high = x.
  return {v2, v1, x - k_ * v1 - v2};
}

double OnePoleLow::run(double x, double cutoffHz) {
  if (cutoffHz != cutoff_) {
    cutoff_ = cutoffHz;
    a_ = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
  }
  y_ += a_ * (x - y_);
  return y_;
}

Echo::Echo(double seconds, double feedback, double damping)
    : line_(static_cast<std::size_t>(std::max(1.0, std::round(seconds * kRate))), 0.0f),
      feedback_(feedback),
      damping_(damping) {}

double Echo::run(double x) {
  // Reading before overwriting makes the delay exactly the line's length. Only the delayed signal
  // is returned: with feedback 0.5 and no damping, a click of 1 comes back as 1, then 0.5, then
  // 0.25.
  const double out = line_[pos_];
  low_ += (1.0 - damping_) * (out - low_);
  line_[pos_] = static_cast<float>(x + low_ * feedback_);
  pos_ = (pos_ + 1) % line_.size();
  return out;
}

Chorus::Chorus(double baseMs, double depthMs, double rateHz)
    : line_(static_cast<std::size_t>((baseMs + depthMs) * kRate / 1000.0) + 4, 0.0f),
      base_(baseMs * kRate / 1000.0),
      depth_(depthMs * kRate / 1000.0),
      rate_(rateHz) {}

double Chorus::run(double x) {
  line_[pos_] = static_cast<float>(x);
  const double delay = base_ + depth_ * sine(phase_);
  phase_ += rate_ / kRate;
  if (phase_ >= 1) phase_ -= 1;
  const std::size_t n = line_.size();
  // Adding n keeps this positive, since the line is over three samples longer than the greatest
  // delay. A position of 10.25 blends 0.75 of slot 10 with 0.25 of slot 11.
  const double back = static_cast<double>(pos_) - delay + static_cast<double>(n);
  const auto i0 = static_cast<std::size_t>(back) % n;
  const double frac = back - std::floor(back);
  const double out = line_[i0] * (1 - frac) + line_[(i0 + 1) % n] * frac;
  pos_ = (pos_ + 1) % n;
  return out;
}

// A size from 0 to 1 gives feedback from 0.7 to 0.98, below 1 so the tail dies away.
Reverb::Reverb(double size, double damping) : feedback_(0.7 + 0.28 * size), damping_(damping) {
  // Classic tunings for 44.1 kHz, halved for our rate.
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kPasses[4] = {556, 441, 341, 225};
  for (int i = 0; i < 8; ++i) combs_[i].buf.assign(static_cast<std::size_t>(kCombs[i] / 2), 0.0f);
  for (int i = 0; i < 4; ++i) passes_[i].buf.assign(static_cast<std::size_t>(kPasses[i] / 2), 0.0f);
}

double Reverb::run(double x) {
  const double in = x * 0.03;
  double out = 0;
  // The combs run side by side on the same input and are summed; the all-passes below run in
  // series, each taking the previous one's output.
  for (Line& c : combs_) {
    const double y = c.buf[c.pos];
    c.store = y * (1 - damping_) + c.store * damping_;
    c.buf[c.pos] = static_cast<float>(in + c.store * feedback_);
    c.pos = (c.pos + 1) % c.buf.size();
    out += y;
  }
  for (Line& p : passes_) {
    const double y = p.buf[p.pos];
    p.buf[p.pos] = static_cast<float>(out + y * 0.5);
    p.pos = (p.pos + 1) % p.buf.size();
    out = y - out;
  }
  return out;
}

double sine(double cycles) {
  // Folds the phase into a quarter cycle either side of zero, where the series is accurate: 2.7
  // becomes 0.7, then -0.3, then -0.2, all with the same sine.
  double x = cycles - static_cast<double>(static_cast<long long>(cycles));  // (-1, 1)
  if (x >= 0.5)
    x -= 1;
  else if (x < -0.5)
    x += 1;
  if (x > 0.25)
    x = 0.5 - x;
  else if (x < -0.25)
    x = -0.5 - x;
  // Taylor series to the 13th power: error below 1e-9 on [-pi/2, pi/2].
  const double r = 2 * kPi * x;
  const double r2 = r * r;
  return r * (1 + r2 * (-1 / 6.0 + r2 * (1 / 120.0 + r2 * (-1 / 5040.0 +
                                                           r2 * (1 / 362880.0 + r2 * (-1 / 39916800.0 +
                                                                                      r2 / 6227020800.0))))));
}

double Phase::step(double hz) {
  // Returns the phase before advancing, so an oscillator starts at 0.
  const double now = p_;
  p_ += hz / kRate;
  p_ -= std::floor(p_);
  return now;
}

double Phase::sine(double hz) { return synth::sine(step(hz)); }

double saw(double phase, double dt) {
  // Smooths the wrap within one step dt on either side: the correction is -1 just after it and
  // nears +1 just before, so both sides meet at 0 instead of jumping from 1 to -1.
  auto blep = [dt](double t) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  };
  return 2.0 * phase - 1.0 - blep(phase);
}

double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Equal steps of t multiply by equal ratios, so a and b must be nonzero with the same sign: from
// 100 to 400, halfway is 200. Past t = 1 it holds b.
double glide(double a, double b, double t) { return a * std::pow(b / a, std::clamp(t, 0.0, 1.0)); }

double loudness(const std::vector<float>& s) {
  // Mean power of the 50 ms stretches that reach within 20 dB of the loudest,
  // so that fades, tails and pauses do not count.
  if (s.empty()) return 0;
  // A sound shorter than that is one stretch.
  const std::size_t w = std::min<std::size_t>(kRate / 20, s.size());
  std::vector<double> power;
  for (std::size_t at = 0; at + w <= s.size(); at += w) {
    double sum = 0;
    for (std::size_t i = at; i < at + w; ++i) sum += static_cast<double>(s[i]) * s[i];
    power.push_back(sum / static_cast<double>(w));
  }
  if (power.empty()) return 0;
  // These are powers, so 20 dB is a factor of 100. The loudest stretch always passes, which keeps
  // n above zero even for silence.
  const double gate = *std::max_element(power.begin(), power.end()) / 100;
  double sum = 0;
  int n = 0;
  for (double p : power)
    if (p >= gate) sum += p, ++n;
  return std::sqrt(sum / n);
}

std::vector<std::int16_t> finish(const Track& t, double loudnessDb, double fadeIn, double fadeOut) {
  Track x = t;
  // A 15 Hz high-pass takes out any offset the envelopes left.
  double prevIn = 0, prevOut = 0;
  const double r = std::exp(-2.0 * kPi * 15.0 / kRate);
  process(x, [&](double v) {
    prevOut = v - prevIn + r * prevOut;
    prevIn = v;
    return prevOut;
  });
  const long n = x.frames();
  // Capping each fade at half the length keeps the two from overlapping.
  const long in = std::min(n / 2, std::lround(fadeIn * kRate));
  const long out = std::min(n / 2, std::lround(fadeOut * kRate));
  for (long i = 0; i < in; ++i) x.at(i) *= static_cast<float>(0.5 - 0.5 * cosine(0.5 * i / in));
  for (long i = 0; i < out; ++i) x.at(n - 1 - i) *= static_cast<float>(0.5 - 0.5 * cosine(0.5 * i / out));
  // Measured after the filter and fades, so the gain makes up for what they removed. At -20 dB the
  // target is 0.1, so a level of 0.2 gives a gain of 0.5; silence gets 0.
  const double level = loudness(x.samples());
  const double gain = level > 0 ? std::pow(10.0, loudnessDb / 20) / level : 0.0;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const long s = std::lround(x[i] * gain * 32767.0);
    // Clamping must precede the narrowing cast, or loud peaks would wrap to the opposite sign.
    pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp(s, -32767L, 32767L));
  }
  return pcm;
}

}  // namespace synth

#pragma once
// Reading WAV files and a few measures of what is in them, for the sound tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace soundtest {

struct Wave {
  std::string error;  // empty when the file is a valid PCM WAVE
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

inline unsigned le(std::span<const unsigned char> b, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

inline Wave failed(std::string why) {
  Wave w;
  w.error = std::move(why);
  return w;
}

// Walks the RIFF chunks as a player would: "fmt " first, then "data".
inline Wave readWave(std::span<const unsigned char> b) {
  Wave w;
  auto tagAt = [&](std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
  };
  if (b.size() < 12 || tagAt(0) != "RIFF" || tagAt(8) != "WAVE") return failed("not RIFF/WAVE");
  if (le(b, 4, 4) != b.size() - 8) return failed("RIFF size does not match the file");
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = tagAt(at);
    const std::size_t size = le(b, at + 4, 4);
    if (at + 8 + size > b.size()) return failed("chunk " + id + " runs past the end");
    if (id == "fmt ") {
      if (size < 16 || le(b, at + 8, 2) != 1) return failed("not PCM");
      w.channels = static_cast<int>(le(b, at + 10, 2));
      w.rate = static_cast<int>(le(b, at + 12, 4));
      w.bits = static_cast<int>(le(b, at + 22, 2));
      const unsigned block = le(b, at + 20, 2);
      if (block != static_cast<unsigned>(w.channels * w.bits / 8) || le(b, at + 16, 4) != w.rate * block)
        return failed("inconsistent byte rate or block size");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return failed("data before fmt");
      for (std::size_t i = 0; i + 1 < size; i += 2)
        w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + i, 2)));
      return w;
    }
    at += 8 + size + (size & 1);
  }
  return failed("no data chunk");
}

inline double seconds(const Wave& w) { return w.rate ? static_cast<double>(w.samples.size()) / w.rate : 0; }

inline double rms(std::span<const std::int16_t> s) {
  double sum = 0;
  for (std::int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
}

// dB of full scale.
inline double db(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// What docs/sound.md calls a recording's level: the RMS over its 50 ms
// stretches whose own RMS comes within 20 dB of the loudest stretch's.
template <class T>
double loudness(std::span<const T> s, int rate, double fullScale) {
  if (s.empty()) return 0;
  const std::size_t w = std::min(static_cast<std::size_t>(rate / 20), s.size());
  std::vector<double> power;
  for (std::size_t at = 0; at + w <= s.size(); at += w) {
    double sum = 0;
    for (std::size_t i = at; i < at + w; ++i) sum += (s[i] / fullScale) * (s[i] / fullScale);
    power.push_back(sum / static_cast<double>(w));
  }
  if (power.empty()) return 0;
  const double top = *std::max_element(power.begin(), power.end());
  double sum = 0;
  int n = 0;
  for (double p : power)
    if (p * 100 >= top) sum += p, ++n;
  return std::sqrt(sum / n);
}
inline double loudness(const Wave& w) {
  return loudness(std::span<const std::int16_t>(w.samples), w.rate, 32768.0);
}

inline double peak(std::span<const std::int16_t> s) {
  int top = 0;
  for (std::int16_t v : s) top = std::max(top, std::abs(static_cast<int>(v)));
  return top / 32768.0;
}

// Power spectrum of a Hann-windowed stretch of `size` samples (a power of two)
// from `start`; bin k is k * rate / size Hz.
inline std::vector<double> spectrum(std::span<const std::int16_t> s, std::size_t start, std::size_t size) {
  std::vector<std::complex<double>> x(size);
  for (std::size_t i = 0; i < size; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(size));
    x[i] = start + i < s.size() ? hann * s[start + i] / 32768.0 : 0.0;
  }
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= size; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (std::size_t i = 0; i < size; i += len) {
      std::complex<double> r = 1;
      for (std::size_t k = 0; k < len / 2; ++k, r *= w) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * r;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> power(size / 2);
  for (std::size_t k = 0; k < size / 2; ++k) power[k] = std::norm(x[k]);
  return power;
}

inline double binHz(std::size_t bin, std::size_t size, int rate) {
  return static_cast<double>(bin) * rate / static_cast<double>(size);
}

// Geometric over arithmetic mean of the power between the given frequencies:
// near 1 for white noise, near 0 for a few clear tones.
inline double flatness(const std::vector<double>& p, int rate, double fromHz, double toHz) {
  const std::size_t size = p.size() * 2;
  double logSum = 0, sum = 0;
  int n = 0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const double hz = binHz(k, size, rate);
    if (hz < fromHz || hz > toHz) continue;
    logSum += std::log(p[k] + 1e-20);
    sum += p[k];
    ++n;
  }
  return n && sum > 0 ? std::exp(logSum / n) / (sum / n) : 1.0;
}

// Power-weighted mean frequency.
inline double centroidHz(const std::vector<double>& p, int rate) {
  double num = 0, den = 0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    num += binHz(k, p.size() * 2, rate) * p[k];
    den += p[k];
  }
  return den > 0 ? num / den : 0;
}

// Frequency of the strongest bin between the given frequencies.
inline double dominantHz(const std::vector<double>& p, int rate, double fromHz, double toHz) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const double hz = binHz(k, p.size() * 2, rate);
    if (hz >= fromHz && hz <= toHz && (best == 0 || p[k] > p[best])) best = k;
  }
  return binHz(best, p.size() * 2, rate);
}

// Nearest equal-tempered semitone, 69 = A4.
inline int semitone(double hz) { return static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440.0))); }

}  // namespace soundtest

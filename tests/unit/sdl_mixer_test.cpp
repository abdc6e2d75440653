// The game's own mix without a device: recordings at half the mix's rate
// come out at its rate without images, a fade ends its voice, a repeat goes
// round without a seam and says so, and the limiter holds a peak down and
// lets go over its release time, neither never nor at once.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/Mixer.h"

using platform::SoundRole;
using platform::Wave;
using platform::sdl::Limiter;
using platform::sdl::Mixer;

namespace {

constexpr int kRate = 22050;

std::vector<int16_t> sine(double hz, int rate, size_t n, double amplitude) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
  return s;
}

Wave waveOf(const std::vector<int16_t>& s, int rate, SoundRole role = SoundRole::Effect) {
  return Wave{"test", s, rate, role};
}

std::vector<float> mixed(Mixer& m, int n) {
  std::vector<int16_t> out(size_t(n), 0);
  m.mix(out.data(), n);
  std::vector<float> x(out.size());
  for (size_t i = 0; i < out.size(); ++i) x[i] = out[i] / 32768.0f;
  return x;
}

}  // namespace

TEST(Mixer, PlaysARecordingAtItsRateOrHalfOfItAndRefusesOthers) {
  struct Case {
    int rate;
    bool plays;
  };
  for (const Case c : {Case{kRate, true}, Case{kRate / 2, true}, Case{44100, false}, Case{16000, false}}) {
    SCOPED_TRACE(c.rate);
    const std::vector<int16_t> s = sine(440, c.rate, size_t(c.rate / 10), 0.3);
    Mixer m(kRate, 4);
    ASSERT_EQ(m.start(0, waveOf(s, c.rate), 1), c.plays);
    if (!c.plays) continue;
    // As long as the recording, a tenth of a second, then the end reported once.
    const std::vector<float> x = mixed(m, kRate / 10 + 100);
    std::vector<Mixer::Report> reports;
    m.takeReports(reports);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].voice, 0);
    EXPECT_FALSE(reports[0].passEnded);
    EXPECT_FALSE(m.playing(0));
    // Close to the tone itself at the mix's rate: between the samples of a
    // recording at half the rate, not a straight line's images.
    double err = 0, sig = 0;
    for (int i = 20; i < kRate / 10 - 20; ++i) {
      const double want = 0.3 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
      err += (x[size_t(i)] - want) * (x[size_t(i)] - want);
      sig += want * want;
    }
    EXPECT_LT(std::sqrt(err / sig), 0.005);
    for (size_t i = kRate / 10 + 8; i < x.size(); ++i) ASSERT_EQ(x[i], 0) << i;
  }
}

TEST(Mixer, AFadeRampsDownAndEndsTheVoice) {
  const std::vector<int16_t> s(kRate, 16384);  // half scale, a second
  Mixer m(kRate, 2);
  ASSERT_TRUE(m.start(1, waveOf(s, kRate), 0.5f));
  EXPECT_NEAR(mixed(m, 10)[9], 0.25, 1e-3) << "at its level";
  m.fade(1, 100);
  const std::vector<float> x = mixed(m, 200);
  EXPECT_NEAR(x[0], 0.25, 1e-3);
  EXPECT_NEAR(x[50], 0.125, 3e-3);
  for (size_t i = 1; i < 100; ++i) ASSERT_LT(x[i], x[i - 1]) << i;
  for (size_t i = 100; i < x.size(); ++i) ASSERT_EQ(x[i], 0) << i;
  std::vector<Mixer::Report> reports;
  m.takeReports(reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].passEnded);
  EXPECT_FALSE(m.playing(1));
}

TEST(Mixer, ARepeatedSoundGoesRoundWithoutASeamAndReportsEachPass) {
  // Whole periods, so that the join is as smooth as the rest.
  const std::vector<int16_t> s = sine(441, kRate / 2, 1000, 0.4);
  Mixer m(kRate, 1);
  ASSERT_TRUE(m.start(0, waveOf(s, kRate / 2, SoundRole::RepeatedMusic), 1));
  const std::vector<float> x = mixed(m, 2000 * 3 + 10);
  std::vector<Mixer::Report> reports;
  m.takeReports(reports);
  ASSERT_EQ(reports.size(), 3u);
  for (const Mixer::Report& r : reports) EXPECT_TRUE(r.passEnded);
  EXPECT_TRUE(m.playing(0));
  float steepest = 0, atJoin = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    const float step = std::fabs(x[i] - x[i - 1]);
    if (i % 2000 <= 1)
      atJoin = std::max(atJoin, step);
    else
      steepest = std::max(steepest, step);
  }
  EXPECT_LE(atJoin, steepest * 1.01f);
}

TEST(Limiter, HoldsAPeakUnderTheCeilingAndLetsGoOverItsRelease) {
  Limiter l(kRate, Mixer::kCeiling, Mixer::kReleaseSeconds);
  for (int i = 0; i < kRate / 10; ++i) EXPECT_EQ(l.apply(0.5f), 0.5f) << "below the ceiling it does nothing";
  EXPECT_NEAR(l.apply(2.0f), Mixer::kCeiling, 1e-6);
  const float held = l.gain();
  EXPECT_NEAR(held, Mixer::kCeiling / 2, 1e-6);
  // The gain after t seconds of quiet: 1 - (1 - held) e^(-t / release).
  struct Moment {
    double seconds;
  };
  double t = 0;
  for (const Moment m : {Moment{0.01}, Moment{0.1}, Moment{0.3}, Moment{0.6}}) {
    SCOPED_TRACE(m.seconds);
    while (t < m.seconds - 0.5 / kRate) {
      l.apply(0.1f);
      t += 1.0 / kRate;
    }
    const double want = 1 - (1 - held) * std::exp(-m.seconds / Mixer::kReleaseSeconds);
    EXPECT_NEAR(l.apply(0.1f) / 0.1, want, 0.01) << "what is heard";
    t += 1.0 / kRate;
  }
  EXPECT_GT(l.gain(), 0.99) << "it recovers";
}

TEST(Mixer, ALoudMomentIsHeldDownAndTheQuietAfterItComesBack) {
  // A quiet voice throughout, and for 50 ms two loud ones whose sum with it
  // goes past full scale; mixed a device's pass at a time, so that what the
  // limiter holds must carry from one pass to the next.
  const std::vector<int16_t> quiet(size_t(kRate), 3277);  // 0.1, a second
  const std::vector<int16_t> loud(size_t(kRate / 20), 16384);
  Mixer m(kRate, 3);
  ASSERT_TRUE(m.start(0, waveOf(quiet, kRate), 1));
  ASSERT_TRUE(m.start(1, waveOf(loud, kRate), 1));
  ASSERT_TRUE(m.start(2, waveOf(loud, kRate), 1));
  std::vector<float> x;
  for (int pass = 0; pass < 40; ++pass) {
    const std::vector<float> piece = mixed(m, 512);
    x.insert(x.end(), piece.begin(), piece.end());
  }
  const size_t peakEnds = loud.size();
  for (size_t i = 0; i < peakEnds; ++i) ASSERT_LE(x[i], Mixer::kCeiling + 1e-4f) << i;
  EXPECT_GT(x[peakEnds - 1], Mixer::kCeiling - 1e-3f) << "the peak is brought down, not silenced";
  // What is heard of the quiet voice after the peak, of its own level.
  struct Moment {
    double seconds;
    double lowest, highest;
  };
  const Moment moments[] = {
      {0.002, 0.80, 0.84},  // held: the gain that brought the peak down
      {0.1, 0.90, 0.95},    // letting go
      {0.6, 0.99, 1.001},   // back
  };
  for (const Moment& t : moments) {
    SCOPED_TRACE(t.seconds);
    const float heard = x[peakEnds + size_t(t.seconds * kRate)] / 0.1f;
    EXPECT_GE(heard, t.lowest);
    EXPECT_LE(heard, t.highest);
  }
}

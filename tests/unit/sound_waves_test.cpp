// The recordings built into the program: valid files of the catalogue's
// lengths, clean edges and levels, and each sounding like what it stands for.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/Sounds.h"
#include "tests/unit/sound_analysis.h"

namespace {

using namespace soundtest;

Wave builtIn(const std::string& linkage) { return readWave(assets::soundWave(linkage)); }

// The largest power of two not above n, capped.
std::size_t window(std::size_t n, std::size_t cap) {
  std::size_t w = 1;
  while (w * 2 <= n && w * 2 <= cap) w *= 2;
  return w;
}

std::vector<std::string> allNames() {
  std::vector<std::string> names;
  for (const assets::SoundInfo& s : assets::kSoundCatalogue) names.push_back(s.linkage);
  return names;
}

class EveryRecording : public testing::TestWithParam<std::string> {};

TEST_P(EveryRecording, IsAMono16BitWaveOfTheCataloguedLength) {
  const Wave w = builtIn(GetParam());
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_TRUE(w.rate == 22050 || w.rate == 11025) << w.rate;
  const double expected = assets::soundLength(GetParam());
  EXPECT_NEAR(seconds(w), expected, expected * 0.03);
}

// What the device is handed: the file's own samples where they lie, no copy.
TEST_P(EveryRecording, IsHandedOverInPlaceWithItsRateAndRole) {
  const Wave w = builtIn(GetParam());
  const assets::SoundInfo* info = assets::soundInfo(GetParam());
  ASSERT_NE(info, nullptr);
  const platform::Wave r = assets::soundRecording(info->id);
  EXPECT_EQ(r.name, GetParam());
  EXPECT_EQ(r.role, info->role);
  EXPECT_EQ(r.rate, w.rate);
  ASSERT_EQ(r.samples.size(), w.samples.size());
  EXPECT_TRUE(std::equal(r.samples.begin(), r.samples.end(), w.samples.begin()));
  const std::span<const unsigned char> file = assets::soundWave(GetParam());
  const auto* at = reinterpret_cast<const unsigned char*>(r.samples.data());
  EXPECT_TRUE(at >= file.data() && at + r.samples.size_bytes() <= file.data() + file.size());
}

TEST_P(EveryRecording, StandsAtItsLevelWithoutClippingOrClicks) {
  const Wave w = builtIn(GetParam());
  ASSERT_FALSE(w.samples.empty());
  EXPECT_NEAR(db(loudness(w)), assets::soundInfo(GetParam())->loudnessDb, 0.5);
  // Room above the loudest peak for what plays with it.
  EXPECT_LT(peak(w.samples), 0.7);
  // A sound that starts or stops away from zero clicks; so does one whose
  // first or last step is a jump rather than the start of a ramp.
  const std::vector<std::int16_t>& s = w.samples;
  const std::size_t n = s.size();
  EXPECT_LT(std::abs(s[0]), 100);
  EXPECT_LT(std::abs(s[n - 1]), 100);
  EXPECT_LT(std::abs(s[1] - s[0]), 650);
  EXPECT_LT(std::abs(s[n - 1] - s[n - 2]), 650);
}

INSTANTIATE_TEST_SUITE_P(Sounds, EveryRecording, testing::ValuesIn(allNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(Recordings, NoWaveForANameOutsideTheCatalogue) {
  for (const char* name : {"", "nosuchsnd", "Fallsnd", "fallsnd "})
    EXPECT_TRUE(assets::soundWave(name).empty()) << name;
}

// What an effect must sound like, in measures of its spectrum.
enum class Texture { Noisy, Tonal, Any };
enum class Motion { None, PitchRises, PitchFalls, PitchSteady, Darkens };

struct Character {
  const char* linkage;
  Texture texture;
  double minCentroidHz, maxCentroidHz;
  Motion motion;
};

const Character kCharacters[] = {
    {"explodesnd", Texture::Noisy, 2000, 8000, Motion::None},       // a crisp burst
    {"fallsnd", Texture::Tonal, 0, 600, Motion::None},              // a soft low thud
    {"movelayersnd", Texture::Any, 500, 5000, Motion::Darkens},     // a slide downwards
    {"cannonsnd", Texture::Any, 0, 600, Motion::None},              // a boom
    {"goversnd", Texture::Tonal, 150, 2000, Motion::PitchFalls},    // a falling phrase
    {"bleenksnd", Texture::Tonal, 1000, 4000, Motion::None},        // a light, high blip
    {"scoreupsnd", Texture::Tonal, 800, 5000, Motion::PitchRises},  // a rising chime
    {"bleep3snd", Texture::Tonal, 600, 3000, Motion::PitchSteady},  // a plain beep
};

void PrintTo(const Character& c, std::ostream* os) { *os << c.linkage; }

class EffectCharacter : public testing::TestWithParam<Character> {};

TEST_P(EffectCharacter, SoundsLikeItsRole) {
  const Character& c = GetParam();
  const Wave w = builtIn(c.linkage);
  ASSERT_EQ(w.error, "");
  const std::size_t n = w.samples.size();
  const auto whole = spectrum(w.samples, 0, window(n, 4096));
  const double flat = flatness(whole, w.rate, 100, 8000);
  if (c.texture == Texture::Noisy) {
    EXPECT_GT(flat, 0.15);
  } else if (c.texture == Texture::Tonal) {
    EXPECT_LT(flat, 0.02);
  }
  const double centroid = centroidHz(whole, w.rate);
  EXPECT_GE(centroid, c.minCentroidHz);
  EXPECT_LE(centroid, c.maxCentroidHz);

  // Early and late stretches, the late one clear of the fade-out.
  const std::size_t q = window(n / 4, 2048);
  const auto early = spectrum(w.samples, 0, q);
  const auto late = spectrum(w.samples, n - q - n / 20, q);
  const double from = dominantHz(early, w.rate, 100, 10000), to = dominantHz(late, w.rate, 100, 10000);
  switch (c.motion) {
    case Motion::PitchRises:
      EXPECT_GT(to, from * 1.5) << from << " Hz to " << to << " Hz";
      break;
    case Motion::PitchFalls:
      EXPECT_LT(to, from * 0.7) << from << " Hz to " << to << " Hz";
      break;
    case Motion::PitchSteady:
      EXPECT_EQ(semitone(from), semitone(to)) << from << " Hz to " << to << " Hz";
      break;
    case Motion::Darkens: {
      const std::size_t h = window(n / 2, 2048);
      EXPECT_GT(centroidHz(spectrum(w.samples, 0, h), w.rate),
                1.5 * centroidHz(spectrum(w.samples, n - h, h), w.rate));
      break;
    }
    case Motion::None:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, EffectCharacter, testing::ValuesIn(kCharacters),
                         [](const testing::TestParamInfo<Character>& p) {
                           return std::string(p.param.linkage);
                         });

TEST(EffectCharacter, EveryEffectIsDescribed) {
  std::set<std::string> described;
  for (const Character& c : kCharacters) described.insert(c.linkage);
  for (const assets::SoundInfo& s : assets::kSoundCatalogue)
    if (s.seconds < 5) {
      EXPECT_TRUE(described.count(s.linkage)) << s.linkage;
    }
}

// Quarter-second windows over a piece of music.
struct Windows {
  int count = 0, clear = 0;
  std::set<int> tune, bass;
  std::vector<double> flatness;
  double chroma[12] = {};
};

Windows scan(const Wave& w) {
  Windows r;
  const std::size_t size = 4096;
  for (std::size_t at = 0; at + size <= w.samples.size(); at += static_cast<std::size_t>(w.rate / 4)) {
    const auto p = spectrum(w.samples, at, size);
    ++r.count;
    r.flatness.push_back(flatness(p, w.rate, 100, 8000));
    r.tune.insert(semitone(dominantHz(p, w.rate, 250, 4000)));
    r.bass.insert(semitone(dominantHz(p, w.rate, 40, 250)));
    double sum = 0, top = 0;
    int bins = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
      const double hz = binHz(k, size, w.rate);
      if (hz >= 250 && hz <= 4000) sum += p[k], top = std::max(top, p[k]), ++bins;
      if (hz >= 60 && hz <= 2000) r.chroma[(semitone(hz) % 12 + 12) % 12] += p[k];
    }
    // A window with a clear leading pitch: its strongest bin far above the rest.
    if (top > 20 * sum / bins) ++r.clear;
  }
  std::sort(r.flatness.begin(), r.flatness.end());
  return r;
}

// Krumhansl-Kessler key finding: the major or minor profile, in any of the
// twelve keys, that best correlates with the piece's pitch-class energy.
bool soundsMinor(const double chroma[12]) {
  static const double kMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
  static const double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
  auto correlation = [&](const double* profile, int key) {
    double mx = 0, my = 0;
    for (int i = 0; i < 12; ++i) mx += chroma[i] / 12, my += profile[i] / 12;
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 12; ++i) {
      const double x = chroma[(i + key) % 12] - mx, y = profile[i] - my;
      sxy += x * y, sxx += x * x, syy += y * y;
    }
    return sxy / std::sqrt(sxx * syy);
  };
  double bestMajor = -1, bestMinor = -1;
  for (int key = 0; key < 12; ++key) {
    bestMajor = std::max(bestMajor, correlation(kMajor, key));
    bestMinor = std::max(bestMinor, correlation(kMinor, key));
  }
  return bestMinor > bestMajor;
}

class Music : public testing::TestWithParam<std::string> {};

TEST_P(Music, IsATuneOverABassNotNoiseOrADrone) {
  const Wave w = builtIn(GetParam());
  ASSERT_EQ(w.error, "");
  const Windows s = scan(w);
  ASSERT_GT(s.count, 40);
  // Noise spreads its power evenly (flatness near 0.5); music keeps it in
  // a few harmonics.
  EXPECT_LT(s.flatness[s.flatness.size() / 2], 0.02);
  EXPECT_LT(s.flatness.back(), 0.1);
  EXPECT_GE(s.clear, s.count * 9 / 10);
  // A melody moves: many different leading pitches, and so does the bass.
  EXPECT_GE(s.tune.size(), 6u);
  EXPECT_GE(s.bass.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Music, testing::Values("props070snd", "av028snd", "hi001snd"),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(MusicMood, MenuInAMajorKeyGameOverInAMinorOne) {
  EXPECT_FALSE(soundsMinor(scan(builtIn("props070snd")).chroma));
  EXPECT_TRUE(soundsMinor(scan(builtIn("av028snd")).chroma));
}

TEST(MusicMood, PromotionMusicCarriesOnToItsEndSoTheRepeatFlows) {
  const Wave w = builtIn("hi001snd");
  ASSERT_EQ(w.error, "");
  const std::span<const std::int16_t> all(w.samples);
  const auto half = static_cast<std::size_t>(w.rate / 2), edge = static_cast<std::size_t>(w.rate / 50);
  const double overall = rms(all);
  const double head = rms(all.subspan(edge, half)), tail = rms(all.subspan(all.size() - edge - half, half));
  EXPECT_GT(head, 0.5 * overall);
  EXPECT_GT(tail, 0.5 * overall);
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
}

}  // namespace

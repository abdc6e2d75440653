// The synthesiser itself: renders repeat exactly and match what was built in,
// the WAV writer, the note notation, and the pieces loops rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "assets/Sounds.h"
#include "tests/unit/sound_analysis.h"
#include "tools/synth/Dsp.h"
#include "tools/synth/Instruments.h"
#include "tools/synth/Synth.h"

namespace {

TEST(Synth, RendersRepeatExactlyAndMatchTheBuiltInRecordings) {
  for (const assets::SoundInfo& s : assets::kSoundCatalogue) {
    SCOPED_TRACE(s.linkage);
    const std::vector<std::int16_t> first = synth::renderSound(s.linkage, s.seconds, s.loudnessDb);
    const std::vector<std::int16_t> second = synth::renderSound(s.linkage, s.seconds, s.loudnessDb);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
    const std::vector<unsigned char> file = synth::waveFile(first, synth::kRate);
    const std::span<const unsigned char> builtIn = assets::soundWave(s.linkage);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), builtIn.begin(), builtIn.end()))
        << "the program carries a stale recording";
  }
}

TEST(Synth, NothingForAnUnknownNameOrNoLength) {
  EXPECT_TRUE(synth::renderSound("nosuchsnd", 1.0, -20).empty());
  EXPECT_TRUE(synth::renderSound("fallsnd", 0.0, -20).empty());
}

TEST(Synth, WaveFileHoldsTheSamplesAsWritten) {
  const std::vector<std::int16_t> pcm = {0, 1, -1, 32767, -32768, 1234};
  const std::vector<unsigned char> file = synth::waveFile(pcm, 11025);
  EXPECT_EQ(file.size(), 44 + 2 * pcm.size());
  const soundtest::Wave w = soundtest::readWave(file);
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.rate, 11025);
  EXPECT_EQ(w.samples, pcm);
}

TEST(Synth, SineIsAccurateOverManyCycles) {
  double worst = 0;
  for (double c = -40.0; c < 40.0; c += 0.000937)
    worst = std::max(worst, std::fabs(synth::sine(c) - std::sin(2 * M_PI * c)));
  EXPECT_LT(worst, 1e-8);
}

TEST(Score, ReadsPitchesLengthsRestsAndChords) {
  const auto notes = synth::parseScore("E5:1.5 D5:.5 | r:1 C4+E4+G4:2 F#4:1 Bb3:1", 0.5, 2.0);
  struct Expected {
    double start, length, midi;
  };
  const Expected expected[] = {{1.0, 0.75, 76}, {1.75, 0.25, 74}, {2.5, 1.0, 60}, {2.5, 1.0, 64},
                               {2.5, 1.0, 67},  {3.5, 0.5, 66},   {4.0, 0.5, 58}};
  ASSERT_EQ(notes.size(), std::size(expected));
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(notes[i].start, expected[i].start);
    EXPECT_DOUBLE_EQ(notes[i].length, expected[i].length);
    EXPECT_DOUBLE_EQ(notes[i].midi, expected[i].midi);
  }
}

TEST(Score, RejectsWhatIsNotANote) {
  for (const char* bad : {"H4:1", "C4", "C4+:1", "x:2", "C:1", "C#x:1", "C4:0", "C4:.5x"})
    EXPECT_THROW(synth::parseScore(bad, 0.5), std::invalid_argument) << bad;
}

TEST(Score, BrokenChordsClimbPastTheTopAnOctaveUp) {
  const auto chord = synth::parseScore("G4+C4+E4:1", 1.0);  // written out of order on purpose
  const auto notes = synth::arpeggiate(chord, 0.25, {0, 2, 1, 3}, 0.2, 0.5);
  const double midi[] = {60, 67, 64, 72};
  ASSERT_EQ(notes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(notes[i].start, 0.25 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(notes[i].midi, midi[i]);
    EXPECT_DOUBLE_EQ(notes[i].velocity, 0.5);
  }
}

// In a loop, what rings past the end is heard at the start: a note struck just
// before the end, and the echo of it, must come round to the first samples.
TEST(LoopingTrack, TailsAndEchoesWrapOntoTheStart) {
  const long frames = synth::kRate;  // one second
  synth::Track loop(frames, true), once(frames, false);
  const synth::Note late{0.9, 0.3, 69, 1.0};
  synth::vibes(loop, late);
  synth::vibes(once, late);
  auto energy = [](const synth::Track& t, long from, long to) {
    double e = 0;
    for (long i = from; i < to; ++i) e += t[i] * t[i];
    return e;
  };
  const long tenth = frames / 10;
  EXPECT_GT(energy(loop, 0, tenth), 1.0);
  EXPECT_EQ(energy(once, 0, tenth), 0.0);

  synth::Track impulse(frames, true);
  impulse.at(frames - 10) = 1.0f;
  synth::Echo echo(0.2, 0.5, 0.0);
  synth::process(impulse, [&](double x) { return echo.run(x); });
  // The echo of a click 10 samples before the end sounds 0.2 s later, past the wrap.
  const long at = frames - 10 + std::lround(0.2 * synth::kRate) - frames;
  EXPECT_NEAR(impulse[at], 1.0, 1e-6);
}

}  // namespace

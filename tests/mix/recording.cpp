// What a run sounds like: the mixer's output recorded through SDL's disk audio
// driver over a scripted run (the title, the menu's music, the largest clear
// the rules allow, three rows in each pit with the cannon, the game-over music
// switched off, the promotion screen through two repeats of its music), and
// measured: nothing at full scale, no gap in the promotion music's loop, each
// part at its level, and the switch-off a fade rather than a cut.
//
// The movie's clock follows the audio stream: each frame waits until the
// mixer has mixed up to the frame's time, so events land where they would in
// a real run. SDL_DISKAUDIODELAY lets the device run faster than real time.
// The stream in turn waits for the movie: the device's thread may not mix
// past a frame's time before the movie has run that frame, so that on a busy
// machine too every start and stop lands where it lands on an idle one, and
// the recording is the same in every run.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Scenario.h"
#include "platform/sdl/Sound.h"
#include "tests/unit/Recordings.h"
#include "tests/unit/sound_analysis.h"

namespace {

namespace fs = std::filesystem;
using soundtest::db;
using soundtest::recording;

constexpr int kRate = 22050;

// The mixed stream before the limiter, counted and measured on the audio thread.
std::atomic<long> mixed{0};
std::atomic<float> loudestBeforeLimiter{0};
std::atomic<long> limited{0};  // samples the limiter had to bring down

void watchMix(const float* x, int n, void*) {
  float top = loudestBeforeLimiter.load();
  long over = 0;
  for (int i = 0; i < n; ++i) {
    top = std::max(top, std::fabs(x[i]));
    over += std::fabs(x[i]) > platform::sdl::SdlSound::kCeiling;
  }
  limited.fetch_add(over);
  loudestBeforeLimiter.store(top);
  mixed.fetch_add(n);
}

double mixedMs() { return mixed.load() * 1000.0 / kRate; }

// The frame the movie waits for, in ms of the stream; while the stream has
// reached it, the audio thread waits after its pass. Infinite: free running.
std::atomic<double> movieWaitsFor{HUGE_VAL};
std::atomic<bool> heldTooLong{false};

void waitForMovie(void*) {
  const double end = mixedMs();
  // However slow a frame is on a loaded machine, the stream waits for it;
  // only a movie that stopped following (a minute without a frame) fails the
  // run rather than hang it.
  const Uint64 since = SDL_GetTicks64();
  while (movieWaitsFor.load() <= end) {
    if (SDL_GetTicks64() - since > 60000) {
      heldTooLong = true;
      return;
    }
    SDL_Delay(1);
  }
}

// The device under test, with the starts and ends the movie saw counted.
class Counting : public platform::SoundDevice {
 public:
  explicit Counting(platform::sdl::SdlSound& d) : d_(d) {}
  int play(const platform::Wave& wave) override {
    const std::string name(wave.name);
    ++starts[name];
    int token = d_.play(wave);
    if (token) names_[token] = name;
    return token;
  }
  void stopAll() override { d_.stopAll(); }
  std::vector<int> takeFinished() override {
    std::vector<int> done = d_.takeFinished();
    for (int t : done) ++ends[names_[t]];
    return done;
  }
  std::map<std::string, int> starts, ends;

 private:
  platform::sdl::SdlSound& d_;
  std::map<int, std::string> names_;
};

// The script, with `mark NAME` lines that note where in the stream it is.
const char* const kScript = R"(seed 3
start
mark title
until gamestate=1
mark menu
advance 3000
mark menu-end
key enter
frame 3
call wipeFigs
pit 0 21 666666.66666
pit 0 22 111111.11111
pit 0 23 333333.33333
pit 1 21 555555.55555
pit 1 22 777777.77777
pit 1 23 222222.22222
set nexttime 0
rand 0.5 0.5
call newFigs
frame 2
keydown space
mark clear
until gameact.onEnterFrame=newFigs
mark clear-end
pit 0 0 ..11111111..
pit 0 1 ..11111111..
pit 1 0 ..22222222..
pit 1 1 ..22222222..
until gamestate=1
mark gover
advance 3000
mark switch-off
key s
advance 1000
key s
key n
frame 2
key enter
frame 2
click 305 486
frame 2
mark promo
advance 41500
mark promo-end
)";

struct Recording {
  std::string error;
  std::vector<float> x;
  std::map<std::string, double> marks;  // ms into the stream
  std::map<std::string, int> starts, ends;
  float beforeLimiter = 0;
  long limited = 0;

  size_t at(const std::string& mark) const { return size_t(marks.at(mark) * kRate / 1000); }
  std::span<const float> part(const std::string& from, const std::string& to) const {
    size_t a = std::min(at(from), x.size()), b = std::min(at(to), x.size());
    return std::span<const float>(x).subspan(a, b > a ? b - a : 0);
  }
};

void waitForMixed(double ms) {
  while (mixedMs() < ms) SDL_Delay(1);
}

// Runs `play` on a sound device whose output goes to a file, then reads the
// file into `r.x`; `r.error` says what went wrong. `paced`: the stream waits
// for the movie (movieWaitsFor) from its first sample.
template <class F>
void recordInto(Recording& r, F&& play, bool paced = false) {
  const fs::path file = fs::temp_directory_path() / ("bipit-mix-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  mixed = 0;
  loudestBeforeLimiter = 0;
  limited = 0;
  movieWaitsFor = paced ? 0 : HUGE_VAL;
  heldTooLong = false;
  {
    // Never paused: the movie's clock here is the mixed stream.
    platform::sdl::SdlSound sound(SDL_RegisterEvents(1), false, platform::sdl::SdlSound::Opening::Later);
    sound.setTap(watchMix, nullptr);
    if (paced) sound.setPace(waitForMovie, nullptr);
    sound.openDevice();
    if (!sound.open()) {
      r.error = std::string("no disk audio device: ") + SDL_GetError();
      return;
    }
    const SDL_AudioSpec& got = sound.format();
    if (got.freq != kRate || got.format != AUDIO_S16SYS || got.channels != 1) {
      r.error = "the device is not 22050 Hz mono 16 bit";
      return;
    }
    play(sound);
    movieWaitsFor = HUGE_VAL;
    if (heldTooLong) r.error = "the stream waited a minute for a frame";
    // Let the last buffers through.
    waitForMixed(mixedMs() + 200);
    r.beforeLimiter = loudestBeforeLimiter.load();
    r.limited = limited.load();
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  r.x.resize(samples.size());
  std::transform(samples.begin(), samples.end(), r.x.begin(), [](int16_t v) { return v / 32768.0f; });
}

Recording record() {
  Recording r;
  recordInto(
      r,
      [&](platform::sdl::SdlSound& sound) {
        Counting counting(sound);

        driver::RunOptions options;
        options.sound = &counting;
        options.beforeFrame = [](double ms) {
          movieWaitsFor = ms;
          waitForMixed(ms);
          SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        };
        std::ostringstream out, err;
        driver::Session session(out, err, options);
        std::istringstream script(kScript);
        for (std::string line; std::getline(script, line);) {
          if (line.rfind("mark ", 0) == 0) {
            r.marks[line.substr(5)] = mixedMs();
            continue;
          }
          if (!session.feed(line)) break;
        }
        if (session.status() != 0 || out.str().find("timeout") != std::string::npos)
          r.error = "the script did not run: " + out.str() + err.str();
        r.starts = counting.starts;
        r.ends = counting.ends;
      },
      true);
  if (r.error.empty() && r.x.size() < size_t(r.marks["promo-end"] * kRate / 1000))
    r.error = "the recording is short";
  return r;
}

double level(std::span<const float> s) { return db(soundtest::loudness(s, kRate, 1.0)); }

class Mix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rec_ = new Recording(record()); }
  static void TearDownTestSuite() { delete rec_; }
  void SetUp() override { ASSERT_EQ(rec_->error, ""); }
  static const Recording& rec() { return *rec_; }
  static Recording* rec_;
};
Recording* Mix::rec_ = nullptr;

TEST(MixLevels, MusicAndEffectsFollowTheirLevels) {
  // A second of the menu music and the cannon at each pair of levels.
  struct Case {
    platform::sdl::SoundLevels levels;
    double musicDb, effectsDb;  // from the level's own factor
  };
  const Case cases[] = {{{100, 100}, 0, 0}, {{50, 100}, db(64 / 128.0), 0}, {{100, 25}, 0, db(32 / 128.0)}};
  double music100 = 0, effects100 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels.music) + " " + std::to_string(c.levels.effects));
    Recording r;
    recordInto(r, [&](platform::sdl::SdlSound& sound) {
      sound.setLevels(c.levels);
      r.marks["music"] = mixedMs();
      sound.play(recording("props070snd"));
      waitForMixed(r.marks["music"] + 1000);
      sound.stopAll();
      waitForMixed(mixedMs() + 100);
      r.marks["effects"] = mixedMs();
      sound.play(recording("cannonsnd"));
      waitForMixed(r.marks["effects"] + 1000);
      r.marks["end"] = mixedMs();
    });
    ASSERT_EQ(r.error, "");
    // The same samples at another gain, from where each sound sets in: their
    // peaks are in the gain's ratio.
    auto peakDb = [](std::span<const float> x, double ms) {
      size_t from = 0;
      while (from < x.size() && std::fabs(x[from]) < 1e-6f) ++from;
      float top = 0;
      for (size_t i = from; i < from + size_t(ms * kRate / 1000) && i < x.size(); ++i)
        top = std::max(top, std::fabs(x[i]));
      return db(top);
    };
    const double music = peakDb(r.part("music", "effects"), 800),
                 effects = peakDb(r.part("effects", "end"), 700);
    if (c.levels.music == 100 && c.levels.effects == 100) music100 = music, effects100 = effects;
    EXPECT_NEAR(music - music100, c.musicDb, 0.1);
    EXPECT_NEAR(effects - effects100, c.effectsDb, 0.1);
  }
  // Nothing at 0.
  Recording r;
  recordInto(r, [&](platform::sdl::SdlSound& sound) {
    sound.setLevels({0, 0});
    sound.play(recording("props070snd"));
    sound.play(recording("cannonsnd"));
    waitForMixed(500);
  });
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(std::all_of(r.x.begin(), r.x.end(), [](float v) { return v == 0; }));
}

TEST_F(Mix, NothingReachesFullScale) {
  float top = 0;
  for (float v : rec().x) top = std::max(top, std::fabs(v));
  EXPECT_LE(top, platform::sdl::SdlSound::kCeiling + 1e-4) << db(top) << " dB";
  std::printf("loudest sample %.2f dB; before the limiter %.2f dB, %ld of %zu samples above its ceiling\n",
              db(top), db(rec().beforeLimiter), rec().limited, rec().x.size());
}

TEST_F(Mix, EachPartStandsAtItsLevel) {
  struct Part {
    const char *from, *to;
    double lowDb, highDb;
  };
  // docs/sound.md gives the targets and why.
  const Part parts[] = {
      {"title", "menu", -28, -17},        // the blips, the bolts and bursts: quieter than the music
      {"menu", "menu-end", -22, -18},     // music at -20 dB
      {"clear", "clear-end", -19, -9},    // bursts over the music, the cannon
      {"gover", "switch-off", -22, -18},  // music
      {"promo", "promo-end", -22, -18},   // music
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.from);
    const double l = level(rec().part(p.from, p.to));
    std::printf("%-10s %6.1f dB\n", p.from, l);
    EXPECT_GE(l, p.lowDb);
    EXPECT_LE(l, p.highDb);
  }
  // The first thing a player hears is no louder than the music after it.
  EXPECT_LE(level(rec().part("title", "menu")), level(rec().part("menu", "menu-end")) + 0.5);
}

TEST_F(Mix, PromotionMusicRepeatsWithoutAGapAndTheMovieSeesEachEnd) {
  // Two repeats: started by the screen, then by the movie at each end it saw.
  EXPECT_EQ(rec().starts.at("hi001snd"), 3);
  EXPECT_EQ(rec().ends.at("hi001snd"), 2);
  const std::span<const float> loop = rec().part("promo", "promo-end");
  const size_t from = kRate / 5;  // past the screen's own start
  size_t run = 0, longest = 0;
  for (size_t i = from; i < loop.size(); ++i) {
    run = std::fabs(loop[i]) < 1e-4f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest * 1000.0 / kRate, 5.0) << "a silence of " << longest << " samples";
}

TEST_F(Mix, SwitchingTheSoundOffFadesInsteadOfCutting) {
  const std::vector<float>& x = rec().x;
  const size_t off = rec().at("switch-off");
  ASSERT_GT(off, size_t(kRate));
  auto peakOf = [&](size_t a, size_t b) {
    float top = 0;
    for (size_t i = a; i < b && i < x.size(); ++i) top = std::max(top, std::fabs(x[i]));
    return top;
  };
  auto stepOf = [&](size_t a, size_t b) {
    float top = 0;
    for (size_t i = a + 1; i < b && i < x.size(); ++i) top = std::max(top, std::fabs(x[i] - x[i - 1]));
    return top;
  };
  ASSERT_GT(peakOf(off - kRate / 10, off), 0.05f) << "the music was playing";
  // Where the silence begins: from there 45 ms without a sound.
  size_t quiet = off;
  for (size_t run = 0; quiet < x.size() && run < 1000; ++quiet)
    run = std::fabs(x[quiet]) < 1e-4f ? run + 1 : 0;
  quiet -= 1000;
  EXPECT_LT((quiet - off) * 1000.0 / kRate, 100.0) << "the sound stopped";
  // The last two milliseconds before it are a tail, not the music at full
  // strength, and no sample jumps further than the music itself does.
  EXPECT_LT(peakOf(quiet - kRate / 500, quiet), 0.25f * peakOf(off - kRate / 100, off));
  EXPECT_LE(stepOf(off, quiet + 2), stepOf(off - kRate / 10, off));
}

}  // namespace

// The SDL sound device's life cycle: opened once, silent without a device
// (and the audio subsystem left up), paused while nothing plays and resumed
// by a start. SDL's disk driver stands in for a sound card.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Recordings.h"
#include "platform/sdl/Sound.h"

using platform::sdl::SdlSound;
using soundtest::recording;

namespace {

class SdlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    wake_ = SDL_RegisterEvents(1);
  }
  void TearDown() override { SDL_Quit(); }

  static void writeTo(const char* file) { setenv("SDL_DISKAUDIOFILE", file, 1); }
  Uint32 wake_ = 0;
};

// Whether half a minute has passed since `since`: the tests wait on the
// device however loaded the machine is, and only a hang fails for want of time.
bool hung(Uint64 since) { return SDL_GetTicks64() - since > 30000; }

// Reports of `sound` until `token` ends, or an empty list if it never does.
std::vector<int> waitForEnd(SdlSound& sound, int token) {
  std::vector<int> all;
  for (const Uint64 since = SDL_GetTicks64(); !hung(since);) {
    for (int t : sound.takeFinished()) all.push_back(t);
    for (int t : all)
      if (t == token) return all;
    SDL_Delay(5);
  }
  return {};
}

}  // namespace

TEST_F(SdlSoundTest, WithoutADeviceTheGameGoesOnSilentAndTheSubsystemStaysUp) {
  writeTo("/nonexistent/folder/audio.raw");  // the disk driver cannot open it
  SdlSound sound(wake_);
  EXPECT_FALSE(sound.open());
  EXPECT_EQ(sound.device(), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "shutting audio down after the failed open blocks";
  EXPECT_EQ(sound.play(recording("fallsnd")), 0);
  sound.stopAll();
  EXPECT_TRUE(sound.takeFinished().empty());
}

TEST_F(SdlSoundTest, TheDeviceIsPausedWhileNothingPlays) {
  writeTo("/dev/null");
  SdlSound sound(wake_);
  ASSERT_TRUE(sound.open());
  ASSERT_NE(sound.device(), 0u);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PAUSED) << "nothing plays yet";

  int token = sound.play(recording("fallsnd"));
  ASSERT_GT(token, 0);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PLAYING) << "resumed by the start itself";
  EXPECT_EQ(waitForEnd(sound, token), std::vector<int>{token}) << "the sound ends and is reported once";
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PAUSED) << "paused once the last sound ended";

  // Two at once: the first to end leaves the other playing.
  int longer = sound.play(recording("cannonsnd"));
  int shorter = sound.play(recording("explodesnd"));
  ASSERT_GT(longer, 0);
  ASSERT_GT(shorter, 0);
  waitForEnd(sound, shorter);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PLAYING) << "one sound still plays";
  sound.stopAll();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PLAYING) << "a stop fades out first";
  for (const Uint64 since = SDL_GetTicks64();
       !hung(since) && SDL_GetAudioDeviceStatus(sound.device()) != SDL_AUDIO_PAUSED;) {
    sound.takeFinished();
    SDL_Delay(5);
  }
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PAUSED) << "stopped and faded: nothing plays";

  int again = sound.play(recording("bleep3snd"));
  ASSERT_GT(again, 0);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.device()), SDL_AUDIO_PLAYING) << "a start after a stop resumes";
}

// The game opens the device after its first frame: until then nothing of
// audio is up and a start fails as without a device; the open happens once,
// and a second call neither opens another device nor loses what plays.
TEST_F(SdlSoundTest, ADeviceLeftForLaterOpensOnceWhenAsked) {
  writeTo("/dev/null");
  SdlSound sound(wake_, true, SdlSound::Opening::Later);
  EXPECT_FALSE(sound.open());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio is left alone until the device is asked for";
  EXPECT_EQ(sound.play(recording("fallsnd")), 0);

  sound.openDevice();
  ASSERT_TRUE(sound.open());
  const SDL_AudioDeviceID device = sound.device();
  ASSERT_NE(device, 0u);
  int token = sound.play(recording("fallsnd"));
  ASSERT_GT(token, 0);
  sound.openDevice();
  EXPECT_EQ(sound.device(), device);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING) << "the sound plays on";
  EXPECT_EQ(waitForEnd(sound, token), std::vector<int>{token});
}

// A device that would not open is tried again in the pauses, every few
// seconds of the caller's clock, and plays from the next sound started.
TEST_F(SdlSoundTest, ADeviceThatFailedIsTriedAgainEveryFewSeconds) {
  writeTo("/nonexistent/folder/audio.raw");
  SdlSound sound(wake_, true, SdlSound::Opening::Later);
  sound.retry(0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing is tried before the first open";
  sound.openDevice();
  EXPECT_FALSE(sound.open());
  writeTo("/dev/null");  // a device now
  sound.retry(1000);     // the count starts
  sound.retry(1000 + SdlSound::kRetryMs - 1);
  EXPECT_FALSE(sound.open()) << "tried again too soon";
  EXPECT_EQ(sound.play(recording("fallsnd")), 0);
  // What the driver says as it opens (the disk driver's warnings) was said
  // at the first try: the retry says only that the sound is back.
  testing::internal::CaptureStderr();
  sound.retry(1000 + SdlSound::kRetryMs);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bipit: sound again\n");
  ASSERT_TRUE(sound.open());
  int token = sound.play(recording("fallsnd"));
  ASSERT_GT(token, 0);
  EXPECT_EQ(waitForEnd(sound, token), std::vector<int>{token});
}

// A device that goes away (here the disk driver's writes fail) leaves the
// game silent, what played unreported; the next try after a few seconds
// finds a device, and the next sound plays. SDL's word of the loss may come
// as an event, or be seen in the device's state when the event is missed.
TEST_F(SdlSoundTest, ALostDeviceGoesSilentAndPlaysAgainFromTheNextSound) {
  for (const bool byEvent : {true, false}) {
    SCOPED_TRACE(byEvent ? "removal event" : "device state");
    writeTo("/dev/full");
    SdlSound sound(wake_);
    ASSERT_TRUE(sound.open());
    const SDL_AudioDeviceID device = sound.device();
    ASSERT_GT(sound.play(recording("av028snd")), 0);
    bool removed = false;
    for (const Uint64 since = SDL_GetTicks64(); !hung(since) && !removed;) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && e.adevice.which == device) {
          removed = true;
          if (byEvent) {
            EXPECT_TRUE(sound.handle(e));
          }
        }
      if (!removed) SDL_Delay(5);
    }
    ASSERT_TRUE(removed) << "SDL saw no failed write";
    if (!byEvent) {
      EXPECT_TRUE(sound.open()) << "not yet noticed";
      sound.retry(0);
    }
    EXPECT_FALSE(sound.open());
    EXPECT_EQ(sound.play(recording("fallsnd")), 0) << "silent";
    EXPECT_TRUE(sound.takeFinished().empty());

    writeTo("/dev/null");
    sound.retry(10);
    sound.retry(10 + SdlSound::kRetryMs);
    ASSERT_TRUE(sound.open());
    int token = sound.play(recording("fallsnd"));
    ASSERT_GT(token, 0);
    EXPECT_EQ(waitForEnd(sound, token), std::vector<int>{token});
  }
}

#include "platform/sdl/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <mutex>

#include "assets/Sounds.h"

namespace platform::sdl {

namespace {

// Enough for a cleared row's twelve bursts over music and the other effects.
constexpr int kChannels = 32;

// Shared with the audio thread.
struct Ended {
  std::mutex mutex;
  std::vector<int> channels;
  Uint32 wakeEvent = 0;
};
Ended ended;

void channelDone(int channel) {
  {
    std::lock_guard<std::mutex> lock(ended.mutex);
    ended.channels.push_back(channel);
  }
  SDL_Event e{};
  e.type = ended.wakeEvent;
  SDL_PushEvent(&e);
}

std::vector<int> takeEndedChannels() {
  std::lock_guard<std::mutex> lock(ended.mutex);
  std::vector<int> out;
  out.swap(ended.channels);
  return out;
}

// SDL_mixer 2.6 does not say which device it opened: it is the one open.
SDL_AudioDeviceID openedDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

}  // namespace

SdlSound::SdlSound(Uint32 wakeEvent) {
  ended.wakeEvent = wakeEvent;
  // The device is opened once. When that fails the game goes on silent and
  // leaves the subsystem up: shutting it down after a failed open blocks for
  // a tenth of a second with some drivers, and SDL_Quit does it at the end.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "bipit: no sound: %s\n", SDL_GetError());
    return;
  }
  // No decoders: the recordings are WAV in memory, which the mixer reads itself.
  Mix_Init(0);
  // The recordings are mono at 22050 Hz or half that: a device that matches
  // takes them nearly as they are (the longest music loads in 2 ms, against
  // 45 ms at 44100 Hz stereo, a frame lost when a panel comes up).
  if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0) {
    std::fprintf(stderr, "bipit: no sound: %s\n", Mix_GetError());
    return;
  }
  device_ = openedDevice();
  int channels = Mix_AllocateChannels(kChannels);
  // Headroom for the mix: a title piece starts its blip three times at once,
  // a burst twelve times in a row, and each recording peaks near full scale.
  Mix_Volume(-1, MIX_MAX_VOLUME * 5 / 8);
  started_.resize(size_t(channels));
  Mix_ChannelFinished(channelDone);
  open_ = true;
  idle();
}

SdlSound::~SdlSound() {
  if (!open_) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  takeEndedChannels();
}

Mix_Chunk* SdlSound::chunk(const std::string& linkage) {
  auto it = chunks_.find(linkage);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  std::span<const unsigned char> wave = assets::soundWave(linkage);
  if (!wave.empty()) {
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
    if (!c) std::fprintf(stderr, "bipit: sound %s: %s\n", linkage.c_str(), Mix_GetError());
  }
  chunks_[linkage] = c;
  return c;
}

int SdlSound::play(const std::string& linkage) {
  if (!open_) return 0;
  Mix_Chunk* c = chunk(linkage);
  if (!c) return 0;
  if (paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  int channel = Mix_PlayChannel(-1, c, 0);
  if (channel < 0 || size_t(channel) >= started_.size()) return 0;
  int token = nextToken_++;
  if (nextToken_ <= 0) nextToken_ = 1;
  started_[size_t(channel)].push_back(token);
  return token;
}

void SdlSound::stopAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // Stopped sounds did not end by themselves: nothing of them is reported.
  takeEndedChannels();
  for (auto& q : started_) q.clear();
  idle();
}

void SdlSound::idle() {
  // A paused device leaves the mixer alone: no mixing of silence between sounds.
  if (paused_ || device_ == 0 || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) return;
  SDL_PauseAudioDevice(device_, 1);
  paused_ = true;
}

std::vector<int> SdlSound::takeFinished() {
  std::vector<int> tokens;
  std::vector<int> channels = takeEndedChannels();
  for (int channel : channels) {
    if (channel < 0 || size_t(channel) >= started_.size()) continue;
    auto& q = started_[size_t(channel)];
    if (q.empty()) continue;
    tokens.push_back(q.front());
    q.pop_front();
  }
  if (!channels.empty()) idle();
  return tokens;
}

}  // namespace platform::sdl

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

}  // namespace

SdlSound::SdlSound(Uint32 wakeEvent) {
  ended.wakeEvent = wakeEvent;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "bipit: no sound: %s\n", SDL_GetError());
    return;
  }
  // The recordings are mono at 22050 Hz or half that: a device that matches
  // takes them nearly as they are (the longest music loads in 2 ms, against
  // 45 ms at 44100 Hz stereo, a frame lost when a panel comes up).
  if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0) {
    std::fprintf(stderr, "bipit: no sound: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int channels = Mix_AllocateChannels(kChannels);
  // Headroom for the mix: a title piece starts its blip three times at once,
  // a burst twelve times in a row, and each recording peaks near full scale.
  Mix_Volume(-1, MIX_MAX_VOLUME * 5 / 8);
  started_.resize(size_t(channels));
  Mix_ChannelFinished(channelDone);
  open_ = true;
}

SdlSound::~SdlSound() {
  if (!open_) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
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
}

std::vector<int> SdlSound::takeFinished() {
  std::vector<int> tokens;
  for (int channel : takeEndedChannels()) {
    if (channel < 0 || size_t(channel) >= started_.size()) continue;
    auto& q = started_[size_t(channel)];
    if (q.empty()) continue;
    tokens.push_back(q.front());
    q.pop_front();
  }
  return tokens;
}

}  // namespace platform::sdl

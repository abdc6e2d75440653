#include "platform/sdl/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "assets/Sounds.h"

namespace platform::sdl {

namespace {

// Enough for a cleared row's twelve bursts over music and the other effects.
constexpr int kChannels = 32;
constexpr int kRate = 22050;
// How fast the limiter lets go after a peak.
constexpr double kReleaseSeconds = 0.1;

}  // namespace

// What the audio thread touches: the reports it queues, and the state of the
// effects and the limiter, which the main thread changes only under the
// mixer's lock.
struct SdlSound::Shared {
  struct Report {
    int channel;
    bool passEnded;  // a repeated sound went round once; otherwise the channel ended
  };
  std::mutex mutex;
  std::vector<Report> reports;
  Uint32 wakeEvent = 0;

  struct ChannelState {
    int channel = 0;
    Shared* shared = nullptr;
    int passBytes = 0, playedBytes = 0;  // a repeated sound's pass, and how far into it
    int fadeLength = 1, fadeLeft = 0;    // samples
  };
  std::vector<ChannelState> channels;
  float gain = 1;
  float release = 0;
  std::atomic<long> passes{0};  // of the mixer over the stream

  void report(int channel, bool passEnded) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      reports.push_back({channel, passEnded});
    }
    SDL_Event e{};
    e.type = wakeEvent;
    SDL_PushEvent(&e);
  }
  std::vector<Report> take() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> out;
    out.swap(reports);
    return out;
  }
};

namespace {

// Mix_ChannelFinished takes no argument of its own.
SdlSound::Shared* current = nullptr;

void channelDone(int channel) {
  if (current) current->report(channel, false);
}

void countPasses(int, void* stream, int len, void* udata) {
  (void)stream;
  auto* s = static_cast<SdlSound::Shared::ChannelState*>(udata);
  s->playedBytes += len;
  while (s->passBytes > 0 && s->playedBytes >= s->passBytes) {
    s->playedBytes -= s->passBytes;
    s->shared->report(s->channel, true);
  }
}

void fadeOut(int, void* stream, int len, void* udata) {
  auto* s = static_cast<SdlSound::Shared::ChannelState*>(udata);
  auto* x = static_cast<float*>(stream);
  for (int i = 0, n = len / int(sizeof(float)); i < n; ++i) {
    x[i] *= float(s->fadeLeft) / float(s->fadeLength);
    if (s->fadeLeft > 0) --s->fadeLeft;
  }
}

// The mix is summed in floating point, so it may go past full scale; this
// brings every peak under the ceiling at once and lets go slowly.
void limit(void* udata, Uint8* stream, int len) {
  auto* s = static_cast<SdlSound::Shared*>(udata);
  auto* x = reinterpret_cast<float*>(stream);
  for (int i = 0, n = len / int(sizeof(float)); i < n; ++i) {
    const float a = std::fabs(x[i]);
    s->gain += (1 - s->gain) * s->release;
    if (a * s->gain > SdlSound::kCeiling) s->gain = SdlSound::kCeiling / a;
    x[i] *= s->gain;
  }
  s->passes.fetch_add(1);
}

// SDL_mixer 2.6 does not say which device it opened: it is the one open.
SDL_AudioDeviceID openedDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

}  // namespace

SdlSound::SdlSound(Uint32 wakeEvent, bool pauseWhenIdle, Opening opening)
    : pauseWhenIdle_(pauseWhenIdle), shared_(std::make_unique<Shared>()) {
  shared_->wakeEvent = wakeEvent;
  shared_->release = float(1 - std::exp(-1 / (kReleaseSeconds * kRate)));
  if (opening == Opening::Now) openDevice();
}

void SdlSound::openDevice() {
  if (tried_) return;
  tried_ = true;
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
  // 45 ms at 44100 Hz stereo, a frame lost when a panel comes up). Floating
  // point, so that the sum has room above full scale for the limiter.
  if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 1, 512, nullptr, 0) != 0) {
    std::fprintf(stderr, "bipit: no sound: %s\n", Mix_GetError());
    return;
  }
  device_ = openedDevice();
  int channels = Mix_AllocateChannels(kChannels);
  channels_.resize(size_t(channels));
  shared_->channels.resize(size_t(channels));
  for (int i = 0; i < channels; ++i) {
    shared_->channels[size_t(i)].channel = i;
    shared_->channels[size_t(i)].shared = shared_.get();
  }
  Mix_Volume(-1, MIX_MAX_VOLUME);
  current = shared_.get();
  Mix_ChannelFinished(channelDone);
  Mix_SetPostMix(limit, shared_.get());
  open_ = true;
  idle();
}

SdlSound::~SdlSound() {
  if (!open_) return;
  Mix_ChannelFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  current = nullptr;
}

void SdlSound::applyLevel(const std::string& linkage, Mix_Chunk* c) {
  const assets::SoundInfo* info = assets::soundInfo(linkage);
  const bool music = info && info->role != assets::SoundRole::Effect;
  const int level = std::clamp(music ? levels_.music : levels_.effects, 0, 100);
  Mix_VolumeChunk(c, MIX_MAX_VOLUME * level / 100);
}

void SdlSound::setLevels(SoundLevels levels) {
  levels_ = levels;
  for (auto& [name, c] : chunks_)
    if (c) applyLevel(name, c);
}

Mix_Chunk* SdlSound::chunk(const std::string& linkage) {
  auto it = chunks_.find(linkage);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  std::span<const unsigned char> wave = assets::soundWave(linkage);
  if (!wave.empty()) {
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
    if (c)
      applyLevel(linkage, c);
    else
      std::fprintf(stderr, "bipit: sound %s: %s\n", linkage.c_str(), Mix_GetError());
  }
  chunks_[linkage] = c;
  return c;
}

int SdlSound::newToken() {
  int token = nextToken_++;
  if (nextToken_ <= 0) nextToken_ = 1;
  return token;
}

int SdlSound::play(const std::string& linkage) {
  if (!open_) return 0;
  haltFaded();
  const assets::SoundInfo* info = assets::soundInfo(linkage);
  const bool repeats = info && info->role == assets::SoundRole::RepeatedMusic;
  if (repeats) {
    // Started again at its end: it is playing on already.
    for (Channel& c : channels_)
      if (c.awaitingRestart && c.linkage == linkage && c.plays.size() == 1) {
        c.awaitingRestart = false;
        c.plays.front() = {newToken()};
        return c.plays.front().front();
      }
  }
  Mix_Chunk* c = chunk(linkage);
  if (!c) return 0;

  Together& t = together_[linkage];
  const long moment = shared_->passes.load();
  if (t.moment != moment) t = Together{moment};
  ++t.started;
  if (t.playing > 0 && std::lround(std::sqrt(double(t.started))) <= t.playing) {
    Channel& ride = channels_[size_t(t.channel)];
    if (!ride.plays.empty() && !ride.fading) {
      int token = newToken();
      ride.plays.back().push_back(token);
      return token;
    }
  }

  // A free channel of our own choice, so that its effects are in place
  // before the first sample: a stop's fade may be left on a channel whose
  // sound ended before the fade began.
  int channel = -1;
  for (size_t i = 0; i < channels_.size() && channel < 0; ++i)
    if (!Mix_Playing(int(i))) channel = int(i);
  if (channel < 0) return 0;
  Mix_UnregisterAllEffects(channel);
  if (repeats) {
    Shared::ChannelState& s = shared_->channels[size_t(channel)];
    s.passBytes = int(c->alen);
    s.playedBytes = 0;
    Mix_RegisterEffect(channel, countPasses, nullptr, &s);
  }
  if (paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  channel = Mix_PlayChannel(channel, c, repeats ? -1 : 0);
  if (channel < 0 || size_t(channel) >= channels_.size()) return 0;
  ++t.playing;
  t.channel = channel;
  Channel& ch = channels_[size_t(channel)];
  int token = newToken();
  ch.plays.push_back({token});
  ch.fading = false;
  ch.repeating = repeats;
  ch.awaitingRestart = false;
  ch.linkage = linkage;
  return token;
}

void SdlSound::fade(size_t channel) {
  Channel& c = channels_[channel];
  if (c.fading || !Mix_Playing(int(channel))) return;
  Shared::ChannelState& s = shared_->channels[channel];
  s.fadeLength = s.fadeLeft = kRate * kFadeMs / 1000;
  Mix_RegisterEffect(int(channel), fadeOut, nullptr, &s);
  c.fading = true;
  // Silent once the fade has gone through the device's buffer.
  haltAt_ = SDL_GetTicks64() + kFadeMs + 2 * 512 * 1000 / kRate;
}

void SdlSound::stopAll() {
  if (!open_) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    // Stopped sounds did not end by themselves: nothing of them is reported.
    for (std::vector<int>& p : c.plays) p.clear();
    c.awaitingRestart = false;
    fade(i);
  }
}

void SdlSound::haltFaded() {
  if (haltAt_ == 0 || SDL_GetTicks64() < haltAt_) return;
  haltAt_ = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].fading) {
      channels_[i].fading = false;
      Mix_HaltChannel(int(i));
    }
}

void SdlSound::endUnclaimedRepeats() {
  // The movie starts a repeated sound again in the frame that hears of its
  // end; one not started again by the next frame is over.
  bool any = false;
  for (Channel& c : channels_)
    if (c.awaitingRestart) {
      c.awaitingRestart = false;
      any = true;
    }
  if (!any) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    const Channel& c = channels_[i];
    if (c.repeating && std::all_of(c.plays.begin(), c.plays.end(), [](auto& p) { return p.empty(); }))
      fade(i);
  }
}

void SdlSound::idle() {
  // A paused device leaves the mixer alone: no mixing of silence between sounds.
  if (!pauseWhenIdle_ || paused_ || device_ == 0 || haltAt_ != 0 || Mix_Playing(-1) > 0) return;
  SDL_PauseAudioDevice(device_, 1);
  paused_ = true;
}

std::vector<int> SdlSound::takeFinished() {
  std::vector<int> tokens;
  if (!open_) return tokens;
  haltFaded();
  endUnclaimedRepeats();
  for (const Shared::Report& r : shared_->take()) {
    if (r.channel < 0 || size_t(r.channel) >= channels_.size()) continue;
    Channel& c = channels_[size_t(r.channel)];
    if (c.plays.empty()) continue;
    if (r.passEnded) {
      // Only while the repeat is the one sound on the channel and still on.
      if (!c.repeating || c.fading || c.plays.size() != 1) continue;
      tokens.insert(tokens.end(), c.plays.front().begin(), c.plays.front().end());
      c.plays.front().clear();
      c.awaitingRestart = true;
      continue;
    }
    tokens.insert(tokens.end(), c.plays.front().begin(), c.plays.front().end());
    c.plays.pop_front();
    if (c.plays.empty()) c.repeating = c.awaitingRestart = c.fading = false;
  }
  idle();
  return tokens;
}

}  // namespace platform::sdl

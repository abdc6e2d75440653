#include "platform/sdl/Sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace platform::sdl {

namespace {

// Enough for a cleared row's twelve bursts over music and the other effects.
constexpr int kChannels = 32;
constexpr int kBufferSamples = 512;
// Recordings this long have pages worth giving back when they end.
constexpr size_t kLongWave = 64 * 1024;

struct Span {
  uintptr_t from, to;
};

int findReadOnlyLoad(dl_phdr_info* info, size_t, void* data) {
  auto* s = static_cast<Span*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
    const uintptr_t from = info->dlpi_addr + ph.p_vaddr, to = from + ph.p_memsz;
    if (s->from >= from && s->to <= to) return 1;
  }
  return -1;  // only the program itself, which comes first
}

// A recording built into the program lies in a read-only mapping of the
// program file: once it has played, its pages can go, and come back from the
// file when it plays again. Anything else is left alone.
void givePagesBack(std::span<const int16_t> wave) {
  if (wave.size_bytes() < kLongWave) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  Span s{reinterpret_cast<uintptr_t>(wave.data()), reinterpret_cast<uintptr_t>(wave.data() + wave.size())};
  if (dl_iterate_phdr(findReadOnlyLoad, &s) != 1) return;
  // Its whole pages only: the ends share theirs with other data.
  const uintptr_t lead = (page - s.from % page) % page;
  if (wave.size_bytes() < lead + page) return;
  auto* first = const_cast<char*>(reinterpret_cast<const char*>(wave.data())) + lead;
  madvise(first, (wave.size_bytes() - lead) / page * page, MADV_DONTNEED);
}

// Standard error sent nowhere while it lives. A retry fails as the first try
// did, and some drivers' libraries (ALSA's) print their reasons every time:
// the first try's lines say it once.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    saved_ = null < 0 ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlSound::SdlSound(Uint32 wakeEvent, bool pauseWhenIdle, Opening opening)
    : pauseWhenIdle_(pauseWhenIdle),
      mixer_(std::make_unique<Mixer>(kRate, kChannels)),
      channels_(kChannels),
      wakeEvent_(wakeEvent) {
  reports_.reserve(4 * kChannels);
  if (opening == Opening::Now) openDevice();
}

SdlSound::~SdlSound() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::callback(void* self, Uint8* stream, int len) {
  auto* s = static_cast<SdlSound*>(self);
  bool reported = false;
  Pace pace = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(s->mix_);
    const size_t before = s->mixer_->reports();
    s->mixer_->mix(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)));
    reported = s->mixer_->reports() > before;
    pace = s->pace_, user = s->paceUser_;
  }
  if (reported) {
    SDL_Event e{};
    e.type = s->wakeEvent_;
    SDL_PushEvent(&e);
  }
  if (pace) pace(user);
}

void SdlSound::openDevice() {
  if (tried_) return;
  tried_ = true;
  if (!tryOpen()) std::fprintf(stderr, "bipit: no sound: %s\n", SDL_GetError());
}

bool SdlSound::tryOpen() {
  // A failed open leaves the subsystem up: shutting it down after a failed
  // open blocks for a tenth of a second with some drivers.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // The recordings are mono 16 bit at 22050 Hz or half that: the mix reads
  // them as they are, and the device takes the mix as it comes out.
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &format_, 0);
  if (device_ == 0) return false;
  paused_ = true;  // SDL opens it so
  if (!pauseWhenIdle_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  return true;
}

void SdlSound::lose() {
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  // What played is gone with it, unreported: nothing waits on an end that
  // a silent game would never hear.
  for (int i = 0; i < kChannels; ++i) mixer_->silence(i);
  reports_.clear();
  mixer_->takeReports(reports_);
  reports_.clear();
  for (Channel& c : channels_) c = Channel{};
  together_.clear();
  lastTry_ = -1;
  retrySoon_ = false;  // the devices SDL announced at its start are no news
  std::fprintf(stderr, "bipit: the sound device went away; trying again every few seconds\n");
}

bool SdlSound::handle(const SDL_Event& e) {
  if (e.type != SDL_AUDIODEVICEADDED && e.type != SDL_AUDIODEVICEREMOVED) return false;
  if (e.adevice.iscapture) return true;
  if (e.type == SDL_AUDIODEVICEREMOVED && device_ != 0 && e.adevice.which == device_) lose();
  if (e.type == SDL_AUDIODEVICEADDED) retrySoon_ = true;
  return true;
}

void SdlSound::retry(double nowMs) {
  if (!tried_) return;
  // A device SDL gave up on without its event reaching us.
  if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) lose();
  if (device_ != 0) return;
  if (lastTry_ < 0) lastTry_ = nowMs;
  if (!retrySoon_ && nowMs - lastTry_ < kRetryMs) return;
  retrySoon_ = false;
  lastTry_ = nowMs;
  bool opened = false;
  {
    QuietStandardError quiet;
    opened = tryOpen();
  }
  if (opened) std::fprintf(stderr, "bipit: sound again\n");
}

float SdlSound::gainOf(SoundRole role) const {
  const int level = std::clamp(role == SoundRole::Effect ? levels_.effects : levels_.music, 0, 100);
  return float(level) / 100;
}

void SdlSound::setLevels(SoundLevels levels) {
  levels_ = levels;
  std::lock_guard<std::mutex> lock(mix_);
  for (int i = 0; i < kChannels; ++i)
    if (mixer_->playing(i)) mixer_->setGain(i, gainOf(channels_[size_t(i)].role));
}

void SdlSound::setTap(Mixer::Tap tap, void* user) {
  std::lock_guard<std::mutex> lock(mix_);
  mixer_->setTap(tap, user);
}

void SdlSound::setPace(Pace pace, void* user) {
  std::lock_guard<std::mutex> lock(mix_);
  pace_ = pace;
  paceUser_ = user;
}

int SdlSound::newToken() {
  int token = nextToken_++;
  if (nextToken_ <= 0) nextToken_ = 1;
  return token;
}

int SdlSound::play(const Wave& wave) {
  if (device_ == 0 || wave.empty()) return 0;
  const bool repeats = wave.role == SoundRole::RepeatedMusic;
  if (repeats) {
    // Started again at its end: it is playing on already.
    for (Channel& c : channels_)
      if (c.awaitingRestart && c.wave.data() == wave.samples.data()) {
        c.awaitingRestart = false;
        c.tokens = {newToken()};
        return c.tokens.front();
      }
  }

  std::unique_lock<std::mutex> lock(mix_);
  const long moment = mixer_->passes();
  auto t = std::find_if(together_.begin(), together_.end(),
                        [&](const Together& g) { return g.wave == wave.samples.data(); });
  if (t == together_.end()) t = together_.insert(together_.end(), Together{wave.samples.data()});
  if (t->moment != moment) *t = Together{wave.samples.data(), moment};
  ++t->started;
  if (t->playing > 0 && std::lround(std::sqrt(double(t->started))) <= t->playing) {
    Channel& ride = channels_[size_t(t->channel)];
    if (ride.busy && !ride.fading && !ride.tokens.empty()) {
      ride.tokens.push_back(newToken());
      return ride.tokens.back();
    }
  }
  auto free = std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.busy; });
  if (free == channels_.end() || !mixer_->start(int(free - channels_.begin()), wave, gainOf(wave.role)))
    return 0;
  lock.unlock();
  ++t->playing;
  t->channel = int(free - channels_.begin());
  if (paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  *free = Channel{{newToken()}, true, false, repeats, false, wave.samples, wave.role};
  return free->tokens.front();
}

void SdlSound::fade(size_t channel) {
  Channel& c = channels_[channel];
  if (!c.busy || c.fading) return;
  c.fading = true;
  std::lock_guard<std::mutex> lock(mix_);
  mixer_->fade(int(channel), kRate * kFadeMs / 1000);
}

void SdlSound::stopAll() {
  if (device_ == 0) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    // Stopped sounds did not end by themselves: nothing of them is reported.
    channels_[i].tokens.clear();
    channels_[i].awaitingRestart = false;
    fade(i);
  }
}

void SdlSound::endUnclaimedRepeats() {
  // The movie starts a repeated sound again in the frame that hears of its
  // end; one not started again by the next frame is over.
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].awaitingRestart) {
      channels_[i].awaitingRestart = false;
      if (channels_[i].tokens.empty()) fade(i);
    }
}

void SdlSound::ended(Channel& c) {
  const std::span<const int16_t> wave = c.wave;
  c = Channel{};
  if (std::none_of(channels_.begin(), channels_.end(),
                   [&](const Channel& o) { return o.busy && o.wave.data() == wave.data(); }))
    givePagesBack(wave);
}

void SdlSound::idle() {
  // A paused device leaves the callback alone: no mixing of silence between sounds.
  if (!pauseWhenIdle_ || paused_ || device_ == 0) return;
  if (std::any_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.busy; })) return;
  SDL_PauseAudioDevice(device_, 1);
  paused_ = true;
}

std::vector<int> SdlSound::takeFinished() {
  std::vector<int> tokens;
  if (device_ == 0) return tokens;
  endUnclaimedRepeats();
  {
    std::lock_guard<std::mutex> lock(mix_);
    mixer_->takeReports(reports_);
  }
  for (const Mixer::Report& r : reports_) {
    Channel& c = channels_[size_t(r.voice)];
    if (!c.busy) continue;
    tokens.insert(tokens.end(), c.tokens.begin(), c.tokens.end());
    if (r.passEnded) {
      // Only while the repeat is still on.
      if (!c.fading && !c.tokens.empty()) c.awaitingRestart = true;
      c.tokens.clear();
      continue;
    }
    ended(c);
  }
  reports_.clear();
  idle();
  return tokens;
}

}  // namespace platform::sdl

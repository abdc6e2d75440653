#include "app/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Program.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/XErrors.h"
#include "render/Renderer.h"
#include "runtime/Player.h"

namespace app {

using platform::sdl::toMessage;

namespace {

constexpr double kFrameMs = 1000.0 / rt::kFrameRate;
// After a stall (a suspended laptop, a busy machine) the movie runs at most
// this many late frames, one after another, and drops the rest.
constexpr int64_t kMostLateFrames = 3;
// The longest piece of picture drawing done in a pause between frames.
constexpr double kPrepareMs = 4;

// With BIPIT_FRAME_TIMES=FILE, each frame's work (tick, render and show) and
// how long after its time it started, in microseconds, one frame a line,
// written to FILE when the loop ends: what tools/measure reports.
class FrameTimes {
 public:
  FrameTimes() {
    if (const char* f = std::getenv("BIPIT_FRAME_TIMES")) path_ = f;
  }
  bool on() const { return !path_.empty(); }
  void add(double workMs, double lateMs) { rows_.push_back({workMs * 1000, lateMs * 1000}); }
  void write() const {
    FILE* f = std::fopen(path_.c_str(), "w");
    if (!f) return;
    for (const auto& [work, late] : rows_) std::fprintf(f, "%.0f %.0f\n", work, late);
    std::fclose(f);
  }

 private:
  std::string path_;
  std::vector<std::pair<double, double>> rows_;
};

}  // namespace

SdlLibrary::SdlLibrary() {
  // The window surface without a GL texture behind it: on a machine without
  // a GPU the texture path costs several times the frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is a request the host may refuse; only signals quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Bipit");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no display: ") + SDL_GetError());
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
    platform::sdl::reportXErrorsAndGoOn();
  wakeEvent = SDL_RegisterEvents(1);
}

SdlLibrary::~SdlLibrary() { SDL_Quit(); }

// The form declares the window; the renderer draws a picture of that size.
static_assert(host::kMainForm.width == render::kWindowWidth &&
              host::kMainForm.height == render::kWindowHeight);

SdlApp::SdlApp() : window_(host::kMainForm), sound_(sdl_.wakeEvent), dialogs_(window_.sdl()) {
  dialogs_.onActive = [this](bool up) { pointer_.setBlocked(up); };
  // A link that opens nothing would look broken; the address can still be typed.
  browser_.onFailure = [this](const std::string& url) {
    dialogs_.show("Bipit", "No web browser could be started to show " + url, platform::DialogIcon::None);
  };
  // Always on, so that accents and other scripts arrive as typed text.
  SDL_StartTextInput();
  // A held direction on a pad repeats as a held key does on this desktop.
  if (double delay, interval; platform::sdl::keyboardRepeat(window_.sdl(), delay, interval))
    pads_.setRepeat(delay, interval);
}

SdlApp::~SdlApp() = default;

platform::Services SdlApp::services() {
  return platform::Services{clock_, random_, sound_, browser_, dialogs_, pointer_, files_};
}

void SdlApp::show(host::Program& program, bool whole) {
  // Straight into the window's own pixels: no second picture beside them.
  whole |= renderer_->drawInto(window_.canvas());
  if (renderer_->render(program.stage()) || whole) window_.present(renderer_->frame(whole));
}

void SdlApp::dispatch(const SDL_Event& e, host::Program& program) {
  if (e.type == SDL_QUIT) {
    program.requestClose();
    return;
  }
  if (e.type == sdl_.wakeEvent) return;  // a sound ended; the next frame reports it
  if (dialogs_.handle(e)) return;

  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.windowID != window_.id()) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        // A box is modal: the window cannot be closed behind it.
        if (dialogs_.active())
          dialogs_.raise();
        else
          program.requestClose();
        return;
      case SDL_WINDOWEVENT_LEAVE:
        // Nothing is under the pointer any more (while a button is held the
        // window keeps getting the moves itself).
        if (!dialogs_.active() && SDL_GetMouseState(nullptr, nullptr) == 0) {
          platform::Message away;
          away.message = platform::WM_MOUSEMOVE;
          away.x = away.y = -1;
          program.post(away);
        }
        return;
      default:
        break;
    }
    if (window_.handle(e.window)) {
      double scale = window_.pixelScale();
      if (scale != renderer_->scale()) renderer_ = std::make_unique<render::Renderer>(scale);
      show(program, true);
    }
    return;
  }

  std::vector<platform::Message> keys;
  if (pads_.handle(e, clock_.nowMs(), keys)) {
    deliver(keys, program);
    return;
  }

  platform::Message m;
  if (!toMessage(e, m, &keys_)) return;
  uint32_t to = platform::sdl::inputWindow(e);
  if (to != 0 && to != window_.id()) return;
  if (dialogs_.active()) {
    if (e.type == SDL_MOUSEBUTTONDOWN) dialogs_.raise();
    return;
  }
  deliver({m}, program);
}

void SdlApp::deliver(const std::vector<platform::Message>& messages, host::Program& program) {
  if (dialogs_.active()) return;
  for (const platform::Message& m : messages) {
    if (program.terminated()) return;
    program.post(m);
    // The movie asked to see the effect of this event now, not at the next frame.
    if (program.takeRedrawRequest()) show(program, false);
  }
}

void SdlApp::run(host::Program& program) {
  renderer_ = std::make_unique<render::Renderer>(window_.pixelScale());
  if (!program.terminated()) show(program, true);

  int64_t next = 0;  // the next frame, due at next x kFrameMs
  FrameTimes times;
  SDL_Event e;
  while (!program.terminated()) {
    while (!program.terminated() && SDL_PollEvent(&e)) dispatch(e, program);
    if (program.terminated()) break;
    window_.keepPlace();

    double now = clock_.nowMs();
    if (now >= next * kFrameMs) {
      double late = now - next * kFrameMs;
      int64_t reached = int64_t(now / kFrameMs);
      next = std::max(next, reached - kMostLateFrames + 1);
      program.frame();
      browser_.reap();
      ++next;
      if (program.terminated()) break;
      program.takeRedrawRequest();  // the frame is drawn anyway
      show(program, false);
      if (times.on()) times.add(clock_.nowMs() - now, late);
      continue;
    }
    // Pauses first draw the pictures still to come, a few at a time, so that
    // input waits little and no frame is late.
    while (next * kFrameMs - now > kPrepareMs + 1 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
           renderer_->prepare(kPrepareMs)) {
      SDL_PumpEvents();
      now = clock_.nowMs();
    }
    std::vector<platform::Message> repeats;
    pads_.repeat(now, repeats);
    deliver(repeats, program);
    double until = next * kFrameMs;
    if (double r = pads_.nextRepeatMs(); r >= 0) until = std::min(until, r);
    int wait = int(std::ceil(until - now));
    if (SDL_WaitEventTimeout(&e, std::max(1, wait))) dispatch(e, program);
  }
  if (times.on()) times.write();
}

}  // namespace app

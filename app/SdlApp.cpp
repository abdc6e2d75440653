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

#include "app/ComposeCache.h"
#include "app/StartTimes.h"
#include "assets/Icon.h"
#include "host/Program.h"
#include "platform/posix/Signals.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/XErrors.h"
#include "render/Renderer.h"
#include "runtime/Player.h"

namespace app {

using platform::sdl::MainWindow;
using platform::sdl::toMessage;
using platform::sdl::WindowKey;

namespace {

constexpr double kFrameMs = 1000.0 / rt::kFrameRate;
// After a stall (a suspended laptop, a busy machine) the movie runs at most
// this many late frames, one after another, and drops the rest.
constexpr int64_t kMostLateFrames = 3;
// The longest piece of picture drawing done in a pause between frames.
constexpr double kPrepareMs = 4;
// By this frame the start is finished even while pictures are still drawn ahead.
constexpr int64_t kFinishStartBy = int64_t(rt::kFrameRate);

}  // namespace

// With BIPIT_FRAME_TIMES=FILE, each frame's work (tick, render and show) and
// how long after its time it started, in microseconds, one frame a line,
// written to FILE when the loop ends: what tools/measure reports.
class SdlApp::FrameTimes {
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

SdlLibrary::SdlLibrary() {
  // The window surface without a GL texture behind it: on a machine without
  // a GPU the texture path costs several times the frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is a request the host may refuse; only signals quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Bipit");
  // The program catches the end signals itself: they end it, never ask it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  {
    ComposeCacheWhileOpening cache;
    platform::sdl::openDisplay();
  }
  startTimes::mark("display open");
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
    platform::sdl::reportXErrorsAndGoOn();
  wakeEvent = SDL_RegisterEvents(1);
}

SdlLibrary::~SdlLibrary() { SDL_Quit(); }

// The icon's pictures, as the window takes them.
static std::vector<platform::sdl::IconImage> iconSizes() {
  std::vector<platform::sdl::IconImage> sizes;
  for (const assets::IconPixels& p : assets::iconPictures()) sizes.push_back({p.width, p.height, p.rgba});
  return sizes;
}

// The form declares the window; the renderer draws a picture of that size.
static_assert(host::kMainForm.width == render::kWindowWidth &&
              host::kMainForm.height == render::kWindowHeight);

SdlApp::SdlApp(const std::string& argv0, PreferencesFile& file, const Preferences& stored,
               const CommandLine& given)
    : window_(host::kMainForm, stored.resizable),
      sound_(sdl_.wakeEvent, true, platform::sdl::SdlSound::Opening::Later),
      dialogs_(window_.sdl()),
      files_(argv0),
      file_(file),
      stored_(stored),
      pauseOnFocusLoss_(stored.pauseOnFocusLoss) {
  const char* gdk = std::getenv("GDK_SCALE");
  desktop_ = desktopScale(gdk ? gdk : "", window_.xResources(), window_.pixelScale());
  desktopScaled_ = !given.scale && !stored.scale;
  ratio_ = window_.pixelScale();
  scale_ = std::min(given.scale.value_or(stored.scale.value_or(desktop_)), largestScale());
  const Size size = windowSize(scale_);
  window_.show(size.w, size.h, placeAt(scale_));
  startTimes::mark("window shown");
  view_ = windowed(scale_);
  const bool full = given.fullscreen.value_or(stored.fullscreen);
  startFullscreen_ = full && given.fullscreen.has_value();
  if (full) window_.setFullscreen(true);
  // The player's levels, --volume winning for this run; they reach a device
  // opened later too.
  const Levels levels = soundLevels(stored, given.volume);
  sound_.setLevels({.music = levels.music, .effects = levels.effects});
  dialogs_.onActive = [this](bool up) { pointer_.setBlocked(up); };
  // A link that opens nothing would look broken; the address can still be typed.
  browser_.onFailure = [this](const std::string& url) {
    dialogs_.show("Bipit", "No web browser could be started to show " + url, platform::DialogIcon::None);
  };
  // Always on, so that accents and other scripts arrive as typed text.
  SDL_StartTextInput();
}

void SdlApp::queueStartTasks() {
  // Right after the first frame, before anything is drawn ahead: the first
  // sound comes four frames later, and the window manager shows a blank
  // icon till it has one.
  addIdleTask({"sound device and icon", [](const Pause& p) { return p.beforeDrawing; },
               [this] {
                 sound_.openDevice();
                 startTimes::mark("sound device");
                 window_.setIcon(iconSizes());
                 startTimes::mark("icon");
                 return true;
               }});
  // The first pause that finds nothing left to draw, or a second in.
  addIdleTask({"game controllers",
               [](const Pause& p) {
                 return !p.beforeDrawing &&
                        ((!p.drawingLeft && p.left > 2 * kPrepareMs) || p.frame > kFinishStartBy);
               },
               [this] {
                 pads_.emplace();
                 // A held direction on a pad repeats as a held key does on this desktop.
                 if (double delay, interval; platform::sdl::keyboardRepeat(window_.sdl(), delay, interval))
                   pads_->setRepeat(delay, interval);
                 startTimes::mark("game controllers");
                 return true;
               }});
}

SdlApp::~SdlApp() = default;

platform::Services SdlApp::services() {
  return platform::Services{clock_, random_, sound_, browser_, dialogs_, pointer_, files_};
}

void SdlApp::show(host::Program& program, bool whole) {
  // Straight into the window's own pixels where the picture stands in them
  // (between the bars in fullscreen): no second picture beside them, 25 MB
  // at 3840 x 2160. A whole showing follows a change of the window, whose
  // pixels may be new at the same address.
  platform::Canvas canvas = window_.canvas();
  const Point at = view_.corner;
  if (canvas.pixels && at.x >= 0 && at.y >= 0 && at.x + renderer_->width() <= canvas.width &&
      at.y + renderer_->height() <= canvas.height) {
    canvas.pixels += size_t(at.y) * size_t(canvas.stride) + size_t(at.x) * 4;
    canvas.width = renderer_->width();
    canvas.height = renderer_->height();
  }
  if (whole) renderer_->invalidate();
  whole |= renderer_->drawInto(canvas);
  if (renderer_->render(program.stage()) || whole)
    window_.present(renderer_->frame(whole), view_.corner.x, view_.corner.y);
}

MainWindow::Place SdlApp::placeAt(double scale) const {
  return [this, scale](SDL_Rect frame) {
    const Size size = windowSize(scale);
    const SDL_Rect work = window_.workArea();
    const Point at =
        windowPlace(scale, {work.x, work.y}, {work.w, work.h}, {size.w + frame.w, size.h + frame.h});
    return SDL_Point{at.x, at.y};
  };
}

double SdlApp::largestScale() const {
  const SDL_Rect work = window_.workArea(), frame = window_.frame();
  // Before the window manager tells the frame, room for a usual one.
  return app::largestScale({work.w, work.h}, {std::max(frame.w, 10), std::max(frame.h, 40)});
}

void SdlApp::zoomTo(double scale) {
  if (scale == scale_ || window_.fullscreen()) return;
  scale_ = scale;
  desktopScaled_ = false;
  const Size size = windowSize(scale_);
  window_.resize(size.w, size.h, placeAt(scale_));
}

bool SdlApp::windowKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const SDL_Keysym& k = e.key.keysym;
  if (e.type == SDL_KEYUP) return takenKeys_.erase(k.scancode) > 0;
  const WindowKey key = platform::sdl::windowKey(k.sym, k.scancode, k.mod);
  if (key == WindowKey::None) return false;
  takenKeys_.insert(k.scancode);
  if (e.key.repeat) return true;
  switch (key) {
    case WindowKey::Fullscreen:
      startFullscreen_ = false;
      window_.setFullscreen(!window_.fullscreen());
      break;
    case WindowKey::ZoomIn:
    case WindowKey::ZoomOut:
    case WindowKey::ZoomReset:
      if (window_.fullscreen()) break;
      if (key == WindowKey::ZoomReset) {
        zoomTo(std::min(desktop_, largestScale()));
        desktopScaled_ = true;
        stored_.scale.reset();
      } else {
        zoomTo(key == WindowKey::ZoomIn ? zoomIn(scale_, largestScale()) : zoomOut(scale_, largestScale()));
        stored_.scale = scale_;
      }
      file_.save(stored_);
      break;
    case WindowKey::None:
      break;
  }
  return true;
}

void SdlApp::layOut(host::Program& program) {
  const bool full = window_.fullscreen();
  if (full != fullscreen_) {
    fullscreen_ = full;
    // The player's choice is kept; the command line's is for this run only.
    if (!startFullscreen_ && stored_.fullscreen != full) {
      stored_.fullscreen = full;
      file_.save(stored_);
    }
    startFullscreen_ = false;
  }
  // The window's density changed (Wayland tells it once the window is on an
  // output, or when it moves to another): a desktop-scaled window keeps its
  // size in units, a chosen scale keeps its pixels.
  if (const double ratio = window_.pixelScale(); ratio != ratio_) {
    if (desktopScaled_) {
      scale_ = std::clamp(scale_ * ratio / ratio_, kMinScale, kMaxScale);
      desktop_ = std::clamp(desktop_ * ratio / ratio_, kMinScale, kMaxScale);
    } else if (!full) {
      const Size size = windowSize(scale_);
      window_.resize(size.w, size.h, placeAt(scale_));
    }
    ratio_ = ratio;
  }
  view_ = laidOut(full, {window_.width(), window_.height()}, scale_);
  if (view_.scale != renderer_->scale())
    renderer_ = std::make_unique<render::Renderer>(view_.scale);
  else
    renderer_->invalidate();  // the window's surface may be new, whatever its address
  show(program, true);
}

void SdlApp::dispatch(const SDL_Event& e, host::Program& program) {
  if (e.type == SDL_QUIT) {
    program.requestClose();
    return;
  }
  if (e.type == sdl_.wakeEvent) return;  // a sound ended; the next frame reports it
  if (sound_.handle(e)) return;          // a sound device came or went
  if (e.type == SDL_SYSWMEVENT) {
    if (window_.handleX11(e)) layOut(program);
    return;
  }
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    window_.deviceLost();
    layOut(program);
    return;
  }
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
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (pauseOnFocusLoss_ && !dialogs_.active()) program.focusLost();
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
    if (window_.handle(e.window)) layOut(program);
    return;
  }

  std::vector<platform::Message> keys;
  if (pads_ && pads_->handle(e, clock_.nowMs(), keys)) {
    deliver(keys, program);
    return;
  }

  uint32_t to = platform::sdl::inputWindow(e);
  if (to != 0 && to != window_.id()) return;
  if (!dialogs_.active() && windowKey(e)) return;
  platform::Message m;
  if (!toMessage(e, m, &keys_)) return;
  if (dialogs_.active()) {
    if (e.type == SDL_MOUSEBUTTONDOWN) dialogs_.raise();
    return;
  }
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    const double ratio = window_.pixelScale();
    auto at = view_.toStage(int(std::floor(m.x * ratio)), int(std::floor(m.y * ratio)));
    // A press on the bars or the spare column reaches nothing; a move or a
    // release there is the pointer away from every button.
    if (!at && e.type == SDL_MOUSEBUTTONDOWN) return;
    m.x = at ? at->x : -1;
    m.y = at ? at->y : -1;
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
  platform::sdl::whenDisplayLost([&program] { program.endNow(); });
  renderer_ = std::make_unique<render::Renderer>(view_.scale);
  if (!program.terminated()) show(program, true);
  startTimes::mark("first picture drawn");
  times_ = std::make_unique<FrameTimes>();
  queueStartTasks();

  while (!program.terminated()) {
    if (platform::endSignal() != 0) {
      program.endNow();
      break;
    }
    readEvents(program);
    if (program.terminated()) break;
    window_.keepPlace();
    if (frameDue()) {
      runFrame(program);
      continue;
    }
    if (idle()) continue;
    wait(program);
  }
  if (times_->on()) times_->write();
  startTimes::write();
}

void SdlApp::readEvents(host::Program& program) {
  SDL_Event e;
  while (!program.terminated() && SDL_PollEvent(&e)) dispatch(e, program);
  if (!inputRead_) {
    inputRead_ = true;
    startTimes::mark("first input read");
  }
}

bool SdlApp::frameDue() const { return clock_.nowMs() >= next_ * kFrameMs; }

void SdlApp::runFrame(host::Program& program) {
  const double now = clock_.nowMs();
  const double late = now - next_ * kFrameMs;
  const int64_t reached = int64_t(now / kFrameMs);
  next_ = std::max(next_, reached - kMostLateFrames + 1);
  program.frame();
  browser_.reap();
  ++next_;
  if (program.terminated()) return;
  program.takeRedrawRequest();  // the frame is drawn anyway
  show(program, false);
  if (times_->on()) times_->add(clock_.nowMs() - now, late);
}

bool SdlApp::runIdleTask(const Pause& p) {
  for (auto it = idle_.begin(); it != idle_.end(); ++it) {
    if (!it->ready(p)) continue;
    if (it->run()) idle_.erase(it);
    return true;
  }
  return false;
}

bool SdlApp::idle() {
  double now = clock_.nowMs();
  Pause p{now, next_ * kFrameMs - now, next_, drawingLeft_, true};
  if (runIdleTask(p)) return true;
  // Pauses draw the pictures still to come, a few at a time, so that input
  // waits little and no frame is late.
  bool drawing = true;
  while (drawing && next_ * kFrameMs - now > kPrepareMs + 1 &&
         !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    drawing = renderer_->prepare(kPrepareMs);
    SDL_PumpEvents();
    now = clock_.nowMs();
  }
  drawingLeft_ = drawing;
  p = Pause{now, next_ * kFrameMs - now, next_, drawing, false};
  return runIdleTask(p);
}

void SdlApp::wait(host::Program& program) {
  const double now = clock_.nowMs();
  sound_.retry(now);  // a sound device lost or not opened, every few seconds
  std::vector<platform::Message> repeats;
  if (pads_) pads_->repeat(now, repeats);
  deliver(repeats, program);
  double until = next_ * kFrameMs;
  if (double r = pads_ ? pads_->nextRepeatMs() : -1; r >= 0) until = std::min(until, r);
  const int ms = int(std::ceil(until - now));
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, std::max(1, ms))) dispatch(e, program);
}

}  // namespace app

#include "platform/sdl/Gamepad.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/VirtualKeys.h"

namespace platform::sdl {

namespace {

// The keys the pad's directions stand for, in the order of Direction.
constexpr int kDirectionKeys[] = {vk::Left, vk::Up, vk::Right, vk::Down};

// The stick counts as pushed past half way and as let go under a third, so
// that a stick resting near the line does not chatter.
constexpr int kPushed = 16384, kReleased = 10923;

// A repeat is one more key-down of the same key.
platform::Message key(int code, bool down) {
  platform::Message m;
  m.message = down ? platform::WM_KEYDOWN : platform::WM_KEYUP;
  m.wParam = uintptr_t(code);
  return m;
}

void press(int vk, std::vector<platform::Message>& out) {
  out.push_back(key(vk, true));
  out.push_back(key(vk, false));
}

int directionOfButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

Gamepads::Gamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "bipit: no game controllers: %s\n", SDL_GetError());
    return;
  }
  // Those plugged in already arrive as added devices too.
  ready_ = true;
}

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::update(SDL_JoystickID id, Pad& pad, int d, double nowMs, std::vector<platform::Message>& out) {
  const bool held = pad.button[d] || pad.stick[d];
  if (held == pad.held[d]) return;
  pad.held[d] = held;
  out.push_back(key(kDirectionKeys[d], held));
  if (held) {
    repeatPad_ = id;
    repeatDirection_ = d;
    nextRepeat_ = nowMs + delayMs_;
  } else if (repeatPad_ == id && repeatDirection_ == d) {
    repeatDirection_ = -1;
    nextRepeat_ = -1;
  }
}

void Gamepads::releaseAll(SDL_JoystickID id, Pad& pad, std::vector<platform::Message>& out) {
  for (int d = 0; d < kDirections; ++d) {
    pad.button[d] = pad.stick[d] = false;
    update(id, pad, d, 0, out);
  }
}

bool Gamepads::handle(const SDL_Event& e, double nowMs, std::vector<platform::Message>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id))
        SDL_GameControllerClose(c);  // reported twice: at start-up and as plugged in
      else
        pads_[id].controller = c;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      // Nothing stays held by a pad that is gone.
      releaseAll(it->first, it->second, out);
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      if (it == pads_.end()) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (int d = directionOfButton(e.cbutton.button); d >= 0) {
        it->second.button[d] = down;
        update(it->first, it->second, d, nowMs, out);
        return true;
      }
      int code = 0;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          code = vk::Up;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          code = vk::Space;
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          code = 'N';
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          code = vk::Esc;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          // Each key whole at the release, so that whatever P starts does
          // not also see Enter go down.
          if (!down) {
            press('P', out);
            press(vk::Enter, out);
          }
          return true;
        default:
          return true;
      }
      out.push_back(key(code, down));
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      int minus, plus;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        minus = Left, plus = Right;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        minus = Up, plus = Down;
      else
        return true;
      const int v = e.caxis.value;
      for (auto [d, sign] : {std::pair{minus, -1}, std::pair{plus, 1}}) {
        const int along = v * sign;
        if (!pad.stick[d] && along >= kPushed) pad.stick[d] = true;
        if (pad.stick[d] && along < kReleased) pad.stick[d] = false;
      }
      // A swing from one side to the other lets go before it presses.
      for (int d : {minus, plus})
        if (!pad.stick[d]) update(it->first, pad, d, nowMs, out);
      for (int d : {minus, plus})
        if (pad.stick[d]) update(it->first, pad, d, nowMs, out);
      return true;
    }
    default:
      return false;
  }
}

void Gamepads::repeat(double nowMs, std::vector<platform::Message>& out) {
  if (repeatDirection_ < 0 || nextRepeat_ > nowMs) return;
  out.push_back(key(kDirectionKeys[repeatDirection_], true));
  // One at a time: after a stall the next comes an interval after this one,
  // not at once, so the repeats never come in a burst.
  nextRepeat_ = nextRepeat_ + intervalMs_ > nowMs ? nextRepeat_ + intervalMs_ : nowMs + intervalMs_;
}

bool keyboardRepeat(SDL_Window* window, double& delayMs, double& intervalMs) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  unsigned delay = 0, interval = 0;
  if (!XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delay, &interval) || interval == 0)
    return false;
  delayMs = delay;
  intervalMs = interval;
  return true;
}

double Gamepads::nextRepeatMs() const { return repeatDirection_ < 0 ? -1 : nextRepeat_; }

}  // namespace platform::sdl

#pragma once
// Game controllers as the keyboard the game knows, through SDL's game
// controller API, plugged in and out at any time. The d-pad and the left
// stick are the arrow keys and repeat while held, as keys do; A turns (Up),
// B drops (Space), Y is N (No on the game-over panel, a restart in a game),
// Back is Esc. Start is P and then Enter: on the menu it starts a game (P),
// in a game it pauses (P), on the game-over panel it starts the next game
// (Enter, as Yes), in name entry it accepts the name (Enter); on every screen
// the other of the two does nothing.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <map>
#include <vector>

#include "platform/Messages.h"

namespace platform::sdl {

class Gamepads {
 public:
  // The keyboard's repeat as X sets it by default; the desktop's own where
  // it tells (keyboardRepeat).
  static constexpr double kRepeatDelayMs = 660;
  static constexpr double kRepeatIntervalMs = 40;

  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes a controller event, adding the key messages it stands for to
  // `out`; false for an event of no controller.
  bool handle(const SDL_Event& e, double nowMs, std::vector<platform::Message>& out);
  // The repeats of held directions due by `nowMs`.
  void repeat(double nowMs, std::vector<platform::Message>& out);
  // When the next repeat is due; a negative number when none is.
  double nextRepeatMs() const;
  // Controllers open now.
  size_t count() const { return pads_.size(); }
  void setRepeat(double delayMs, double intervalMs) {
    delayMs_ = delayMs;
    intervalMs_ = intervalMs;
  }

 private:
  enum Direction { Left, Up, Right, Down, kDirections };
  struct Pad {
    SDL_GameController* controller = nullptr;
    bool button[kDirections] = {};  // the d-pad
    bool stick[kDirections] = {};   // the left stick
    bool held[kDirections] = {};    // either
  };

  void update(SDL_JoystickID id, Pad& pad, int direction, double nowMs, std::vector<platform::Message>& out);
  void releaseAll(SDL_JoystickID id, Pad& pad, std::vector<platform::Message>& out);

  bool ready_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  // The direction that repeats: the last one pressed, while it is held.
  SDL_JoystickID repeatPad_ = -1;
  int repeatDirection_ = -1;
  double nextRepeat_ = -1;
  double delayMs_ = kRepeatDelayMs, intervalMs_ = kRepeatIntervalMs;
};

// The keyboard's repeat delay and interval that the X server of `window`
// applies; false where it cannot tell (another video driver).
bool keyboardRepeat(SDL_Window* window, double& delayMs, double& intervalMs);

}  // namespace platform::sdl

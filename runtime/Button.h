#pragma once
// Buttons as one transition function: the pointer's state (the button under
// it, the one pressed, whether the mouse button is held) and one pointer
// input give the new state and what the buttons concerned must show and hear.
// The player applies the effects in order; the function knows no player, so
// its table can be tested alone.

#include <array>
#include <cstddef>

#include "runtime/Clip.h"

namespace rt {

// The three looks of a button, its frames 1 to 3.
enum class Look { Up = 1, Over = 2, Down = 3 };

// C is a clip handle: default-constructed for none, comparable, true when set.
template <class C>
struct PointerState {
  C hover{};    // the button the pointer is over and that takes its input
  C pressed{};  // the button the press went down on, while it is held
  bool down = false;
};

template <class C>
struct ButtonEffect {
  C clip{};
  Look look = Look::Up;             // shown first
  bool showLook = false;            // false: the look stays as it is
  Event event = Event::EnterFrame;  // then fired
};

template <class C>
struct ButtonStep {
  PointerState<C> state;
  std::array<ButtonEffect<C>, 2> effects{};
  size_t count = 0;
  void add(C clip, Look look, bool showLook, Event e) { effects[count++] = {clip, look, showLook, e}; }
};

enum class PointerInput { Move, Press, Release };

// Move: the pointer is now over `under` (none for no button). Press and
// Release follow a Move to where they happen; `under` is not read.
template <class C>
ButtonStep<C> buttonTransition(PointerState<C> s, PointerInput in, const C& under = C()) {
  ButtonStep<C> out;
  switch (in) {
    case PointerInput::Move:
      if (!s.down) {
        if (under == s.hover) break;
        C old = s.hover;
        s.hover = under;
        if (old) out.add(old, Look::Up, true, Event::RollOut);
        if (under) out.add(under, Look::Over, true, Event::RollOver);
      } else if (s.pressed) {
        // While a press is held only the pressed button hears about the pointer.
        if (under == s.pressed && !(s.hover == s.pressed)) {
          s.hover = s.pressed;
          out.add(s.pressed, Look::Down, true, Event::DragOver);
        } else if (!(under == s.pressed) && s.hover == s.pressed) {
          s.hover = C();
          out.add(s.pressed, Look::Up, true, Event::DragOut);
        }
      }
      break;
    case PointerInput::Press:
      s.down = true;
      if (s.hover) {
        s.pressed = s.hover;
        out.add(s.hover, Look::Down, true, Event::Press);
      }
      break;
    case PointerInput::Release: {
      s.down = false;
      C p = s.pressed;
      s.pressed = C();
      if (p) {
        if (s.hover == p)
          out.add(p, Look::Over, true, Event::Release);
        else
          out.add(p, Look::Up, false, Event::ReleaseOutside);
      }
      break;
    }
  }
  out.state = s;
  return out;
}

}  // namespace rt

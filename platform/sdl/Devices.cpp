/*
 * Switches the window between two system cursors: both setters store their part of the state and
 * call apply(), which picks the shape from the two together.
 */
#include "platform/sdl/Devices.h"

#include <SDL.h>

namespace platform::sdl {

SdlPointer::SdlPointer()
    : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
      hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)) {}

SdlPointer::~SdlPointer() {
  if (arrow_) SDL_FreeCursor(arrow_);
  if (hand_) SDL_FreeCursor(hand_);
}

void SdlPointer::setCursor(Cursor c) {
  wanted_ = c;
  apply();
}

void SdlPointer::setBlocked(bool blocked) {
  blocked_ = blocked;
  apply();
}

void SdlPointer::apply() {
  SDL_Cursor* c = wanted_ == Cursor::Hand && !blocked_ ? hand_ : arrow_;
  // A cursor SDL could not create leaves the shape as it is.
  if (!c || c == shown_) return;
  SDL_SetCursor(c);
  shown_ = c;
}

}  // namespace platform::sdl

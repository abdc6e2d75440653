#pragma once
// SDL input events as the host's input filter sees them: one message per
// event, keys as the virtual-key codes the game tests, mouse positions in
// stage pixels. Header-only so that the tables can be tested without a display.

#include <SDL2/SDL_events.h>

#include <cstdint>

#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/KeyMap.h"

namespace platform::sdl {

// The virtual-key code of a key, 0 for one the game cannot name.
// clang-format off
inline int virtualKey(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  switch (sym) {
    case SDLK_BACKSPACE: return vk::Backspace;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return vk::Enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT: return vk::Alt;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::CapsLock;
    case SDLK_ESCAPE: return vk::Esc;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::PageUp;
    case SDLK_PAGEDOWN: return vk::PageDown;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_PRINTSCREEN: return vk::PrintScreen;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_LGUI: return vk::LeftWin;
    case SDLK_RGUI: return vk::RightWin;
    case SDLK_APPLICATION: return vk::Apps;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::ScrollLock;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return vk::F1 + int(sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return vk::F13 + int(sym - SDLK_F13);

  // The number pad by position: its digits only while Num Lock is on,
  // otherwise the keys printed under them.
  const bool num = mod & KMOD_NUM;
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    static constexpr int kDigit[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    static constexpr int kNav[] = {vk::End,   vk::Down, vk::PageDown, vk::Left,   vk::Clear,
                                   vk::Right, vk::Home, vk::Up,       vk::PageUp, vk::Insert};
    int i = sc - SDL_SCANCODE_KP_1;
    return num ? vk::Numpad0 + kDigit[i] : kNav[i];
  }
  switch (sc) {
    case SDL_SCANCODE_KP_PERIOD: return num ? vk::Decimal : vk::Delete;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    default: break;
  }

  // The digit row is digits on every layout, whatever it prints unshifted.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';

  // Letters follow the layout; on a layout without Latin letters, the key's place.
  if (sym >= 'a' && sym <= 'z') return int(sym) - 'a' + 'A';
  if (sym > 0x7F && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);

  switch (sc) {
    case SDL_SCANCODE_SEMICOLON: return vk::Semicolon;
    case SDL_SCANCODE_EQUALS: return vk::Equals;
    case SDL_SCANCODE_COMMA: return vk::Comma;
    case SDL_SCANCODE_MINUS: return vk::Minus;
    case SDL_SCANCODE_PERIOD: return vk::Period;
    case SDL_SCANCODE_SLASH: return vk::Slash;
    case SDL_SCANCODE_GRAVE: return vk::Grave;
    case SDL_SCANCODE_LEFTBRACKET: return vk::LeftBracket;
    case SDL_SCANCODE_BACKSLASH: return vk::Backslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::RightBracket;
    case SDL_SCANCODE_APOSTROPHE: return vk::Apostrophe;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::NonUsBackslash;
    default: return 0;
  }
}
// clang-format on

// Keys the window takes for itself, before the movie's key filter: they never
// reach the movie.
enum class WindowKey { None, Fullscreen, ZoomIn, ZoomOut, ZoomReset };

inline WindowKey windowKey(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
  if (sym == SDLK_F11 && !ctrl && !alt) return WindowKey::Fullscreen;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt && !ctrl) return WindowKey::Fullscreen;
  if (!ctrl || alt) return WindowKey::None;
  // Plus is Shift+= on many layouts; Ctrl+= counts as well.
  if (sym == SDLK_PLUS || sym == SDLK_KP_PLUS || sym == SDLK_EQUALS) return WindowKey::ZoomIn;
  if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) return WindowKey::ZoomOut;
  if (!shift && (sc == SDL_SCANCODE_0 || sc == SDL_SCANCODE_KP_0)) return WindowKey::ZoomReset;
  return WindowKey::None;
}

// The window id an input event is addressed to, 0 for events of no window.
inline uint32_t inputWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    default:
      return 0;
  }
}

// Turns an input event into the host's message, keys through the player's
// own map when there is one; false for any other event and for keys without
// a code.
inline bool toMessage(const SDL_Event& e, platform::Message& m, const KeyMap* keys = nullptr) {
  m = platform::Message{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& k = e.key.keysym;
      int code = virtualKey(k.sym, k.scancode, k.mod);
      if (keys) code = keys->apply(k.sym, code);
      if (code == 0) return false;
      // As on Windows: with Alt held (and not as AltGr) or for F10, keys are system keys.
      bool alt = (k.mod & KMOD_ALT) && !(k.mod & KMOD_CTRL);
      bool sys = alt || code == vk::Alt || code == vk::F10;
      bool down = e.type == SDL_KEYDOWN;
      if (down)
        m.message = sys ? platform::WM_SYSKEYDOWN : platform::WM_KEYDOWN;
      else
        m.message = sys ? platform::WM_SYSKEYUP : platform::WM_KEYUP;
      m.wParam = uintptr_t(code);
      return true;
    }
    case SDL_TEXTINPUT:
      if (e.text.text[0] == '\0') return false;
      m.message = platform::WM_CHAR;
      m.text = e.text.text;
      return true;
    case SDL_MOUSEMOTION:
      m.message = platform::WM_MOUSEMOVE;
      m.x = e.motion.x;
      m.y = e.motion.y;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          m.message = down ? platform::WM_LBUTTONDOWN : platform::WM_LBUTTONUP;
          break;
        case SDL_BUTTON_RIGHT:
          m.message = down ? platform::WM_RBUTTONDOWN : platform::WM_RBUTTONUP;
          break;
        case SDL_BUTTON_MIDDLE:
          m.message = down ? platform::WM_MBUTTONDOWN : platform::WM_MBUTTONUP;
          break;
        default:
          return false;
      }
      m.x = e.button.x;
      m.y = e.button.y;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::sdl

// SDL input events into the host's messages: the key table and the mouse.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/Input.h"

using platform::sdl::inputWindow;
using platform::sdl::toMessage;
using platform::sdl::virtualKey;

namespace {

// Builds a key press or release for window 3. Only `type` tells a press from a release here, since
// the event's own state field is not filled in. `sym` is what the layout puts on the key and `sc`
// is its physical place; they are separate arguments so that a row can make them disagree, as a
// foreign layout does.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = 3;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}

// A button event for window 3, at a position given in whole window coordinates. `which` takes an
// SDL button number, so SDL_BUTTON_LEFT and not a mask such as SDL_BUTTON_LMASK.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = 3;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace

// The expected numbers are Windows virtual-key codes. The layout's letter wins over the key's
// place: SDLK_a on the Q key gives 65. When the layout yields no Latin letter or digit, the place
// decides: Cyrillic 0x0444 on the A key also gives 65, and & on the 1 key gives 49. Keypad digits
// depend on Num Lock: 5 with it is 96 + 5 = 101, while 4 without it is Left, 37. Shift and Caps
// Lock leave a letter's code as it is.
TEST(VirtualKey, TheKeysTheGameTests) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode sc;
    Uint16 mod;
    // 0 stands for a key without a code; toMessage makes no message of such a key.
    int vk;
  } cases[] = {
      {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37},
      {"up", SDLK_UP, SDL_SCANCODE_UP, 0, 38},
      {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 39},
      {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40},
      {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13},
      {"esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 32},
      {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, 9},
      {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 8},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 46},
      {"home", SDLK_HOME, SDL_SCANCODE_HOME, 0, 36},
      {"end", SDLK_END, SDL_SCANCODE_END, 0, 35},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, 112},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, 121},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, 123},
      {"s", SDLK_s, SDL_SCANCODE_S, 0, 83},
      {"shift+s", SDLK_s, SDL_SCANCODE_S, KMOD_LSHIFT, 83},
      {"caps lock p", SDLK_p, SDL_SCANCODE_P, KMOD_CAPS, 80},
      {"a", SDLK_a, SDL_SCANCODE_A, 0, 65},
      {"z", SDLK_z, SDL_SCANCODE_Z, 0, 90},
      {"azerty: a on the q key", SDLK_a, SDL_SCANCODE_Q, 0, 65},
      {"cyrillic ef on the a key", 0x0444, SDL_SCANCODE_A, 0, 65},
      {"0", SDLK_0, SDL_SCANCODE_0, 0, 48},
      {"5", SDLK_5, SDL_SCANCODE_5, 0, 53},
      {"9", SDLK_9, SDL_SCANCODE_9, 0, 57},
      {"azerty: & on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, 0, 49},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},
      {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101},
      {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105},
      {"keypad 4 without num lock", SDLK_KP_4, SDL_SCANCODE_KP_4, 0, 37},
      {"keypad 7 without num lock", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, 36},
      {"keypad 0 without num lock", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, 45},
      {"shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 16},
      {"unknown", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKey(c.sym, c.sc, c.mod), c.vk) << c.what;
}

TEST(InputMessage, KeyDownUpAndRepeat) {
  platform::Message m;
  ASSERT_TRUE(toMessage(key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT), m));
  EXPECT_EQ(m.message, platform::WM_KEYDOWN);
  EXPECT_EQ(m.wParam, 37u);

  // Every repeat is one more key-down.
  ASSERT_TRUE(toMessage(key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, true), m));
  EXPECT_EQ(m.message, platform::WM_KEYDOWN);
  EXPECT_EQ(m.wParam, 37u);

  // A release carries the same key code as a press; only the message number differs.
  ASSERT_TRUE(toMessage(key(SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB), m));
  EXPECT_EQ(m.message, platform::WM_KEYUP);
  EXPECT_EQ(m.wParam, uintptr_t(vk::Tab));

  // An unknown key must be turned down, not passed on as a key-down with code 0.
  EXPECT_FALSE(toMessage(key(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), m));
}

// Either Alt makes a key a system key, and so do F10 alone and the Alt key itself, which arrives
// here with no modifier set. Ctrl together with Alt is how AltGr shows up on Windows, and AltGr
// types characters, so that pair has to stay an ordinary key-down.
TEST(InputMessage, AltMakesSystemKeysButAltGrDoesNot) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode sc;
    Uint16 mod;
    // The message expected for the press; the release is worked out from it.
    unsigned down;
  } cases[] = {
      {SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, platform::WM_SYSKEYDOWN},
      {SDLK_s, SDL_SCANCODE_S, KMOD_RALT, platform::WM_SYSKEYDOWN},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0, platform::WM_SYSKEYDOWN},
      {SDLK_F10, SDL_SCANCODE_F10, 0, platform::WM_SYSKEYDOWN},
      {SDLK_e, SDL_SCANCODE_E, KMOD_LALT | KMOD_LCTRL, platform::WM_KEYDOWN},
      {SDLK_s, SDL_SCANCODE_S, KMOD_LSHIFT, platform::WM_KEYDOWN},
  };
  for (const Case& c : cases) {
    platform::Message m;
    ASSERT_TRUE(toMessage(key(SDL_KEYDOWN, c.sym, c.sc, c.mod), m));
    EXPECT_EQ(m.message, c.down) << c.sym;
    ASSERT_TRUE(toMessage(key(SDL_KEYUP, c.sym, c.sc, c.mod), m));
    // In the Windows numbering each key-up is one above its key-down: 0x100 and 0x101 for ordinary
    // keys, 0x104 and 0x105 for system keys. A system press must therefore be matched by a system
    // release.
    EXPECT_EQ(m.message, c.down + 1) << c.sym;
  }
}

TEST(InputMessage, TypedTextTravelsAsUtf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = 3;
  // Two bytes and the terminator, well within SDL's fixed text buffer.
  std::strcpy(e.text.text, "\xC3\xA9");  // é
  platform::Message m;
  ASSERT_TRUE(toMessage(e, m));
  EXPECT_EQ(m.message, platform::WM_CHAR);
  // One message holds the whole UTF-8 sequence, so a character of two bytes is not split into two
  // messages.
  EXPECT_EQ(m.text, "\xC3\xA9");
  EXPECT_EQ(inputWindow(e), 3u);
}

TEST(InputMessage, MouseButtonsAndPosition) {
  struct Case {
    Uint32 type;
    Uint8 button;
    unsigned message;
  } cases[] = {
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, platform::WM_LBUTTONDOWN},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, platform::WM_LBUTTONUP},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, platform::WM_RBUTTONDOWN},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, platform::WM_RBUTTONUP},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, platform::WM_MBUTTONDOWN},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, platform::WM_MBUTTONUP},
  };
  for (const Case& c : cases) {
    platform::Message m;
    // The position must come through unchanged, without scaling or offset.
    ASSERT_TRUE(toMessage(button(c.type, c.button, 618, 488), m));
    EXPECT_EQ(m.message, c.message);
    EXPECT_EQ(m.x, 618);
    EXPECT_EQ(m.y, 488);
  }
  platform::Message m;
  // The side buttons have no message of their own and are refused.
  EXPECT_FALSE(toMessage(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), m));

  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // A window number other than the 3 used elsewhere, so the check below shows that it is read from
  // the motion event.
  e.motion.windowID = 5;
  e.motion.x = 769;
  e.motion.y = 0;
  // Moving with the left button held is still a plain move, not another button-down.
  e.motion.state = SDL_BUTTON_LMASK;
  ASSERT_TRUE(toMessage(e, m));
  EXPECT_EQ(m.message, platform::WM_MOUSEMOVE);
  EXPECT_EQ(m.x, 769);
  EXPECT_EQ(inputWindow(e), 5u);
}

TEST(InputMessage, OtherEventsAreNoInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = 3;
  platform::Message m;
  EXPECT_FALSE(toMessage(e, m));
  // The event does name window 3, but 0 is the answer for anything that is not input; SDL gives no
  // window the number 0.
  EXPECT_EQ(inputWindow(e), 0u);
  e.type = SDL_QUIT;
  EXPECT_FALSE(toMessage(e, m));
}

// The window's own keys: fullscreen and zoom, with the modifiers that make
// them, and the neighbours that stay the movie's.
TEST(WindowKey, FullscreenAndZoomKeysAndTheirNeighbours) {
  using platform::sdl::WindowKey;
  using platform::sdl::windowKey;
  // Enter needs Alt without Ctrl to switch to fullscreen, while F11 works alone. Zoom needs Ctrl
  // without Alt, and Shift may be held too, because on many layouts plus is a shifted key. Ctrl
  // with Alt yields None both for Enter and for 0, since that pair may be AltGr.
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode sc;
    Uint16 mod;
    WindowKey key;
  } cases[] = {
      {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, WindowKey::Fullscreen},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WindowKey::Fullscreen},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, WindowKey::Fullscreen},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, WindowKey::None},               // Enter starts a game
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_RALT, WindowKey::None},  // AltGr
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, WindowKey::None},               // Esc keeps its meaning
      {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, WindowKey::None},
      {SDLK_PLUS, SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, WindowKey::ZoomIn},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_RCTRL, WindowKey::ZoomIn},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, WindowKey::ZoomIn},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, WindowKey::ZoomOut},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, WindowKey::ZoomOut},
      {SDLK_0, SDL_SCANCODE_0, KMOD_LCTRL, WindowKey::ZoomReset},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_LCTRL | KMOD_NUM, WindowKey::ZoomReset},
      {SDLK_a, SDL_SCANCODE_0, KMOD_LCTRL, WindowKey::ZoomReset},  // the key's place on any layout
      {SDLK_0, SDL_SCANCODE_0, KMOD_NONE, WindowKey::None},        // 0 chooses speed 0
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, WindowKey::None},
      {SDLK_PLUS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, WindowKey::None},
      {SDLK_0, SDL_SCANCODE_0, KMOD_LCTRL | KMOD_LALT, WindowKey::None},
  };
  // Compared as int so that a mismatch prints as plain numbers.
  for (const Case& c : cases)
    EXPECT_EQ(int(windowKey(c.sym, c.sc, c.mod)), int(c.key)) << "key " << c.sym << " mod " << c.mod;
}

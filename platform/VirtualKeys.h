#pragma once
// The virtual-key codes, numbered as the original platform numbered them.
// One list for every layer: the SDL side produces them, the host's filter
// and the player pass them on, the scripts test them, the driver names them.
// Digits and letters are their characters: '0' to '9', 'A' to 'Z'.

namespace vk {

constexpr int Backspace = 8, Tab = 9, Clear = 12, Enter = 13, Shift = 16, Control = 17, Alt = 18, Pause = 19,
              CapsLock = 20, Esc = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37,
              Up = 38, Right = 39, Down = 40, PrintScreen = 44, Insert = 45, Delete = 46, LeftWin = 91,
              RightWin = 92, Apps = 93;
// The number pad with Num Lock on: Numpad0 + digit, then its operators.
constexpr int Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
// F1 + n - 1 for F1 to F12, F13 + n - 13 for F13 to F24.
constexpr int F1 = 112, F10 = 121, F13 = 124;
constexpr int NumLock = 144, ScrollLock = 145;
// The punctuation keys of a US layout, by their place.
constexpr int Semicolon = 186, Equals = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191, Grave = 192,
              LeftBracket = 219, Backslash = 220, RightBracket = 221, Apostrophe = 222, NonUsBackslash = 226;

}  // namespace vk

#pragma once
// Input as it crosses the platform seam and the host's filter sees it: one
// message per input event, numbered as the original platform numbered them.

#include <cstdint>
#include <string>

namespace platform {

enum : unsigned {
  WM_CLOSE = 16,
  WM_KEYDOWN = 256,
  WM_KEYUP = 257,
  WM_CHAR = 258,  // typed text; the text travels in Message::text
  WM_SYSKEYDOWN = 260,
  WM_SYSKEYUP = 261,
  WM_MOUSEMOVE = 512,
  WM_LBUTTONDOWN = 513,
  WM_LBUTTONUP = 514,
  WM_RBUTTONDOWN = 516,
  WM_RBUTTONUP = 517,
  WM_MBUTTONDOWN = 519,
  WM_MBUTTONUP = 520,
};

struct Message {
  unsigned message = 0;
  uintptr_t wParam = 0;  // key messages: the virtual-key code
  double x = 0, y = 0;   // mouse messages: stage pixel
  std::string text;      // WM_CHAR: UTF-8
};

}  // namespace platform

/*
 * Two process-wide Xlib handlers: one prints a protocol error and returns, the other runs the
 * stored work and exits.
 */
#include "platform/sdl/XErrors.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::sdl {

namespace {

int report(Display* display, XErrorEvent* e) {
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "bipit: X error ignored: %s (request %d, resource 0x%lx)\n", text, e->request_code,
               e->resourceid);
  return 0;
}

std::function<void()> gLostWork;

int lost(Display* display) {
  std::fprintf(stderr, "bipit: the display %s went away\n", display ? DisplayString(display) : "");
  // Emptied before the call, so a second loss during the work cannot start it again.
  if (auto work = std::exchange(gLostWork, nullptr)) work();
  // _Exit skips atexit handlers and static destructors and need not flush stdio, so buffered
  // output is written here.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

void reportXErrorsAndGoOn() {
  XSetErrorHandler(report);
  XSetIOErrorHandler(lost);
}

void whenDisplayLost(std::function<void()> work) { gLostWork = std::move(work); }

}  // namespace platform::sdl

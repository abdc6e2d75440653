#include "platform/sdl/XErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace platform::sdl {

namespace {

int report(Display* display, XErrorEvent* e) {
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "bipit: X error ignored: %s (request %d, resource 0x%lx)\n", text, e->request_code,
               e->resourceid);
  return 0;
}

}  // namespace

void reportXErrorsAndGoOn() { XSetErrorHandler(report); }

}  // namespace platform::sdl

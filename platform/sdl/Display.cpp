/*
 * Opens SDL's video under a time limit. openDisplay() tries the driver named in SDL_VIDEODRIVER
 * alone, or else Wayland and then X11 where their variables are set. A Watchdog around each
 * SDL_Init() ends the process through SIGALRM if the call hangs, whereas a plain failure is
 * reported through NoDisplay.
 */
#include "platform/sdl/Display.h"

#include <SDL.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::sdl {

namespace {

// The longest a display may take to answer before the program gives up.
constexpr long kAnswerMs = 700;

// Filled before the timer starts, since formatting text is not allowed inside a signal handler.
char gSilent[256];  // the line the watchdog prints

void silentDisplay(int) {
  ssize_t put = ::write(STDERR_FILENO, gSilent, std::strlen(gSilent));
  (void)put;
  ::_exit(1);
}

// Connecting to a server that accepts and never answers blocks inside Xlib;
// only a timer gets out of that.
class Watchdog {
 public:
  explicit Watchdog(const std::string& display) {
    std::snprintf(gSilent, sizeof gSilent, "bipit: the display %s does not answer\n", display.c_str());
    struct sigaction sa {};
    sa.sa_handler = silentDisplay;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGALRM, &sa, &old_);
    itimerval t{};
    t.it_value.tv_sec = kAnswerMs / 1000;
    // 700 ms becomes 0 s and 700000 us; the zero it_interval makes the timer fire once.
    t.it_value.tv_usec = (kAnswerMs % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &t, nullptr);
  }
  ~Watchdog() {
    // The timer stops first: an alarm after the old handler is back could end the program.
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old_, nullptr);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct sigaction old_ {};
};

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

void openDisplay() {
  const std::string asked = env("SDL_VIDEODRIVER");
  if (!asked.empty()) {
    Watchdog w("of SDL_VIDEODRIVER=" + asked);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw NoDisplay("cannot open a display with SDL_VIDEODRIVER=" + asked + ": " + SDL_GetError());
    return;
  }
  struct Candidate {
    const char* driver;
    std::string display;
  };
  std::vector<Candidate> tries;
  if (!env("WAYLAND_DISPLAY").empty()) tries.push_back({"wayland", "Wayland " + env("WAYLAND_DISPLAY")});
  if (!env("DISPLAY").empty()) tries.push_back({"x11", env("DISPLAY")});
  if (tries.empty()) throw NoDisplay("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::string why;
  for (const Candidate& c : tries) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
    // Lives for one try, so each display gets the full time.
    Watchdog w(c.display);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
    why += (why.empty() ? "" : ", ") + c.display + ": " + SDL_GetError();
  }
  throw NoDisplay("cannot open the display " + why);
}

}  // namespace platform::sdl

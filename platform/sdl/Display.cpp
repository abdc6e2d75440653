#include "platform/sdl/Display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::sdl {

namespace {

// The longest a display may take to accept the connection and answer it
// before the program gives up: seconds, since a loaded machine or a remote
// display can be slow to answer and is still there.
constexpr long kAnswerMs = 3000;

// Filled before the timer starts, since formatting text is not allowed inside a signal handler.
char gSilent[256];  // the line the watchdog prints

void silentDisplay(int) {
  ssize_t put = ::write(STDERR_FILENO, gSilent, std::strlen(gSilent));
  (void)put;
  ::_exit(1);
}

// Connecting to a server that accepts and never answers blocks inside the
// client library; only a timer gets out of that.
class Watchdog {
 public:
  Watchdog(long ms, const std::string& complaint) {
    std::snprintf(gSilent, sizeof gSilent, "%s\n", complaint.c_str());
    struct sigaction sa {};
    sa.sa_handler = silentDisplay;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGALRM, &sa, &old_);
    itimerval t{};
    t.it_value.tv_sec = ms / 1000;
    t.it_value.tv_usec = (ms % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &t, nullptr);
  }
  ~Watchdog() {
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

// The X server answers once it has sent the connection's set-up.
bool x11Answers() {
  ::Display* d = XOpenDisplay(nullptr);
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

// A compositor answers once a round trip comes back. The client library is
// the one SDL loads itself, so the game needs no link to it.
bool waylandAnswers() {
  void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  struct Connection;
  using Connect = Connection* (*)(const char*);
  using RoundTrip = int (*)(Connection*);
  using Disconnect = void (*)(Connection*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "wl_display_connect"));
  auto roundTrip = reinterpret_cast<RoundTrip>(dlsym(lib, "wl_display_roundtrip"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "wl_display_disconnect"));
  bool answered = false;
  if (connect && roundTrip && disconnect)
    if (Connection* c = connect(nullptr)) {
      answered = roundTrip(c) >= 0;
      disconnect(c);
    }
  dlclose(lib);
  return answered;
}

struct Candidate {
  const char* driver;
  std::string display;  // as the lines name it
  bool (*answers)();
};

// Whether the candidate's server is there; ends the program when it is there
// and silent.
bool reachable(const Candidate& c) {
  return answersWithin(kAnswerMs, "bipit: the display " + c.display + " does not answer", c.answers);
}

}  // namespace

bool answersWithin(long ms, const std::string& complaint, const std::function<bool()>& step) {
  Watchdog w(ms, complaint);
  return step();
}

void openDisplay() {
  const Candidate wayland{"wayland", "Wayland " + env("WAYLAND_DISPLAY"), waylandAnswers};
  const Candidate x11{"x11", env("DISPLAY"), x11Answers};
  const std::string asked = env("SDL_VIDEODRIVER");
  if (!asked.empty()) {
    // SDL's other drivers have no server to wait for.
    if (asked == "x11" && !x11.display.empty()) reachable(x11);
    if (asked == "wayland") reachable(wayland);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw NoDisplay("cannot open a display with SDL_VIDEODRIVER=" + asked + ": " + SDL_GetError());
    return;
  }
  std::vector<Candidate> tries;
  if (!env("WAYLAND_DISPLAY").empty()) tries.push_back(wayland);
  if (!x11.display.empty()) tries.push_back(x11);
  if (tries.empty()) throw NoDisplay("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::string why;
  for (const Candidate& c : tries) {
    if (reachable(c)) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
      if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
    } else {
      SDL_SetError("no server");
    }
    why += (why.empty() ? "" : ", ") + c.display + ": " + SDL_GetError();
  }
  throw NoDisplay("cannot open the display " + why);
}

}  // namespace platform::sdl

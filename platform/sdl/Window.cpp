#include "platform/sdl/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/Icon.h"

namespace platform::sdl {

namespace {

// Without a window manager no frame size ever comes; stop waiting after this.
constexpr uint64_t kPlaceWaitMs = 2000;
// How often the window's place is asked of the server while it is windowed.
constexpr uint64_t kNoteEveryMs = 500;

struct X11 {
  Display* display = nullptr;
  ::Window window = 0;
};

// A null display in the result means the window is not on X11, and callers test for that. The
// version has to be filled in before the call, as SDL checks it to know the layout of the struct.
X11 x11Of(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

SDL_Rect scaled(SDL_Rect r, double s) {
  return {int(std::lround(r.x * s)), int(std::lround(r.y * s)), int(std::lround(r.w * s)),
          int(std::lround(r.h * s))};
}

}  // namespace

MainWindow::MainWindow(const WindowSpec& shape, bool resizable) : shape_(shape), resizable_(resizable) {
  window_ =
      SDL_CreateWindow(shape.caption, shape.left, shape.top, shape.width, shape.height,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0));
  if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  try {
    pixels_.emplace(window_);
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
  id_ = SDL_GetWindowID(window_);
  width_ = shape.width;
  height_ = shape.height;
  // The window manager's requests (fullscreen) arrive as X events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

MainWindow::~MainWindow() {
  pixels_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

void MainWindow::setIcon(std::span<const IconImage> sizes) { setWindowIcon(window_, sizes); }

// Pixels to one window unit: 960 pixels across 640 units give 1.5. It falls back to 1 when a size
// is unknown, so callers can divide by it.
double MainWindow::pixelScale() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  return w > 0 && pw > 0 ? double(pw) / w : 1;
}

// Xlib owns the string, so it is copied and not freed.
std::string MainWindow::xResources() const {
  X11 x = x11Of(window_);
  const char* r = x.display ? XResourceManagerString(x.display) : nullptr;
  return r ? r : "";
}

SDL_Rect MainWindow::workArea() const {
  SDL_Rect r{0, 0, shape_.width, shape_.height};
  int d = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayUsableBounds(d, &r) != 0) SDL_GetDisplayBounds(d, &r);
  return scaled(r, pixelScale());
}

SDL_Rect MainWindow::monitor() const {
  SDL_Rect r{0, 0, shape_.width, shape_.height};
  SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r);
  return scaled(r, pixelScale());
}

// Not a place on the screen: x and y are the left and top border, w and h what both sides add.
// Borders of 4 at the sides and bottom and 30 on top give {4, 30, 8, 34} at scale 1.
SDL_Rect MainWindow::frame() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
  return scaled(SDL_Rect{left, top, left + right, top + bottom}, pixelScale());
}

void MainWindow::show(int w, int h, Place place) {
  const double s = pixelScale();
  width_ = std::max(1, int(std::lround(w / s)));
  height_ = std::max(1, int(std::lround(h / s)));
  place_ = std::move(place);
  SDL_SetWindowSize(window_, width_, height_);
  const SDL_Point at = place_(SDL_Rect{0, 0, 0, 0});
  SDL_SetWindowPosition(window_, int(std::lround(at.x / s)), int(std::lround(at.y / s)));
  SDL_ShowWindow(window_);
  shown_ = true;
  shownAt_ = SDL_GetTicks64();
  // No picture of its own: the first frame comes a few milliseconds later,
  // whole, and each showing waits for the display to take it.
  keepPlace();
}

// In fullscreen the new size and place are just remembered; refreshState() applies them when the
// window leaves it.
void MainWindow::resize(int w, int h, Place place) {
  const double s = pixelScale();
  width_ = std::max(1, int(std::lround(w / s)));
  height_ = std::max(1, int(std::lround(h / s)));
  place_ = std::move(place);
  if (fullscreen()) return;
  SDL_SetWindowSize(window_, width_, height_);
  replace();
}

void MainWindow::replace() {
  settled_ = false;
  // No border is -1 wide, so keepPlace() is sure to see a change and place the window again.
  placedLeft_ = placedTop_ = -1;
  shownAt_ = SDL_GetTicks64();
  keepPlace();
}

int MainWindow::width() const { return pixels_->size().x; }

int MainWindow::height() const { return pixels_->size().y; }

// Returns whether X11 could be asked at all, with the answer in `on`; off X11 `on` is left as it
// was. A window without the property counts as not fullscreen.
bool MainWindow::x11Fullscreen(bool& on) const {
  X11 x = x11Of(window_);
  if (!x.display) return false;
  Atom state = XInternAtom(x.display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  on = false;
  if (XGetWindowProperty(x.display, x.window, state, 0, 64, False, XA_ATOM, &type, &format, &n, &after,
                         &data) == Success &&
      data) {
    // Xlib hands out 32-bit properties as an array of longs, which is the size of an Atom, so the
    // cast holds on 64-bit systems too.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) on = on || atoms[i] == full;
    XFree(data);
  }
  return true;
}

bool MainWindow::fullscreen() const { return fullscreen_; }

SDL_Point MainWindow::position() const {
  // Some window managers (i3) move a window without telling it: ask the server.
  if (X11 x = x11Of(window_); x.display) {
    int rx = 0, ry = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &rx, &ry, &child))
      return {rx, ry};
  }
  SDL_Point p{};
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

void MainWindow::setFullscreen(bool on) {
  if (on) {
    // Where it stands now is where it goes back to, even before the window
    // manager has told its frame.
    settled_ = shown_;
    noteWindowed(true);
  }
  // SDL loosens the fixed size before it asks, so that every window manager
  // (mutter too) and compositor grants it.
  if (on != ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0)) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // SDL already sees it so, the window manager not (it changed the state
  // itself meanwhile): ask as its own menu does.
  X11 x = x11Of(window_);
  if (!x.display) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = x.window;
  e.xclient.message_type = XInternAtom(x.display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
  e.xclient.data.l[1] = long(XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[3] = 1;  // from an application
  XSendEvent(x.display, DefaultRootWindow(x.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(x.display);
}

void MainWindow::noteWindowed(bool exactly) {
  if (!shown_ || !settled_ || fullscreen_ || restoreUntil_ ||
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // A fixed window that keeps another size is tiled: its size and place are
  // the window manager's, and so they are after fullscreen. (The window
  // manager's own fullscreen may show its size before its state.)
  const uint64_t now = SDL_GetTicks64();
  if (!resizable_ && (w != width_ || h != height_)) {
    if (!foreignSince_) foreignSince_ = now;
    if (now - foreignSince_ > kNoteEveryMs) windowedAt_.reset();
    return;
  }
  foreignSince_ = 0;
  // The server is asked twice a second at most: the loop calls this often.
  if (!exactly && windowedAt_ && now - notedAt_ < kNoteEveryMs) return;
  notedAt_ = now;
  const SDL_Point at = position();
  const bool held = seenAt_ && seenAt_->x == at.x && seenAt_->y == at.y;
  seenAt_ = at;
  if (!exactly && !held) return;
  windowedAt_ = at;
  windowedW_ = w;
  windowedH_ = h;
}

void MainWindow::keepPlace() {
  if (!shown_ || fullscreen_) return;
  if (restoreUntil_) {
    // Back from fullscreen: where the window stood before, once the window
    // manager has given it its size again, and for a while after (some put
    // it back at its first place a little later).
    int w = 0, h = 0;
    const auto [x, y] = position();
    SDL_GetWindowSize(window_, &w, &h);
    const bool sized = w == windowedW_ && h == windowedH_;
    if (windowedAt_ && (x != windowedAt_->x || y != windowedAt_->y) && sized)
      SDL_SetWindowPosition(window_, windowedAt_->x, windowedAt_->y);
    // A loaded machine's window manager may take its time giving the size
    // back: the while counts from then.
    const uint64_t now = SDL_GetTicks64();
    if (!sized) restoreUntil_ = std::min(restoreBy_, std::max(restoreUntil_, now + kPlaceWaitMs));
    if (now > restoreUntil_) restoreUntil_ = 0;
    return;
  }
  if (settled_) {
    noteWindowed();
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
  const double s = pixelScale();
  const SDL_Point at = place_(scaled(SDL_Rect{left, top, left + right, top + bottom}, s));
  // SDL places the client area; the frame goes around it.
  const int x = int(std::lround(at.x / s)) + left, y = int(std::lround(at.y / s)) + top;
  settled_ = left > 0 || top > 0 || SDL_GetTicks64() - shownAt_ > kPlaceWaitMs;
  if (left != placedLeft_ || top != placedTop_ || settled_) {
    int nowX = 0, nowY = 0;
    SDL_GetWindowPosition(window_, &nowX, &nowY);
    if (nowX != x || nowY != y) SDL_SetWindowPosition(window_, x, y);
    placedLeft_ = left;
    placedTop_ = top;
  }
}

bool MainWindow::refreshState() {
  const bool sdlOn = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  bool on = sdlOn;
  x11Fullscreen(on);  // the window manager's word, where it has one
  if (on == fullscreen_) return false;
  // The game's own request noted the place before it asked; the window
  // manager's own fullscreen has begun by now, so the place last seen
  // holding is the one to go back to.
  if (on && !windowedAt_) noteWindowed(true);
  fullscreen_ = on;
  settled_ = settled_ || shown_;
  // The window manager may change it by itself (its menu, wmctrl): SDL is
  // kept in step, so that it loosens and restores the fixed size.
  if (on != sdlOn) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A tiled window is left to the window manager: asking for a size it
  // refuses would leave SDL with a size the window does not have.
  if (!on && windowedAt_) {
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    restoreUntil_ = SDL_GetTicks64() + kPlaceWaitMs;
    restoreBy_ = restoreUntil_ + 5 * kPlaceWaitMs;
  }
  return true;
}

bool MainWindow::handleX11(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type != PropertyNotify) return false;
  X11 w = x11Of(window_);
  if (x.xproperty.window != w.window || x.xproperty.atom != XInternAtom(w.display, "_NET_WM_STATE", False))
    return false;
  return refreshState();
}

bool MainWindow::handle(const SDL_WindowEvent& e) {
  const bool changed = refreshState();
  switch (e.event) {
    case SDL_WINDOWEVENT_MAXIMIZED:
      // The form refuses it, unless the player asked for a window of any size.
      if (!fullscreen_ && !resizable_) SDL_RestoreWindow(window_);
      return true;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return changed;
  }
}

Canvas MainWindow::canvas() {
  SDL_Surface* s = pixels_->surface();
  // Four bytes a pixel, blue first in memory as the renderer writes them.
  if (!s || !s->pixels || SDL_MUSTLOCK(s) ||
      (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888))
    return {};
  return Canvas{static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

void MainWindow::present(const Frame& f, int x, int y) {
  if (!f.pixels) return;
  SDL_Surface* s = pixels_->surface();
  if (!s) {
    std::vector<SDL_Rect> changed;
    for (const Rect& d : f.damage) changed.push_back(SDL_Rect{d.x, d.y, d.w, d.h});
    if (f.whole || !changed.empty())
      pixels_->showTexture(f.pixels, f.width, f.height, f.stride, SDL_Point{x, y}, changed, f.whole);
    return;
  }
  // The part of the picture that falls inside the window.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(s->w, x + f.width), y1 = std::min(s->h, y + f.height);
  std::vector<SDL_Rect> rects;
  if (f.whole) {
    // Black around the picture: the bars of fullscreen, a window larger than asked.
    const SDL_Rect bars[] = {
        {0, 0, s->w, y0}, {0, y1, s->w, s->h - y1}, {0, y0, x0, y1 - y0}, {x1, y0, s->w - x1, y1 - y0}};
    for (const SDL_Rect& b : bars)
      if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, SDL_MapRGB(s->format, 0, 0, 0));
    rects.push_back(SDL_Rect{0, 0, s->w, s->h});
  } else {
    for (const Rect& d : f.damage) {
      int dx0 = std::max(x0, x + d.x), dy0 = std::max(y0, y + d.y);
      int dx1 = std::min(x1, x + d.x + d.w), dy1 = std::min(y1, y + d.y + d.h);
      if (dx1 > dx0 && dy1 > dy0) rects.push_back(SDL_Rect{dx0, dy0, dx1 - dx0, dy1 - dy0});
    }
  }
  if (rects.empty()) return;
  const int bpp = s->format->BytesPerPixel;
  auto copy = [&](const SDL_Rect& q) {
    const uint8_t* src = f.pixels + size_t(q.y - y) * size_t(f.stride) + size_t(q.x - x) * 4;
    uint8_t* dst =
        static_cast<uint8_t*>(s->pixels) + size_t(q.y) * size_t(s->pitch) + size_t(q.x) * size_t(bpp);
    // The picture is opaque, so premultiplied ARGB is plain ARGB here.
    SDL_ConvertPixels(q.w, q.h, SDL_PIXELFORMAT_ARGB8888, src, f.stride, s->format->format, dst, s->pitch);
  };
  // Drawn in place (canvas(), at the picture's corner): nothing to copy.
  const bool inPlace = x >= 0 && y >= 0 &&
                       f.pixels == static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                                       size_t(x) * size_t(bpp);
  if (!inPlace) {
    if (!f.whole)
      for (const SDL_Rect& q : rects) copy(q);
    else if (x1 > x0 && y1 > y0)
      copy(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

}  // namespace platform::sdl

/*
 * Message texts are queued, and one at a time is measured, given a window of matching size and
 * painted with Cairo and Pango. show() fills the queue, openNext() takes from its front, handle()
 * turns the window's events into repaints or a dismiss(), and dismiss() closes the box and opens
 * the next. All of this turns on window_: while it is null no box is up and pixels_ is empty.
 * Layout is kept in window units and only paint() scales to pixels, so drawing and hit tests share
 * the same numbers.
 */
#include "platform/sdl/Dialogs.h"

#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace platform::sdl {

namespace {

constexpr int kMargin = 24;
constexpr int kIcon = 32;
constexpr int kIconGap = 14;
constexpr int kMaxTextWidth = 380;
constexpr int kMinWidth = 200;
constexpr int kButtonW = 80, kButtonH = 26;
constexpr int kStrip = 44;  // the grey band that holds the button
constexpr const char* kFont = "Sans 10";

// The box's text as laid out for the given context: plain text, never markup.
PangoLayout* textLayout(cairo_t* cr, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // Breaks fall between words, and inside a word only when it is wider than a whole line, so a
  // long path still fits kMaxTextWidth.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_width(layout, kMaxTextWidth * PANGO_SCALE);
  // A movie's text may hold lone halves of UTF-16 pairs: show those as U+FFFD.
  gchar* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
  pango_layout_set_text(layout, valid, -1);
  g_free(valid);
  return layout;
}

// The half unit puts a one-unit edge on whole pixels at scale 1: x = 10, w = 80 gives a path from
// 10.5 to 89.5, whose stroke covers 10 to 90.
void pixelRect(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
}

}  // namespace

// close() may park the current window, so the parked ones are destroyed after it.
SdlDialogs::~SdlDialogs() {
  close();
  for (SDL_Window* w : parked_) SDL_DestroyWindow(w);
}

void SdlDialogs::close() {
  // Goes first, while the window it was made from still exists.
  pixels_.reset();
  // SDL 2.26 on Wayland leaves a shown window's libdecor frame alive when it
  // destroys the window, and the compositor's next configure of that frame
  // (a change of focus) calls into the freed window: a hidden window stays.
  const char* driver = SDL_GetCurrentVideoDriver();
  // A window that was never shown, as when openNext() gives up on it, is destroyed on Wayland too.
  if (window_ && driver && std::strcmp(driver, "wayland") == 0 &&
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) {
    SDL_HideWindow(window_);
    parked_.push_back(window_);
  } else if (window_) {
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  id_ = 0;
}

void SdlDialogs::show(const std::string& caption, const std::string& text, DialogIcon icon) {
  waiting_.push_back(Box{caption, text, icon});
  // With a box up, the new one stays queued until dismiss() gets to it.
  if (!window_) openNext();
}

// Must be called with no window open, since window_ is overwritten. An empty queue leaves it null,
// which dismiss() takes as the last box gone.
void SdlDialogs::openNext() {
  if (waiting_.empty()) return;
  box_ = std::move(waiting_.front());
  waiting_.pop_front();

  // Measure the text first: the box takes the size it needs.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  PangoLayout* layout = textLayout(cr, box_.text);
  int tw, th;
  pango_layout_get_pixel_size(layout, &tw, &th);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);

  const int iconW = box_.icon == DialogIcon::Error ? kIcon + kIconGap : 0;
  // With the error icon, text 100 wide needs 24 + 46 + 100 + 24 = 194 and gets the minimum of 200;
  // text 300 wide gets 394.
  width_ = std::max(kMinWidth, kMargin + iconW + tw + kMargin);
  // The taller of text and icon sets the height and the other is centred on it: text 16 high
  // beside the icon gives body 32, height_ 124, textY_ 32 and iconY_ 24.
  const int body = std::max(th, box_.icon == DialogIcon::Error ? kIcon : 0);
  height_ = kMargin + body + kMargin + kStrip;
  textX_ = kMargin + iconW;
  textY_ = kMargin + (body - th) / 2;
  iconY_ = kMargin + (body - kIcon) / 2;
  button_ = SDL_Rect{width_ - 12 - kButtonW, height_ - kStrip + (kStrip - kButtonH) / 2, kButtonW, kButtonH};
  hover_ = pressed_ = false;

  // SDL reads this hint when it creates a window, so it is set back right after for windows made
  // later.
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
  window_ = SDL_CreateWindow(box_.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SKIP_TASKBAR);
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_NORMAL");
  std::string why = window_ ? "" : SDL_GetError();
  // If this throws, close() makes window_ null again and the failure branch below handles both
  // cases.
  if (window_) try {
      pixels_.emplace(window_);
    } catch (const std::exception& e) {
      why = e.what();
      close();
    }
  if (!window_) {
    std::fprintf(stderr, "bipit: cannot show the message \"%s\": %s\n", box_.text.c_str(), why.c_str());
    // Tries the next waiting text, until one opens or the queue is empty.
    openNext();
    return;
  }
  id_ = SDL_GetWindowID(window_);
  SDL_SetWindowModalFor(window_, owner_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  paint();
  // Runs for each box that opens: two queued boxes give true, true, false.
  if (onActive) onActive(true);
}

void SdlDialogs::dismiss() {
  close();
  openNext();
  if (!window_) {
    SDL_RaiseWindow(owner_);
    if (onActive) onActive(false);
  }
}

void SdlDialogs::raise() {
  if (window_) SDL_RaiseWindow(window_);
}

bool SdlDialogs::overButton(int x, int y) const {
  SDL_Point p{x, y};
  return SDL_PointInRect(&p, &button_);
}

// True claims the event even when nothing was done with it; false leaves it to the caller.
bool SdlDialogs::handle(const SDL_Event& e) {
  if (!window_) return false;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id_) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        dismiss();
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        paint();
      return true;
    case SDL_KEYDOWN:
      if (e.key.windowID != id_) return false;
      switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
        case SDLK_SPACE:
          dismiss();
          break;
        default:
          break;
      }
      return true;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      // Each of these event types keeps its window id in its own union member.
      return (e.type == SDL_KEYUP       ? e.key.windowID
              : e.type == SDL_TEXTINPUT ? e.text.windowID
                                        : e.edit.windowID) == id_;
    case SDL_MOUSEMOTION: {
      if (e.motion.windowID != id_) return false;
      bool over = overButton(e.motion.x, e.motion.y);
      // Repaints only when the pointer crosses the button's edge, not on every motion.
      if (over != hover_) {
        hover_ = over;
        paint();
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.windowID != id_) return false;
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      bool over = overButton(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A click counts only if it both starts and ends on the button; released elsewhere, it
        // just repaints.
        pressed_ = over;
        paint();
      } else if (pressed_) {
        pressed_ = false;
        if (over)
          dismiss();
        else
          paint();
      }
      return true;
    }
    default:
      return false;
  }
}

void SdlDialogs::paint() {
  const SDL_Point size = pixels_->size();
  const int pw = size.x, ph = size.y;
  if (pw <= 0 || ph <= 0) return;
  // Pixels per window unit: 400 pixels for a width_ of 200 gives 2. The height uses the same
  // factor.
  const double s = double(pw) / width_;

  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
  cairo_t* cr = cairo_create(image);
  cairo_scale(cr, s, s);

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0);
  cairo_rectangle(cr, 0, height_ - kStrip, width_, kStrip);
  cairo_fill(cr);

  if (box_.icon == DialogIcon::Error) {
    const double r = kIcon / 2.0, cx = kMargin + r, cy = iconY_ + r;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0xE8 / 255.0, 0x11 / 255.0, 0x23 / 255.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double d = r * 0.38;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_stroke(cr);
  }

  PangoLayout* layout = textLayout(cr, box_.text);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, textX_, textY_);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);

  // The OK button, the default one: blue edge, lighter when the pointer is on it.
  const bool down = pressed_ && hover_;
  if (down)
    cairo_set_source_rgb(cr, 0xCC / 255.0, 0xE4 / 255.0, 0xF7 / 255.0);
  else if (hover_)
    cairo_set_source_rgb(cr, 0xE5 / 255.0, 0xF1 / 255.0, 0xFB / 255.0);
  else
    cairo_set_source_rgb(cr, 0xE1 / 255.0, 0xE1 / 255.0, 0xE1 / 255.0);
  pixelRect(cr, button_.x, button_.y, button_.w, button_.h);
  // Keeps the path, so the edge is stroked along the same rectangle.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0x78 / 255.0, 0xD7 / 255.0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  PangoLayout* ok = textLayout(cr, "OK");
  int ow, oh;
  pango_layout_get_pixel_size(ok, &ow, &oh);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, button_.x + (button_.w - ow) / 2.0, button_.y + (button_.h - oh) / 2.0);
  pango_cairo_show_layout(cr, ok);
  g_object_unref(ok);

  cairo_destroy(cr);
  // Cairo must finish pending drawing before its memory is read directly.
  cairo_surface_flush(image);
  const uint8_t* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (SDL_Surface* surface = pixels_->surface()) {
    // Cairo's RGB24 has 32-bit pixels with the colours placed as in ARGB8888; the window's own
    // format may differ, hence the conversion.
    SDL_ConvertPixels(pw, ph, SDL_PIXELFORMAT_ARGB8888, data, stride, surface->format->format,
                      surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window_);
  } else {
    pixels_->showTexture(data, pw, ph, stride, SDL_Point{0, 0}, {}, true);
  }
  // Comes last because data points into this surface.
  cairo_surface_destroy(image);
}

}  // namespace platform::sdl

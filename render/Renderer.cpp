#include "render/Renderer.h"

#include <cairo.h>
#include <pixman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cmath>

#include "assets/Fonts.h"
#include "render/DisplayList.h"
#include "render/PictureCache.h"
#include "render/TextImages.h"
#include "runtime/Player.h"

// The face of three pieces: the picture cache with its drawing ahead
// (PictureCache), the texts' images (TextImages) and the display list with
// its damage and compositing (DisplayList). Here: the image they draw into,
// and when each is asked.

namespace render {

namespace {

// The heap keeps the pages of freed pictures resident; a change of screen
// frees and draws megabytes, so they are handed back to the system before
// the next screen's pictures are drawn and again once they are.
void trimHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// What a frame on a large screen may spend drawing pictures it finds cold.
constexpr double kDrawInFrameMs = 4;

}  // namespace

struct Renderer::Impl {
  double scale;
  int width, height;
  cairo_surface_t* image = nullptr;
  uint8_t* canvas = nullptr;        // the pixels lent to draw into, or null: the image's own
  pixman_image_t* frame = nullptr;  // the image's pixels, for compositing
  std::vector<Rect> damage;
  bool drawn = false;
  bool whole = true;  // the next frame redraws everything
  const rt::Player* lastPlayer = nullptr;
  uint64_t lastChanges = 0;
  uint64_t frames = 0;
  PictureCache pictures;
  TextImages texts;
  DisplayList list;
  bool fontsLoaded = false;
  rt::Upcoming aheadNames;
  bool trimWhenDrawn = false;
  bool behind = false;  // the last frame was put off for its pictures

  Impl(double s, std::optional<size_t> packAbove)
      : scale(s),
        width(static_cast<int>(std::lround(kWindowWidth * s))),
        height(static_cast<int>(std::lround(kWindowHeight * s))),
        pictures(s, packAbove),
        texts(s),
        list(s, width, height, pictures, texts) {
    setImage(nullptr, 0);
  }

  ~Impl() {
    pixman_image_unref(frame);
    cairo_surface_destroy(image);
  }

  // The image on `pixels` (stride bytes a row), or on pixels of its own.
  void setImage(uint8_t* pixels, int stride) {
    if (frame) pixman_image_unref(frame);
    if (image) cairo_surface_destroy(image);
    canvas = pixels;
    image = pixels ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride)
                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                     reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image)),
                                     cairo_image_surface_get_stride(image));
    whole = true;
  }

  bool prepare(double ms) {
    const auto end = PictureCache::Clock::now() + std::chrono::duration_cast<PictureCache::Clock::duration>(
                                                      std::chrono::duration<double, std::milli>(ms));
    if (!fontsLoaded) {
      // The first pause: nothing else is waiting yet.
      assets::loadFonts();
      fontsLoaded = true;
    }
    if (!lastPlayer || !lastPlayer->upcoming || !lastPlayer->library()) return false;
    rt::Upcoming up = lastPlayer->upcoming();
    const rt::Library& lib = *lastPlayer->library();
    if (up != aheadNames) {
      aheadNames = std::move(up);
      // A frame put off at a change of screen still has the screen before
      // as its reference: what it waits to show is what is kept, and it is
      // drawn whole, so no reference to a picture let go is compared.
      if (pictures.expect(lib, aheadNames.symbols, behind ? list.listed() : list.shown())) {
        if (behind) whole = true;
        trimHeap();
        trimWhenDrawn = true;
      }
      texts.expect(aheadNames.texts);
    }
    if (pictures.drawAhead(end) || texts.drawAhead(lib, end, frames)) return true;
    if (trimWhenDrawn) {
      trimHeap();
      trimWhenDrawn = false;
    }
    return false;
  }

  // Returns false when nothing on the image changed.
  bool draw(const rt::Player& player) {
    ++frames;
    cairo_surface_flush(image);
    // On a large screen a cold picture can take a frame's time many times
    // over: what does not fit is put off to the pauses, and the frame with it.
    std::optional<PictureCache::Clock::time_point> deadline;
    if (scale > 2)
      deadline = PictureCache::Clock::now() + std::chrono::duration_cast<PictureCache::Clock::duration>(
                                                  std::chrono::duration<double, std::milli>(kDrawInFrameMs));
    pictures.startFrame(deadline);
    bool changed = list.draw(player, frame, whole, frames, damage);
    behind = pictures.unfinished();
    if (changed) cairo_surface_mark_dirty(image);
    if (!behind) whole = false;
    pictures.evictUnused(frames);
    texts.evictUnused(frames);
    return changed;
  }
};

Renderer::Renderer(double scale, std::optional<size_t> packAbove)
    : impl_(std::make_unique<Impl>(scale, packAbove)) {
  cairo_t* cr = cairo_create(impl_->image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(impl_->image);
}

Renderer::~Renderer() = default;

bool Renderer::render(const rt::Player& player) {
  Impl& m = *impl_;
  if (m.lastPlayer != &player) m.whole = true;
  if (m.drawn && !m.whole && !m.behind && m.lastChanges == player.changes()) {
    m.damage.clear();
    return false;
  }
  bool changed = m.draw(player);
  m.drawn = m.drawn || !m.behind;
  m.lastPlayer = &player;
  m.lastChanges = player.changes();
  return changed;
}

void Renderer::invalidate() { impl_->whole = true; }

bool Renderer::drawInto(const platform::Canvas& c) {
  Impl& m = *impl_;
  bool fits =
      c.pixels && c.width == m.width && c.height == m.height && c.stride >= m.width * 4 && c.stride % 4 == 0;
  uint8_t* pixels = fits ? c.pixels : nullptr;
  if (pixels == m.canvas && (!pixels || c.stride == stride())) return false;
  m.setImage(pixels, fits ? c.stride : 0);
  return true;
}

bool Renderer::prepare(double ms) { return impl_->prepare(ms); }

const std::vector<Rect>& Renderer::damage() const { return impl_->damage; }
const uint8_t* Renderer::pixels() const { return cairo_image_surface_get_data(impl_->image); }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
int Renderer::stride() const { return cairo_image_surface_get_stride(impl_->image); }
double Renderer::scale() const { return impl_->scale; }

Renderer::Stats Renderer::stats() const {
  Stats st;
  st.drawnInFrames = impl_->pictures.drawnInFrames();
  st.textsDrawnInFrames = impl_->texts.drawnInFrames();
  st.cached = impl_->pictures.cached();
  st.cachedBytes = impl_->pictures.bytes() + impl_->texts.bytes();
  st.behind = impl_->behind;
  return st;
}

bool Renderer::holds(int id) const { return impl_->pictures.holds(id); }

platform::Frame Renderer::frame(bool whole) const {
  return platform::Frame{.pixels = pixels(),
                         .width = width(),
                         .height = height(),
                         .stride = stride(),
                         .scale = scale(),
                         .damage = impl_->damage,
                         .whole = whole};
}

bool Renderer::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace render

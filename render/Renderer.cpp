#include "render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "assets/Draw.h"
#include "assets/Fonts.h"
#include "assets/Pictures.h"
#include "render/Text.h"
#include "runtime/Player.h"

namespace render {

namespace {

// A picture or a text drawn once, with where its top-left pixel lies from the
// clip's origin, in image pixels.
struct Cached {
  cairo_surface_t* surface = nullptr;
  int ox = 0, oy = 0, w = 0, h = 0;
};

struct TextEntry {
  Cached img;
  PangoLayout* layout = nullptr;
  double left = 0, top = 0;  // where the layout's origin is, in the clip's coordinates
  uint64_t used = 0;
};

// What the walk carries down from a clip to its children.
struct Node {
  cairo_matrix_t m;
  double alpha = 1;
};

bool unitAxisAligned(const cairo_matrix_t& m) {
  return m.xy == 0 && m.yx == 0 && std::abs(m.xx) == 1 && std::abs(m.yy) == 1;
}

// Text cache entries not used for this many frames are dropped.
constexpr uint64_t kTextKeep = 60;

}  // namespace

struct Renderer::Impl {
  double scale;
  int width, height;
  cairo_surface_t* image;
  std::vector<Rect> damage;
  bool drawn = false;
  const rt::Player* lastPlayer = nullptr;
  uint64_t lastChanges = 0;
  uint64_t frames = 0;
  std::vector<Cached> pictures;
  std::unordered_map<std::string, TextEntry> texts;
  std::vector<Node> nodes;

  explicit Impl(double s)
      : scale(s),
        width(static_cast<int>(std::lround(kWindowWidth * s))),
        height(static_cast<int>(std::lround(kWindowHeight * s))),
        image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    assets::registerFonts();
  }

  ~Impl() {
    for (Cached& c : pictures)
      if (c.surface) cairo_surface_destroy(c.surface);
    for (auto& [k, t] : texts) release(t);
    cairo_surface_destroy(image);
  }

  static void release(TextEntry& t) {
    if (t.img.surface) cairo_surface_destroy(t.img.surface);
    if (t.layout) g_object_unref(t.layout);
  }

  const Cached& picture(rt::PictureId id) {
    if (static_cast<size_t>(id) >= pictures.size()) pictures.resize(id + 1);
    Cached& c = pictures[id];
    if (c.surface) return c;
    assets::Bounds b = assets::bounds(id);
    c.ox = static_cast<int>(std::floor(b.x * scale));
    c.oy = static_cast<int>(std::floor(b.y * scale));
    c.w = std::max(1, static_cast<int>(std::ceil((b.x + b.w) * scale)) - c.ox);
    c.h = std::max(1, static_cast<int>(std::ceil((b.y + b.h) * scale)) - c.oy);
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    cairo_t* cr = cairo_create(c.surface);
    cairo_translate(cr, -c.ox, -c.oy);
    cairo_scale(cr, scale, scale);
    assets::drawPicture(cr, id);
    cairo_destroy(cr);
    cairo_surface_flush(c.surface);
    return c;
  }

  // Puts a cached image under the clip transform `m` (clip to stage).
  void composite(cairo_t* cr, const Cached& c, const cairo_matrix_t& m, double alpha) {
    cairo_matrix_t toImage;  // image pixel of the cached surface -> pixel of the frame
    cairo_filter_t filter;
    if (unitAxisAligned(m)) {
      // Whole pixels: a plain copy, no resampling.
      toImage = {
          m.xx, 0, 0, m.yy, std::round(m.x0 * scale) + m.xx * c.ox, std::round(m.y0 * scale) + m.yy * c.oy};
      filter = CAIRO_FILTER_NEAREST;
    } else {
      cairo_matrix_t px;
      cairo_matrix_init_translate(&px, c.ox / scale, c.oy / scale);
      cairo_matrix_scale(&px, 1 / scale, 1 / scale);
      cairo_matrix_t dev = m;
      cairo_matrix_t s;
      cairo_matrix_init_scale(&s, scale, scale);
      cairo_matrix_multiply(&dev, &m, &s);
      cairo_matrix_multiply(&toImage, &px, &dev);
      filter = CAIRO_FILTER_BILINEAR;
    }
    // The area it covers, so only those pixels are touched.
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (auto [u, v] :
         {std::pair{0.0, 0.0}, {double(c.w), 0.0}, {0.0, double(c.h)}, {double(c.w), double(c.h)}}) {
      cairo_matrix_transform_point(&toImage, &u, &v);
      x0 = std::min(x0, u), y0 = std::min(y0, v), x1 = std::max(x1, u), y1 = std::max(y1, v);
    }
    if (x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) return;
    cairo_matrix_t inv = toImage;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return;
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(c.surface);
    cairo_pattern_set_matrix(pat, &inv);
    cairo_pattern_set_filter(pat, filter);
    cairo_set_source(cr, pat);
    cairo_rectangle(cr, std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0),
                    std::ceil(y1) - std::floor(y0));
    if (alpha >= 1) {
      cairo_fill(cr);
    } else {
      cairo_save(cr);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
      cairo_restore(cr);
    }
    cairo_pattern_destroy(pat);
  }

  static std::string fieldKey(const rt::TextField& f, const std::string& text, double scroll) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%g %g %g %g %d %g %06x %d %d %d %g|", f.x, f.y, f.w, f.h,
                  static_cast<int>(f.font), f.size, f.color & 0xffffff, static_cast<int>(f.align), f.bold,
                  f.multiline, scroll);
    return buf + text;
  }

  static PangoLayout* layoutField(cairo_t* cr, const rt::TextField& f, const std::string& text) {
    PangoLayout* layout = assets::newLayout(cr);
    PangoFontDescription* fd = assets::newFontDescription(f.font, f.size, f.bold);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (f.multiline) {
      pango_layout_set_width(layout, static_cast<int>(std::max(1.0, f.w - 4) * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(layout, f.align == rt::Align::Center  ? PANGO_ALIGN_CENTER
                                         : f.align == rt::Align::Right ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT);
    } else {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
    }
    // Plain text: a name like "<b>x</b>" shows its brackets.
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
  }

  // The field's text drawn into its own image, cached by what it shows.
  TextEntry& fieldImage(const rt::TextField& f, const std::string& text, double scroll) {
    std::string key = fieldKey(f, text, scroll);
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.used = frames;
      return it->second;
    }
    TextEntry t;
    t.used = frames;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* sc = cairo_create(scratch);
    cairo_scale(sc, scale, scale);
    t.layout = layoutField(sc, f, text);
    cairo_destroy(sc);
    cairo_surface_destroy(scratch);

    PangoRectangle logical;
    pango_layout_get_extents(t.layout, nullptr, &logical);
    double lw = logical.width / double(PANGO_SCALE), lh = logical.height / double(PANGO_SCALE);
    t.left = f.x + 2 - scroll;
    if (!f.multiline) {
      double room = f.w - 4;
      if (f.align == rt::Align::Center) t.left += (room - lw) / 2;
      if (f.align == rt::Align::Right) t.left += room - lw;
    }
    t.top = f.y + 2;
    // The field's box clips its text; it grows downwards to show a full line.
    double boxH = std::max(f.h, lh + 4);
    t.img.ox = static_cast<int>(std::floor(f.x * scale));
    t.img.oy = static_cast<int>(std::floor(f.y * scale));
    t.img.w = std::max(1, static_cast<int>(std::ceil((f.x + f.w) * scale)) - t.img.ox);
    t.img.h = std::max(1, static_cast<int>(std::ceil((f.y + boxH) * scale)) - t.img.oy);
    t.img.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.img.w, t.img.h);
    cairo_t* cr = cairo_create(t.img.surface);
    cairo_translate(cr, -t.img.ox, -t.img.oy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, ((f.color >> 16) & 0xff) / 255.0, ((f.color >> 8) & 0xff) / 255.0,
                         (f.color & 0xff) / 255.0);
    cairo_move_to(cr, t.left, t.top);
    pango_cairo_update_layout(cr, t.layout);
    pango_cairo_show_layout(cr, t.layout);
    cairo_destroy(cr);
    cairo_surface_flush(t.img.surface);
    return texts.emplace(std::move(key), std::move(t)).first->second;
  }

  void drawField(cairo_t* cr, const rt::Clip& c, const rt::TextField& f, const rt::Focus& focus,
                 const Node& n) {
    bool focused = focus.clip.get() == &c && focus.field == &f;
    std::string raw = c.self.var(f.var).toText();
    size_t caret = focused ? std::min(focus.caret, raw.size()) : 0;
    std::string text = displayText(raw, &caret);
    if (text.empty() && !focused) return;
    double scroll = 0;
    if (focused && !f.multiline) {
      // Keep the caret in view in a line longer than the field.
      TextEntry& plain = fieldImage(f, text, 0);
      PangoRectangle pos;
      pango_layout_index_to_pos(plain.layout, static_cast<int>(caret), &pos);
      double cx = pos.x / double(PANGO_SCALE);
      if (cx > f.w - 6) scroll = std::ceil(cx - (f.w - 6));
    }
    TextEntry& t = fieldImage(f, text, scroll);
    composite(cr, t.img, n.m, n.alpha);
    if (!focused) return;
    PangoRectangle pos;
    pango_layout_index_to_pos(t.layout, static_cast<int>(caret), &pos);
    double x = t.left + pos.x / double(PANGO_SCALE), y = t.top + pos.y / double(PANGO_SCALE);
    double h = pos.height > 0 ? pos.height / double(PANGO_SCALE) : f.size * 1.2;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_transform(cr, &n.m);
    // One pixel of the screen wide, on whole pixels when the clip is not scaled.
    double px = 1 / scale;
    if (unitAxisAligned(n.m)) x = std::round((x + n.m.x0) * scale) / scale - n.m.x0;
    cairo_rectangle(cr, x, y, px, h);
    cairo_set_source_rgba(cr, ((f.color >> 16) & 0xff) / 255.0, ((f.color >> 8) & 0xff) / 255.0,
                          (f.color & 0xff) / 255.0, n.alpha);
    cairo_fill(cr);
    cairo_restore(cr);
  }

  void draw(const rt::Player& player) {
    ++frames;
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const rt::Focus& focus = player.focus();
    player.forEachDrawn([&](rt::Clip& c) -> bool {
      if (!c.visible) return false;
      Node n;
      const rt::Clip* parent = c.parent.get();
      if (parent && parent->self.slot() < nodes.size()) {
        n = nodes[parent->self.slot()];
      } else {
        cairo_matrix_init_identity(&n.m);
      }
      cairo_matrix_translate(&n.m, c.x, c.y);
      cairo_matrix_scale(&n.m, c.xscale / 100, c.yscale / 100);
      if (c.symbol) n.alpha *= c.symbol->alpha;
      uint32_t slot = c.self.slot();
      if (slot >= nodes.size()) nodes.resize(slot + 1);
      nodes[slot] = n;
      if (c.xscale == 0 || c.yscale == 0 || n.alpha <= 0) return false;
      if (const rt::FrameDef* fd = c.frameDef(); fd && fd->picture != rt::kNoPicture && fd->picture >= 0)
        composite(cr, picture(fd->picture), n.m, n.alpha);
      if (c.symbol)
        for (const rt::TextField& f : c.symbol->fields) drawField(cr, c, f, focus, n);
      return true;
    });
    cairo_destroy(cr);
    cairo_surface_flush(image);
    damage.assign(1, Rect{0, 0, width, height});
    if (texts.size() > 64) {
      for (auto it = texts.begin(); it != texts.end();) {
        if (it->second.used + kTextKeep < frames) {
          release(it->second);
          it = texts.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
};

Renderer::Renderer(double scale) : impl_(std::make_unique<Impl>(scale)) {
  cairo_t* cr = cairo_create(impl_->image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

Renderer::~Renderer() = default;

bool Renderer::render(const rt::Player& player) {
  Impl& m = *impl_;
  if (m.drawn && m.lastPlayer == &player && m.lastChanges == player.changes()) {
    m.damage.clear();
    return false;
  }
  m.draw(player);
  m.drawn = true;
  m.lastPlayer = &player;
  m.lastChanges = player.changes();
  return true;
}

const std::vector<Rect>& Renderer::damage() const { return impl_->damage; }
const uint8_t* Renderer::pixels() const { return cairo_image_surface_get_data(impl_->image); }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
int Renderer::stride() const { return cairo_image_surface_get_stride(impl_->image); }
double Renderer::scale() const { return impl_->scale; }

bool Renderer::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace render

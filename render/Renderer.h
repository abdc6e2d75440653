#pragma once
// Draws the player's display list into a 770 x 564 image (the stage at (0, 0),
// its spare column black), at a given pixel density. Pictures are drawn once
// per density and cached; a frame composites cached pictures and text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Geometry.h"

namespace rt {
class Player;
}

namespace render {

constexpr int kWindowWidth = geometry::kWindowWidth;
constexpr int kWindowHeight = geometry::kWindowHeight;

using Rect = platform::Rect;  // in image pixels

class Renderer {
 public:
  // scale: image pixels per stage pixel (2 on a high-density screen).
  // Pictures of more bytes than `packAbove` are kept as runs of equal pixels
  // (by default those of a megabyte or more at scales above 2).
  explicit Renderer(double scale = 1.0, std::optional<size_t> packAbove = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Brings the image up to date with the stage, redrawing only the parts
  // that changed. Returns false, touching nothing, when nothing it shows
  // changed since the last call. At scales above 2 a frame whose pictures
  // are not drawn yet and do not fit a few milliseconds is put off: false,
  // the last picture stays, prepare() draws them first, and the next
  // render() draws the frame.
  bool render(const rt::Player& player);
  // The parts of the image the last render() changed.
  const std::vector<Rect>& damage() const;
  // The next render() redraws the whole image, whether the stage changed or not.
  void invalidate();
  // Draws from now on into `canvas` (the window's own pixels) instead of an
  // image of its own, or back into its own when the canvas is null or not of
  // the image's size. True when that changed where it draws: the next
  // render() redraws the whole image there. The same address says nothing of
  // what the pixels hold (a window's surface can be made again in the same
  // place): the caller calls invalidate() whenever the surface may have
  // changed, and nothing here undoes that.
  bool drawInto(const platform::Canvas& canvas);
  // Spends about `ms` milliseconds drawing ahead the pictures of what the
  // last rendered player names as coming up (Player::upcoming), so that none
  // is drawn for the first time in the middle of a frame; a large picture is
  // drawn in bands over several calls. The first call loads the fonts.
  // Pictures neither coming up nor shown are let go. Returns true when
  // pictures are left to draw.
  bool prepare(double ms);

  // Premultiplied ARGB32, native endian, `stride()` bytes a row.
  const uint8_t* pixels() const;
  int width() const;
  int height() const;
  int stride() const;
  double scale() const;
  // The image as the window shows it: the parts the last render() changed,
  // or all of it.
  platform::Frame frame(bool whole) const;

  // What the cache holds, for tests and measurements.
  struct Stats {
    int drawnInFrames = 0;       // pictures drawn for the first time inside render()
    int textsDrawnInFrames = 0;  // texts of fields, the same
    int cached = 0;              // pictures at the image's scale held now
    size_t cachedBytes = 0;      // their pixels and the other cached images'
    bool behind = false;         // the last render() was put off to draw its pictures first
  };
  Stats stats() const;
  bool holds(int pictureId) const;  // drawn (wholly) at the image's scale and kept

  // Writes the current image as PNG; false on failure.
  bool writePng(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render

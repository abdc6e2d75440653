#pragma once
// The texts of fields, each drawn once into an image of its own and kept by
// what it shows (its field's look and its text), so that a frame composites
// them like pictures. A text of one colour is kept as its coverage alone.

#include <pango/pangocairo.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/CachedImage.h"
#include "runtime/Player.h"

namespace render {

struct TextImage {
  Cached img;
  PangoLayout* layout = nullptr;
  double left = 0, top = 0;  // where the layout's origin is, in the clip's coordinates
};

class TextImages {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TextImages(double scale) : scale_(scale) {}
  ~TextImages();
  TextImages(const TextImages&) = delete;
  TextImages& operator=(const TextImages&) = delete;

  // The field's text, scrolled left by `scroll` stage pixels, drawn now if
  // it was not yet (counted as drawn in a frame when `inFrame`).
  TextImage& get(const rt::TextField& f, const std::string& text, double scroll, uint64_t frame,
                 bool inFrame = true);

  // The texts the next screens show, drawn ahead by drawAhead.
  void expect(std::vector<rt::Upcoming::Text> texts);
  // True when texts are left to draw at `end`.
  bool drawAhead(const rt::Library& lib, Clock::time_point end, uint64_t frame);

  // Lets go of texts not shown for a while, once there are many.
  void evictUnused(uint64_t frame);

  int drawnInFrames() const { return drawnInFrames_; }
  size_t bytes() const;

 private:
  double scale_;
  std::unordered_map<std::string, TextImage> texts_;
  std::vector<rt::Upcoming::Text> ahead_;
  size_t aheadDrawn_ = 0;
  int drawnInFrames_ = 0;
};

}  // namespace render

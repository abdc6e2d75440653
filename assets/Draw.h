#pragma once
// Draws the library's pictures with Cairo. Only the renderer calls this.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Picture.h"

namespace assets {

// Draws picture `id` with its clip's origin at the current origin of `cr`.
void drawPicture(cairo_t* cr, rt::PictureId id);

// ---- Texts that must fit their room -----------------------------------------

// A line a little too long for its room is narrowed, as the game's own
// English captions are, down to kNarrowest of its width; a longer one (a
// translation longer than the English) is drawn, narrowed so, at the largest
// size that fits, never below kSmallestTextShare of its own size. What still
// does not fit there is narrowed further, and counts as not fitting.
constexpr double kNarrowest = 0.8;
constexpr double kSmallestTextShare = 0.6;

// The largest size from `smallest` to `size` at which `extent` (the text's
// width or height at a size) is within `room`; `smallest` when none is.
double largestFittingSize(const std::function<double(double)>& extent, double size, double smallest,
                          double room);

// How one text was fitted into its room: the width or height it takes at
// the size drawn, against the room it has.
struct TextFit {
  std::string text;
  double size = 0, drawnSize = 0;
  double extent = 0, room = 0;
  double narrowing = 1;  // the share of its width a line is drawn at
  double scale = 1;      // a field's: the density it was laid out at
  bool fits() const {
    return extent <= room + 0.01 && drawnSize >= size * kSmallestTextShare - 0.01 &&
           narrowing >= kNarrowest - 1e-6;
  }
};
// While on, every text drawn into a room (a picture's, or a field's as the
// renderer lays it out) is noted, for the check that every text of every
// language fits; off by default, and turning it on forgets the notes.
void noteTextFits(bool on);
void noteTextFit(const TextFit& fit);
const std::vector<TextFit>& textFits();

}  // namespace assets

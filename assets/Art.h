#pragma once
// Shared by the picture code: the geometry that both the drawing and the
// bounds are computed from, and small Cairo helpers. Not for use outside assets/.

#include <cairo.h>

#include <array>
#include <string>

#include "assets/Pictures.h"
#include "runtime/Picture.h"

namespace assets::art {

// ---- Ids ------------------------------------------------------------------

// Where the pictures of the animated clips start, after the named ones.
constexpr int kBlockColors = 9;
constexpr int kBlockLooks = 8;  // the block at rest, then frames 4 to 10
constexpr int kDigitLooks = 7;
constexpr int kLightningLooks = 7;
constexpr int kTailLooks = 4;
constexpr int kBlockBase = NamedCount;
constexpr int kDigitBase = kBlockBase + kBlockColors * kBlockLooks;
constexpr int kLightningBase = kDigitBase + 10 * kDigitLooks;
constexpr int kFishBase = kLightningBase + kLightningLooks;
constexpr int kTailBase = kFishBase + kFishCount * 2;
constexpr int kProductBase = kTailBase + kFishCount * kTailLooks;
constexpr int kPictureCount = kProductBase + 4;

// ---- Blocks -----------------------------------------------------------------

constexpr double kCell = 23;
// The average colour each block shows (the piece kinds' colours).
unsigned blockColor(int color);

// A half of a bursting block: where its centre is, how far it has turned
// (degrees, clockwise) and how small it has become.
struct Half {
  bool left;
  double cx, cy, angle, scale;
};
// The halves shown on burst frame `frame` (4 to 10); returns how many.
int burstHalves(int color, int frame, Half out[2]);
// Radius of the circle a half stays within, at scale 1.
constexpr double kHalfRadius = 13;

struct Fragment {
  double x, y, size, angle;
};
constexpr int kFragments = 6;
// The bits of the block that fly off on frame 10.
std::array<Fragment, kFragments> fragments(int color);

// The burst's flash behind the halves on frames 4 and 5: centre and radius.
struct Flash {
  double cx, cy, r, alpha;
};
Flash burstFlash(int frame);

// ---- Digits -------------------------------------------------------------------

// How far above its rest position a digit is drawn on frame `frame` (1 to 7).
double digitRise(int frame);
// Its colour there.
unsigned digitColor(int frame);
// The box a digit's glyph is fitted into at rest.
constexpr double kDigitLeft = -6, kDigitRight = 10, kDigitTop = -9.5, kDigitBottom = 9;

// ---- Lightning ----------------------------------------------------------------

// The x range of the bolt seen on frame `frame` (1 to 7).
struct Span {
  double from, to;
};
Span lightningSpan(int frame);
constexpr double kBoltTop = -10.5, kBoltBottom = 12.5, kBoltGlow = 5;

// ---- Fish ---------------------------------------------------------------------

struct FishShape {
  double w, h;          // body box from (0, 0); frame 1 faces left
  double tailW, tailH;  // the fin's box
  double tailX, tailY;  // where the fin's box sits when the fish faces left
};
const FishShape& fishShape(int fish);

// ---- Drawing helpers ----------------------------------------------------------

void setColor(cairo_t* cr, unsigned rgb, double alpha = 1);
void addStop(cairo_pattern_t* p, double at, unsigned rgb, double alpha = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
unsigned mix(unsigned a, unsigned b, double t);  // a at t = 0, b at t = 1
unsigned shade(unsigned rgb, double k);          // k < 0 darker, k > 0 towards white

enum class Anchor { Left, Center, Right };
struct TextStyle {
  rt::FontRole role = rt::FontRole::Display;
  double px = 16;
  unsigned color = 0xffffff;
  bool bold = false;
  double shadow = 0;  // opacity of a soft dark drop shadow, 0 none
  bool halo = false;  // the shadow all round, so the text reads over any picture
};
// Draws one line of static text whose box starts at (x, y) as a text block of
// the movie does: the line's top 2 px below y, the glyphs 2 px right of a left
// anchor. A centre or right anchor puts that point of the line at x. Text wider
// than maxWidth (when > 0) is drawn at the largest size that fits, its middle
// kept on the line's, down to kSmallestTextShare of its size, and narrowed
// below that. Returns the drawn width.
double drawText(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y,
                Anchor anchor = Anchor::Left, double maxWidth = 0);
// A paragraph wrapped at `width`, its box at (x, y) like drawText's, lines
// aligned by `anchor` within the box; taller than maxHeight (when > 0), it is
// drawn at the largest size that fits. Returns the height drawn.
double drawParagraph(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y,
                     double width, Anchor anchor = Anchor::Left, double maxHeight = 0);
// The x range that the first character of `text` takes when drawn as drawText
// would at a left anchor x, and the baseline's y.
struct LetterSpan {
  double x0, x1, baseline;
};
LetterSpan firstLetter(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y,
                       double maxWidth = 0);

// Deterministic small random numbers for the art, so every run draws alike.
class Dice {
 public:
  explicit Dice(unsigned seed) : s_(seed * 2654435761u + 12345u) {}
  double next() {  // [0, 1)
    s_ = s_ * 1664525u + 1013904223u;
    return (s_ >> 8) / 16777216.0;
  }
  double range(double a, double b) { return a + (b - a) * next(); }

 private:
  unsigned s_;
};

// The drawing entry points of each group of pictures.
void drawBlockPicture(cairo_t* cr, int color, int look);  // look 0 rest, 1..7 frames 4..10
void drawDigit(cairo_t* cr, int digit, int frame);
void drawLightning(cairo_t* cr, int frame);
void drawScreenPicture(cairo_t* cr, Pic pic);  // main timeline and its buttons
void drawPanelPicture(cairo_t* cr, Pic pic);   // menu, game over, help, name entry, table
void drawPromoPicture(cairo_t* cr, Pic pic);   // promotion panel and background
void drawFish(cairo_t* cr, int fish, bool facingRight);
void drawTail(cairo_t* cr, int fish, int frame);
void drawProduct(cairo_t* cr, int tile);

}  // namespace assets::art

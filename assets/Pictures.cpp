/*
 * Packs a picture's kind, variant and frame into one integer id, and turns such an id back into
 * the rectangle the picture may paint. The functions ending in Pic check their arguments and yield
 * rt::kNoPicture when one is out of range; bounds() finds the id's range and undoes the same
 * arithmetic before asking a helper for the box. Both directions share the base and look-count
 * constants, so a change to one side's formula needs the matching change on the other.
 */
#include "assets/Pictures.h"

#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "platform/Geometry.h"

namespace assets {

using namespace art;

// Frames 1 to 3 share look 0, and each later frame has its own: frame 4 is look 1, frame 10 is
// look 7. blockBounds() adds the 3 back to recover the frame.
rt::PictureId blockPic(int color, int frame) {
  if (color < 0 || color >= kBlockColors || frame < 1 || frame > 10) return rt::kNoPicture;
  int look = frame <= 3 ? 0 : frame - 3;
  return kBlockBase + color * kBlockLooks + look;
}

rt::PictureId digitPic(int digit, int frame) {
  if (digit < 0 || digit > 9 || frame < 1 || frame > kDigitLooks) return rt::kNoPicture;
  return kDigitBase + digit * kDigitLooks + frame - 1;
}

rt::PictureId lightningPic(int frame) {
  if (frame < 1 || frame > kLightningLooks) return rt::kNoPicture;
  return kLightningBase + frame - 1;
}

rt::PictureId fishPic(int fish, int frame) {
  if (fish < 0 || fish >= kFishCount || frame < 1 || frame > 2) return rt::kNoPicture;
  return kFishBase + fish * 2 + frame - 1;
}

rt::PictureId tailPic(int fish, int frame) {
  if (fish < 0 || fish >= kFishCount || frame < 1 || frame > kTailLooks) return rt::kNoPicture;
  return kTailBase + fish * kTailLooks + frame - 1;
}

rt::PictureId productPic(int tile) {
  if (tile < 0 || tile > 3) return rt::kNoPicture;
  return kProductBase + tile;
}

int pictureCount() { return kPictureCount; }

namespace {

// Grows to enclose circles, then rounds outward: edges at -1.2 and 3.4 become x = -2 and width 6.
struct Box {
  double x0, y0, x1, y1;
  void add(double x, double y, double r) {
    x0 = std::min(x0, x - r);
    y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r);
    y1 = std::max(y1, y + r);
  }
  Bounds bounds() const {
    // Whole pixels, so a cached picture never cuts an antialiased edge.
    double fx = std::floor(x0), fy = std::floor(y0);
    return {fx, fy, std::ceil(x1) - fx, std::ceil(y1) - fy};
  }
};
// Inside out on purpose, so that the first add() replaces all four edges. Without an add() its
// bounds() would have a negative size.
constexpr Box kEmpty = {1e9, 1e9, -1e9, -1e9};

Bounds blockBounds(int color, int look) {
  if (look == 0) return {0, 0, kCell, kCell};
  int frame = look + 3;
  Box b = kEmpty;
  Half h[2];
  int n = burstHalves(color, frame, h);
  // Only the first n entries of h are used; the extra 1 leaves room for the soft edge.
  for (int i = 0; i < n; ++i) b.add(h[i].cx, h[i].cy, kHalfRadius * h[i].scale + 1);
  Flash f = burstFlash(frame);
  if (f.r > 0) b.add(f.cx, f.cy, f.r + 1);
  if (frame == 10)
    for (const Fragment& g : fragments(color)) b.add(g.x, g.y, g.size + 1);
  return b.bounds();
}

Bounds digitBounds(int frame) {
  double up = digitRise(frame);
  // The glyph's box, its drop shadow and antialiasing.
  return Box{kDigitLeft - 2, kDigitTop - 2 - up, kDigitRight + 3, kDigitBottom + 3 - up}.bounds();
}

Bounds lightningBounds(int frame) {
  Span s = lightningSpan(frame);
  return Box{s.from - kBoltGlow - 1, kBoltTop - kBoltGlow - 1, s.to + kBoltGlow + 1,
             kBoltBottom + kBoltGlow + 1}
      .bounds();
}

Bounds fishBounds(int fish) {
  const FishShape& f = fishShape(fish);
  return Box{-1, -1, f.w + 1, f.h + 1}.bounds();
}

// Frames 1 and 2 use the tail's own place, later frames its mirror image across the fish's width:
// with w 60, tailX 50 and tailW 8, the left edge moves from 50 to 2.
Bounds tailBounds(int fish, int frame) {
  const FishShape& f = fishShape(fish);
  double x = frame <= 2 ? f.tailX : f.w - f.tailX - f.tailW;
  return Box{x - 2, f.tailY - 2, x + f.tailW + 2, f.tailY + f.tailH + 2}.bounds();
}

// Values are x, y, width and height. Negative origins belong to pictures that reach left of or
// above their registration point.
Bounds namedBounds(Pic pic) {
  switch (pic) {
    case PitBackground:
      return {-5, 0, 290, 559};
    case SidePanel:
      return {0, 0, 165, 280};
    case LabelSpeed:
    case LabelScore:
    case LabelPieces:
    case LabelLines:
      return {0, 0, 74, 40};
    case BtSoundUp:
    case BtSoundOver:
    case BtPauseUp:
    case BtPauseOver:
    case BtNewUp:
    case BtNewOver:
    case BtHelpUp:
    case BtHelpOver:
      return {-1, -1, 62, 26};
    case IndicatorUp:
    case IndicatorOver:
      return {46, 4, 11, 15};
    case EmblemUp:
    case EmblemOver:
    case EmblemDown:
      return {-34, -34, 69, 69};
    case InitSpeedPanel:
      return {-3, -3, 291, 86};
    case SpeedCellUp:
    case SpeedCellLit:
      return {-1, -1, 25, 25};
    case PlayUp:
    case PlayOver:
      return {-61, -36, 122, 72};
    case GoverPanel:
      return {-119, -84, 238, 168};
    case YesUp:
    case YesOver:
      return {-1, -1, 49, 29};
    case NoUp:
    case NoOver:
      return {-1, -1, 28, 18};
    case HelpPanel:
      return {-256, -223, 511, 499};
    case CloseUp:
    case CloseOver:
      return {-17, -17, 34, 34};
    case EnterNamePanel:
      return {-163, -48, 326, 136};
    case OkUp:
    case OkOver:
    case ExitUp:
    case ExitOver:
      return {-1, -1, 48, 28};
    case ToptenPanel:
      return {-185, -191, 370, 454};
    case TryotherPanel:
      return {-336, -276, 666, 552};
    case Background:
      return {0, 0, geometry::kWindowWidth, geometry::kWindowHeight};
    case NamedCount:
      break;
  }
  return {};
}

}  // namespace

// Each range ends where the next base begins, so the bases must keep this ascending order. An id
// outside all of them gets an empty rectangle.
Bounds bounds(rt::PictureId id) {
  if (id >= 0 && id < NamedCount) return namedBounds(static_cast<Pic>(id));
  if (id >= kBlockBase && id < kDigitBase) {
    int i = id - kBlockBase;
    return blockBounds(i / kBlockLooks, i % kBlockLooks);
  }
  if (id >= kDigitBase && id < kLightningBase) return digitBounds((id - kDigitBase) % kDigitLooks + 1);
  if (id >= kLightningBase && id < kFishBase) return lightningBounds(id - kLightningBase + 1);
  // Both facings of a fish share one box, so the division drops the frame.
  if (id >= kFishBase && id < kTailBase) return fishBounds((id - kFishBase) / 2);
  if (id >= kTailBase && id < kProductBase) {
    int i = id - kTailBase;
    return tailBounds(i / kTailLooks, i % kTailLooks + 1);
  }
  if (id >= kProductBase && id < kPictureCount) return {0, 0, 100, 100};
  return {};
}

}  // namespace assets

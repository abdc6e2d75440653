#pragma once
// Where the stage stands in the window and how large: the window's scale,
// the zoom steps, the place of the window on the screen, and the stage fitted
// into a fullscreen window between black bars. Pure arithmetic, so that it can
// be tested without a display.

#include <optional>
#include <string>

#include "platform/Geometry.h"

namespace app {

// The picture the window shows at scale 1: the stage and its spare column.
constexpr int kPictureWidth = geometry::kWindowWidth;
constexpr int kPictureHeight = geometry::kWindowHeight;
constexpr int kStageWidth = geometry::kStageWidth;
// Where the outer corner of the window goes at scale 1.
constexpr int kLeft = geometry::kWindowLeft, kTop = geometry::kWindowTop;

struct Size {
  int w = 0, h = 0;
};
struct Point {
  int x = 0, y = 0;
};

// The desktop's scale factor: GDK_SCALE when set, else the X resources'
// Xft.dpi over 96, else what SDL reports (the drawable's pixels per window
// unit), each rounded to a quarter. Empty texts count as not set.
double desktopScale(const std::string& gdkScale, const std::string& xResources, double sdlRatio);

// The value of Xft.dpi in the text of the X resources, or nothing.
std::optional<double> xftDpi(const std::string& xResources);

// The largest quarter step at which the window, with its frame, fits in `work`;
// never below the smallest scale.
double largestScale(Size work, Size frame);
// The next quarter step up or down from `scale`, kept between the smallest
// scale and `largest`.
double zoomIn(double scale, double largest);
double zoomOut(double scale, double largest);

// The window's client area at `scale`.
Size windowSize(double scale);
// Where the window's outer corner goes: the designed place scaled, moved in
// as far as needed for the whole window (client and frame) to be on `screen`.
Point windowPlace(double scale, Point screenOrigin, Size screen, Size outer);

// The stage in a window of `window` pixels: its picture's scale and corner.
struct Viewport {
  double scale = 1;  // picture pixels per stage pixel
  Point corner;      // of the picture, in window pixels
  Size picture;      // the picture's size in pixels (stage and spare column)

  // The stage pixel under window pixel (px, py); nothing over the bars and
  // the spare column.
  std::optional<Point> toStage(int px, int py) const;
};
// The picture at `scale` in the window's top-left corner.
Viewport windowed(double scale);
// The picture scaled uniformly to the largest size that fits `window`, centred.
Viewport fitted(Size window);
// The picture at the largest quarter step that fits `window` (never below the
// smallest scale), centred: a window of a size the program did not ask for.
Viewport steppedFit(Size window);
// Where the stage stands in a window of `window` pixels: fitted in
// fullscreen, at `scale` in its corner while the window has the size asked
// for, else at the largest quarter step that fits.
Viewport laidOut(bool fullscreen, Size window, double scale);

}  // namespace app

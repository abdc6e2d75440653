/*
 * Turns the desktop's settings and a window's size into a scale, and a scale into the picture's
 * size, corner and pointer mapping. Nothing is kept between calls. laidOut picks the Viewport
 * whose toStage maps window pixels back, and it relies on windowSize rounding the same way each
 * time to recognise a window of the size asked for.
 */
#include "app/Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/Preferences.h"

namespace app {

namespace {

double quarter(double f) { return std::round(f * 4) / 4; }

// The whole text must be one finite number above zero, blanks around it aside: "2 " gives 2, "2x"
// and "0" give nothing.
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (!end || *end != '\0' || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

double bounded(double scale) { return std::clamp(quarter(scale), kMinScale, kMaxScale); }

}  // namespace

std::optional<double> xftDpi(const std::string& xResources) {
  std::istringstream lines(xResources);
  std::string line;
  std::optional<double> dpi;
  while (std::getline(lines, line)) {
    const std::string key = "Xft.dpi:";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    value.erase(0, value.find_first_not_of(" \t"));
    // A later line with an unreadable value also clears an earlier good one.
    dpi = number(value);  // the last one counts, as with xrdb
  }
  return dpi;
}

double desktopScale(const std::string& gdkScale, const std::string& xResources, double sdlRatio) {
  if (auto g = number(gdkScale)) return bounded(*g);
  // 120 dpi gives 1.25; 100 dpi gives 1.04, rounded to 1.
  if (auto dpi = xftDpi(xResources)) return bounded(*dpi / 96);
  return bounded(sdlRatio > 0 ? sdlRatio : 1);
}

double largestScale(Size work, Size frame) {
  double w = double(work.w - frame.w) / kPictureWidth, h = double(work.h - frame.h) / kPictureHeight;
  double fit = std::floor(std::min(w, h) * 4) / 4;
  return std::clamp(fit, kMinScale, kMaxScale);
}

double zoomIn(double scale, double largest) {
  // From 1.1 this goes to 1.25, from 1.25 to 1.5. The 1e-9 keeps a scale a hair under a quarter
  // step from landing on that same step. The inner max keeps the clamp's bounds in order.
  return std::clamp(std::floor(scale * 4 + 1e-9) / 4 + 0.25, kMinScale, std::max(kMinScale, largest));
}

double zoomOut(double scale, double largest) {
  return std::clamp(std::ceil(scale * 4 - 1e-9) / 4 - 0.25, kMinScale, std::max(kMinScale, largest));
}

Size windowSize(double scale) {
  return {int(std::lround(kPictureWidth * scale)), int(std::lround(kPictureHeight * scale))};
}

Point windowPlace(double scale, Point screenOrigin, Size screen, Size outer) {
  auto along = [](double designed, int origin, int room, int size) {
    int at = int(std::lround(designed));
    at = std::min(at, room - size);
    // A window larger than the screen starts at the origin and runs over the far edge.
    return origin + std::max(0, at);
  };
  return {along(kLeft * scale, screenOrigin.x, screen.w, outer.w),
          along(kTop * scale, screenOrigin.y, screen.h, outer.h)};
}

std::optional<Point> Viewport::toStage(int px, int py) const {
  double sx = (px - corner.x) / scale, sy = (py - corner.y) / scale;
  // Tested before flooring, against the stage's width, not the picture's, which leaves out the
  // spare column.
  if (sx < 0 || sy < 0 || sx >= kStageWidth || sy >= kPictureHeight) return std::nullopt;
  return Point{int(std::floor(sx)), int(std::floor(sy))};
}

Viewport windowed(double scale) { return Viewport{scale, {0, 0}, windowSize(scale)}; }

namespace {

Viewport centred(double scale, Size window) {
  Viewport v{scale, {}, windowSize(scale)};
  // At the smallest scale the picture may exceed the window; trimming it keeps the corner from
  // going negative.
  v.picture.w = std::min(v.picture.w, window.w);
  v.picture.h = std::min(v.picture.h, window.h);
  v.corner = {(window.w - v.picture.w) / 2, (window.h - v.picture.h) / 2};
  return v;
}

}  // namespace

Viewport fitted(Size window) {
  // Neither stepped nor clamped, unlike steppedFit.
  return centred(std::min(double(window.w) / kPictureWidth, double(window.h) / kPictureHeight), window);
}

Viewport steppedFit(Size window) {
  const double fit = std::min(double(window.w) / kPictureWidth, double(window.h) / kPictureHeight);
  return centred(std::clamp(std::floor(fit * 4 + 1e-9) / 4, kMinScale, kMaxScale), window);
}

Viewport laidOut(bool fullscreen, Size window, double scale) {
  if (fullscreen) return fitted(window);
  const Size asked = windowSize(scale);
  if (window.w == asked.w && window.h == asked.h) return windowed(scale);
  return steppedFit(window);
}

}  // namespace app

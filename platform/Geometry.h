#pragma once
// The game's sizes on screen, in stage pixels, in one place: the stage, the
// window's client area around it, and where the window first opens. The
// window, the stage, the renderer's image and the fullscreen fit take theirs
// from here.

namespace geometry {

// The movie's stage, at (0, 0) of the window.
constexpr int kStageWidth = 769;
constexpr int kStageHeight = 564;
// The client area: one column wider than the stage; that column shows the
// window's black background.
constexpr int kWindowWidth = kStageWidth + 1;
constexpr int kWindowHeight = kStageHeight;
// Where the outer top-left corner of the window goes at scale 1.
constexpr int kWindowLeft = 230;
constexpr int kWindowTop = 139;

}  // namespace geometry

// Where things are on the animated pictures' frames. The drawing and the
// bounds both read these, so a cached picture always holds all of its frame.

#include <cmath>

#include "assets/Art.h"

namespace assets::art {

unsigned blockColor(int color) {
  static constexpr unsigned kColors[kBlockColors] = {0x6164cd, 0x1dbc1d, 0x1bc71b, 0x1ececf, 0x6ec0c1,
                                                     0xde4848, 0xd84f4f, 0xe2514e, 0xdc1818};
  return color >= 0 && color < kBlockColors ? kColors[color] : 0x808080;
}

int burstHalves(int color, int frame, Half out[2]) {
  // Each colour flies a little differently: 3 to 4 px out, 6 to 10 px up a frame.
  double dx = 3 + 0.5 * (color % 3);
  double dy = 6 + 0.5 * color;
  if (frame >= 4 && frame <= 9) {
    int n = frame - 4;
    double s = 1 - 0.1 * n;
    out[0] = {true, 4 - dx * n, 8 - dy * n, -30.0 * n, s};
    out[1] = {false, 18 + dx * n, 8 - dy * n, 30.0 * n, s};
    return 2;
  }
  if (frame == 10 && color == 3) {
    out[0] = {true, 4 - dx * 6, 8 - dy * 6, -180, 0.4};
    return 1;
  }
  return 0;
}

std::array<Fragment, kFragments> fragments(int color) {
  std::array<Fragment, kFragments> out{};
  Dice dice(100 + color);
  for (int i = 0; i < kFragments; ++i) {
    // Spread over the cell's width and 25 to 55 px above it, leaning right
    // where the right half was.
    out[i].x = -4 + 33.0 * (i + dice.next()) / kFragments;
    out[i].y = dice.range(-55 + 4, -25 - 4);
    out[i].size = dice.range(2.5, 4.5);
    out[i].angle = dice.range(0, 90);
  }
  return out;
}

Flash burstFlash(int frame) {
  if (frame == 4) return {11.5, 9, 15, 0.55};
  if (frame == 5) return {11.5, 4, 17, 0.25};
  return {0, 0, 0, 0};
}

double digitRise(int frame) { return frame <= 1 ? 0 : 105.0 * (frame - 2) / 6; }

unsigned digitColor(int frame) {
  if (frame <= 1) return 0xb59e84;
  return mix(0xffffff, 0x735b46, (frame - 2) / 6.0);
}

Span lightningSpan(int frame) {
  // Grows from a 27 px stroke at the left end over frames 1 to 4, is whole on
  // frame 5 and then draws back into its right end.
  constexpr double kShort = 27, kFull = 274;
  if (frame <= 4) return {0, kShort + (kFull - kShort) * (frame - 1) / 4};
  double t = (frame - 5) / 3.0;
  return {260 * t, kFull + t};
}

const FishShape& fishShape(int fish) {
  static constexpr FishShape kShapes[kFishCount] = {
      {110, 58, 28, 40, 82, 9},   // clownfish
      {121, 64, 32, 48, 89, 8},   // blue tang
      {102, 70, 22, 34, 80, 18},  // angelfish
      {116, 56, 26, 36, 90, 10},  // lanternfish
  };
  return kShapes[fish < 0 || fish >= kFishCount ? 0 : fish];
}

}  // namespace assets::art

// The promotion screen: the publisher's other games over an underwater
// picture, four fish swimming to and fro as links, music until the player
// leaves.

#include <algorithm>
#include <cmath>

#include "assets/Pictures.h"
#include "movie/Movie.h"

namespace movie {

namespace {

struct Span {
  double lo = INFINITY, hi = -INFINITY;
  void add(double a, double b) {
    lo = std::min({lo, a, b});
    hi = std::max({hi, a, b});
  }
};

// The horizontal extent of a clip's pictures, fields and children, in the
// coordinates its parent's origin ox and scale sx map it to.
void extent(const rt::Clip& c, double ox, double sx, Span& span) {
  if (const rt::FrameDef* fd = c.frameDef(); fd && fd->picture != rt::kNoPicture) {
    assets::Bounds b = assets::bounds(fd->picture);
    if (b.w > 0) span.add(ox + sx * b.x, ox + sx * (b.x + b.w));
  }
  if (c.symbol)
    for (const rt::TextField& f : c.symbol->fields) span.add(ox + sx * f.x, ox + sx * (f.x + f.w));
  for (auto& [depth, ref] : c.children)
    if (const rt::Clip* k = ref.get()) extent(*k, ox + sx * k->x, sx * k->xscale / 100, span);
}

// The main timeline's _width: all it shows, placed or attached.
double contentWidth(ClipRef main) {
  Span span;
  if (const rt::Clip* c = main.get()) extent(*c, 0, 1, span);
  return span.hi > span.lo ? span.hi - span.lo : 0;
}

}  // namespace

void Movie::reclama() {
  // Every attached clip goes: the table, its listener, blocks, digits, bolts
  // and the controller; what the timeline placed stays until frame 6.
  player.removeAttached();

  ClipRef panel = root().attachMovie("tryother", "tryother", 20);
  panel.moveTo(385, 282);
  root().attachMovie("toptenKeyUp", "toptenkeyup", 21);

  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i + 1);
    double w = contentWidth(root());
    double y = 30 + std::floor(player.random() * 450 + 0.5);
    rt::Handler open{rt::numbered("pressFunc", i), [this, i](ClipRef) { pressFunc(i); }};
    fish[i] = root().attachMovie("fish" + n, "fish" + n, 1 + 2 * i);
    fish[i].moveTo(w / 4 * i, y);
    fish[i].on(rt::Event::Release, open);
    pfish[i] = root().attachMovie("pfish" + n, "pfish" + n, 2 + 2 * i);
    pfish[i].moveTo(fish[i].x(), fish[i].y());
    pfish[i].on(rt::Event::Release, open);
    ctfish[i] = 0;
    dxfish[i] = i % 2 == 0 ? 2 : -2;
    if (dxfish[i] > 0) {
      fish[i].gotoAndStop(2);
      pfish[i].gotoAndStop(3);
    }
  }

  root().attachMovie("gameact", "gameact", 22);
  setSlot(Step::ReclEvent);

  player.stopAllSounds();
  playSound(hi001snd);
  root().gotoAndStop(6);
}

void Movie::reclEvent() {
  for (size_t i = 0; i < 4; ++i) {
    ClipRef body = fish[i], tail = pfish[i];
    // The turning points lie beyond both edges, so a fish turns out of sight.
    if (body.x() < -200) {
      dxfish[i] = -dxfish[i];
      body.setX(-199);
      tail.setX(-199);
      body.gotoAndStop(2);
      tail.gotoAndStop(3);
    } else if (body.x() > 970) {
      dxfish[i] = -dxfish[i];
      body.setX(970);
      tail.setX(970);
      body.gotoAndStop(1);
      tail.gotoAndStop(1);
    } else {
      body.setX(body.x() + dxfish[i]);
      tail.setX(tail.x() + dxfish[i]);
      ctfish[i] += 1;
      if (ctfish[i] == 6) {
        ctfish[i] = 0;
        // A beat of the fin: frames 1 and 2 swimming left, 3 and 4 right.
        tail.gotoAndStop(tail.currentframe() ^ (dxfish[i] < 0 ? 3 : 7));
      }
    }
  }
}

void Movie::pressFunc(int i) {
  if (i >= 0 && static_cast<size_t>(i) < links.size()) player.getURL(links[static_cast<size_t>(i)], "_blank");
}

void Movie::playAgain() { playSound(hi001snd); }

}  // namespace movie

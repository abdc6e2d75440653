// The library symbols of the screens: the menu and game-over panels with the
// speed selector, the help panel, name entry, the table, the promotion panel
// and its fish, with their buttons and key listeners.

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "assets/Pictures.h"
#include "movie/Frames.h"
#include "movie/Movie.h"
#include "screens/Screens.h"

namespace movie {

namespace {

using rt::Align;
using rt::FontRole;

rt::HitArea rect(double x, double y, double w, double h) { return {rt::HitArea::Rect, x, y, w, h}; }

// A hit area over all the pictures given, for art whose size only the
// pictures know.
rt::HitArea around(std::initializer_list<rt::PictureId> pics) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (rt::PictureId p : pics) {
    assets::Bounds b = assets::bounds(p);
    left = std::min(left, b.x);
    top = std::min(top, b.y);
    right = std::max(right, b.x + b.w);
    bottom = std::max(bottom, b.y + b.h);
  }
  if (!(right > left && bottom > top)) return {};
  return rect(left, top, right - left, bottom - top);
}

// The promotion panel's picture shows the four products, their blurbs and
// link lines; these are the places that answer clicks, by tile: top left, top
// right, bottom left, bottom right.
struct Tile {
  int link;           // index into `links`: top right, bottom right, bottom left, top left
  double px, py;      // the picture's invisible button
  double lx, ly, lw;  // the link line, a hyperlink too
};
constexpr Tile kTiles[4] = {
    {3, -240, -219, -326, -18.95, 272},
    {0, 119.95, -219.05, 23, -18.95, 294},
    {2, -240.05, 11.95, -316.4, 249.05, 253},
    {1, 119.95, 11.95, 12, 249.05, 316},
};
constexpr double kLinkHeight = 18;

}  // namespace

namespace {

using rt::Event;

// What every panel's definition uses: the library it fills, the movie its
// buttons call, and the two kinds of symbol most panels have.
struct Kit {
  Movie& m;

  // A button character: up, over, down (the over look serves for down).
  rt::Symbol& button(const std::string& name, rt::PictureId up, rt::PictureId over, rt::HitArea hit,
                     const char* action, const std::function<void()>& release) {
    rt::Symbol& s = m.library.define(name);
    s.button = true;
    s.frames = {still(up), shows(over), shows(over)};
    s.hit = hit;
    s.onLoad = [action, release](ClipRef self) {
      self.on(Event::Release, {action, [release](ClipRef) { release(); }});
    };
    return s;
  }
  // A key listener: one empty frame, the handler on the clip itself.
  void listener(const std::string& name, Event e, const char* action, const std::function<void()>& fn) {
    rt::Symbol& s = m.library.define(name);
    s.frames.resize(1);
    s.onLoad = [e, action, fn](ClipRef self) { self.on(e, {action, [fn](ClipRef) { fn(); }}); };
  }
};

void defineSpeedSelector(rt::Library& library) {
  rt::Symbol& cell = library.define("speedval");
  cell.frames = {still(assets::SpeedCellUp), shows(assets::SpeedCellLit)};
  cell.fields.push_back({.var = "t",
                         .x = 6,
                         .y = 3,
                         .w = 11,
                         .h = 20,
                         .font = FontRole::Sans,
                         .size = 16,
                         .color = 0x000000,
                         .align = Align::Center});
  cell.hit = rect(0, 0, 23, 23);

  rt::Symbol& selector = library.define("initspeed");
  selector.frames = {shows(assets::InitSpeedPanel)};
  for (int i = 0; i < 10; ++i)
    selector.frames[0].place.push_back({"speedval", rt::numbered("d", i), i + 1, 10.0 + 27 * i, 42});
}

void defineMenu(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btplay", assets::PlayUp, assets::PlayOver, rect(-56, -31, 112, 62), "startGame",
             [m] { m->startGame(); });
  rt::Symbol& menu = m->library.define("menu");
  menu.frames.resize(1);
  menu.frames[0].place = {{"initspeed", "is", 1, -130.65, -29.15}, {"btplay", "play", 2, -1.15, -76.15}};

  rt::Symbol& helpButton = m->library.define("btHelp");
  helpButton.frames = {still(assets::BtHelpUp), shows(assets::BtHelpOver)};
  helpButton.hit = rect(0, 0, 61, 25);
}

void defineHelp(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btclose", assets::CloseUp, assets::CloseOver, {rt::HitArea::Circle, 0, 0, 15}, "returnHelp",
             [m] { m->returnHelp(); });
  rt::Symbol& help = m->library.define("help");
  help.frames = {shows(assets::HelpPanel)};
  help.frames[0].place = {{"btclose", "close", 1, 232.1, -201.3}};
  // The text wraps inside the 500 px plate and clear of the close button; a
  // field as wide as the plate's layout box would run past its right border.
  help.fields.push_back({.var = "text",
                         .x = -233,
                         .y = -198,
                         .w = 448,
                         .h = 466,
                         .font = FontRole::Sans,
                         .size = 13,
                         .color = 0x000000,
                         .align = Align::Left,
                         .multiline = true});
  help.onLoad = [m](ClipRef self) { self.setVar("text", helpText(m->controlKeys)); };
}

void defineGameOver(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btyes", assets::YesUp, assets::YesOver, rect(0, 0, 47, 27), "startGame",
             [m] { m->startGame(); });
  kit.button("btno", assets::NoUp, assets::NoOver, rect(0, 0, 26, 16), "noChoice", [m] { m->noChoice(); });
  rt::Symbol& gover = m->library.define("gover");
  gover.frames = {shows(assets::GoverPanel)};
  gover.frames[0].place = {
      {"btyes", "yes", 1, 28, 44}, {"btno", "no", 2, 80, 54}, {"initspeed", "is", 3, -141.15, 94.85}};
}

void defineNameEntry(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btok", assets::OkUp, assets::OkOver, rect(0, 0, 46, 26), "enterNameKeyUp",
             [m] { m->enterNameKeyUp(0); });
  rt::Symbol& entry = m->library.define("enterName");
  entry.frames = {shows(assets::EnterNamePanel)};
  entry.frames[0].place = {{"btok", "ok", 1, -22.5, 52}};
  entry.fields.push_back({.var = "t",
                          .x = -144,
                          .y = 21,
                          .w = 293,
                          .h = 22,
                          .font = FontRole::Sans,
                          .size = 16,
                          .color = 0xffffff,
                          .align = Align::Left,
                          .input = true,
                          .maxChars = 40});
  kit.listener("eNameKeyUp", Event::KeyUp, "enterNameKeyUp", [m] { m->enterNameKeyUp(1); });
}

void defineTable(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btexit", assets::ExitUp, assets::ExitOver, rect(0, 0, 46, 26), "reclama",
             [m] { m->reclama(); });
  rt::Symbol& table = m->library.define("topten");
  table.frames = {shows(assets::ToptenPanel)};
  table.frames[0].place = {{"btexit", "exit", 1, -22, 223}};
  for (int r = 0; r < 10; ++r) {
    double y = -110.95 + 33 * r;
    table.fields.push_back({.var = rt::numbered("n", r),
                            .x = -153,
                            .y = y,
                            .w = 233,
                            .h = 23,
                            .font = FontRole::Table,
                            .size = 16,
                            .color = 0xffffff,
                            .align = Align::Left});
    table.fields.push_back({.var = rt::numbered("s", r),
                            .x = 92,
                            .y = y,
                            .w = 66,
                            .h = 23,
                            .font = FontRole::Table,
                            .size = 16,
                            .color = 0xffffff,
                            .align = Align::Right});
  }
  kit.listener("toptenKeyUp", Event::KeyUp, "", [m] {
    if (m->player.keyCode() == vk::Esc) m->exitApp();
  });
}

void definePromotion(Kit& kit) {
  Movie* m = &kit.m;
  kit.button("btquit", assets::ExitUp, assets::ExitOver, rect(0, 0, 46, 26), "exitApp",
             [m] { m->exitApp(); });
  rt::Symbol& promo = m->library.define("tryother");
  promo.frames = {shows(assets::TryotherPanel)};
  for (int t = 0; t < 4; ++t) {
    const Tile& at = kTiles[t];
    std::string n = std::to_string(t);
    auto open = [m, link = at.link] { m->pressFunc(link); };
    // Both invisible: what they answer for is drawn by the panel.
    kit.button("tile" + n, rt::kNoPicture, rt::kNoPicture, rect(0, 0, 100, 100), "", open);
    kit.button("link" + n, rt::kNoPicture, rt::kNoPicture, rect(0, 0, at.lw, kLinkHeight), "", open);
    promo.frames[0].place.push_back({"tile" + n, "tile" + n, 1 + 2 * t, at.px, at.py});
    promo.frames[0].place.push_back({"link" + n, "link" + n, 2 + 2 * t, at.lx, at.ly});
  }
  promo.frames[0].place.push_back({"btquit", "exit", 9, 328, 248});
}

// The fish and their tails: bodies face left on frame 1, right on frame 2;
// tails beat on frames 1-2 (facing left) and 3-4 (facing right).
void defineFish(rt::Library& library) {
  for (int f = 0; f < assets::kFishCount; ++f) {
    std::string n = std::to_string(f + 1);
    rt::Symbol& body = library.define("fish" + n);
    body.frames = {still(assets::fishPic(f, 1)), shows(assets::fishPic(f, 2))};
    body.hit = around({assets::fishPic(f, 1), assets::fishPic(f, 2)});
    rt::Symbol& tail = library.define("pfish" + n);
    tail.frames = {still(assets::tailPic(f, 1)), shows(assets::tailPic(f, 2)), still(assets::tailPic(f, 3)),
                   shows(assets::tailPic(f, 4))};
    tail.hit =
        around({assets::tailPic(f, 1), assets::tailPic(f, 2), assets::tailPic(f, 3), assets::tailPic(f, 4)});
  }
}

}  // namespace

void Movie::definePanels() {
  Kit kit{*this};
  defineSpeedSelector(library);
  defineMenu(kit);
  defineHelp(kit);
  defineGameOver(kit);
  defineNameEntry(kit);
  defineTable(kit);
  definePromotion(kit);
  defineFish(library);
}

}  // namespace movie

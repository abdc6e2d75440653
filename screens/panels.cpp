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

void Movie::definePanels() {
  using rt::Event;

  // A button character: up, over, down (the over look serves for down).
  auto button = [this](const std::string& name, rt::PictureId up, rt::PictureId over, rt::HitArea hit,
                       const char* action, const std::function<void()>& release) -> rt::Symbol& {
    rt::Symbol& s = library.define(name);
    s.button = true;
    s.frames = {still(up), shows(over), shows(over)};
    s.hit = hit;
    s.onLoad = [action, release](ClipRef self) {
      self.on(Event::Release, {action, [release](ClipRef) { release(); }});
    };
    return s;
  };
  // A key listener: one empty frame, the handler on the clip itself.
  auto listener = [this](const std::string& name, Event e, const char* action, const std::function<void()>& fn) {
    rt::Symbol& s = library.define(name);
    s.frames.resize(1);
    s.onLoad = [e, action, fn](ClipRef self) { self.on(e, {action, [fn](ClipRef) { fn(); }}); };
  };

  // ---- The speed selector ---------------------------------------------------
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

  // ---- Menu -----------------------------------------------------------------
  button("btplay", assets::PlayUp, assets::PlayOver, rect(-56, -31, 112, 62), "startGame",
         [this] { startGame(); });
  rt::Symbol& menu = library.define("menu");
  menu.frames.resize(1);
  menu.frames[0].place = {{"initspeed", "is", 1, -130.65, -29.15}, {"btplay", "play", 2, -1.15, -76.15}};

  rt::Symbol& helpButton = library.define("btHelp");
  helpButton.frames = {still(assets::BtHelpUp), shows(assets::BtHelpOver)};
  helpButton.hit = rect(0, 0, 61, 25);

  // ---- Help -----------------------------------------------------------------
  button("btclose", assets::CloseUp, assets::CloseOver, {rt::HitArea::Circle, 0, 0, 15}, "returnHelp",
         [this] { returnHelp(); });
  rt::Symbol& help = library.define("help");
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
  help.onLoad = [this](ClipRef self) { self.setVar("text", helpText(controlKeys)); };

  // ---- Game over --------------------------------------------------------------
  button("btyes", assets::YesUp, assets::YesOver, rect(0, 0, 47, 27), "startGame", [this] { startGame(); });
  button("btno", assets::NoUp, assets::NoOver, rect(0, 0, 26, 16), "noChoice", [this] { noChoice(); });
  rt::Symbol& gover = library.define("gover");
  gover.frames = {shows(assets::GoverPanel)};
  gover.frames[0].place = {
      {"btyes", "yes", 1, 28, 44}, {"btno", "no", 2, 80, 54}, {"initspeed", "is", 3, -141.15, 94.85}};

  // ---- Name entry -------------------------------------------------------------
  button("btok", assets::OkUp, assets::OkOver, rect(0, 0, 46, 26), "enterNameKeyUp",
         [this] { enterNameKeyUp(0); });
  rt::Symbol& entry = library.define("enterName");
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
  listener("eNameKeyUp", Event::KeyUp, "enterNameKeyUp", [this] { enterNameKeyUp(1); });

  // ---- The table ---------------------------------------------------------------
  button("btexit", assets::ExitUp, assets::ExitOver, rect(0, 0, 46, 26), "reclama", [this] { reclama(); });
  rt::Symbol& table = library.define("topten");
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
  listener("toptenKeyUp", Event::KeyUp, "", [this] {
    if (player.keyCode() == vk::Esc) exitApp();
  });

  // ---- Promotion ----------------------------------------------------------------
  button("btquit", assets::ExitUp, assets::ExitOver, rect(0, 0, 46, 26), "exitApp", [this] { exitApp(); });
  rt::Symbol& promo = library.define("tryother");
  promo.frames = {shows(assets::TryotherPanel)};
  for (int t = 0; t < 4; ++t) {
    const Tile& at = kTiles[t];
    std::string n = std::to_string(t);
    auto open = [this, link = at.link] { pressFunc(link); };
    // Both invisible: what they answer for is drawn by the panel.
    button("tile" + n, rt::kNoPicture, rt::kNoPicture, rect(0, 0, 100, 100), "", open);
    button("link" + n, rt::kNoPicture, rt::kNoPicture, rect(0, 0, at.lw, kLinkHeight), "", open);
    promo.frames[0].place.push_back({"tile" + n, "tile" + n, 1 + 2 * t, at.px, at.py});
    promo.frames[0].place.push_back({"link" + n, "link" + n, 2 + 2 * t, at.lx, at.ly});
  }
  promo.frames[0].place.push_back({"btquit", "exit", 9, 328, 248});

  // The fish and their tails: bodies face left on frame 1, right on frame 2;
  // tails beat on frames 1-2 (facing left) and 3-4 (facing right).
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

}  // namespace movie

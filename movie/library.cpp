// The library symbols of the game itself: blocks, digits, the bolt, the
// controller and listener clips, and the main timeline with the game screen.
// The panels are defined in screens/panels.cpp.

#include "assets/Pictures.h"
#include "movie/Frames.h"
#include "movie/Movie.h"

namespace movie {

void Movie::defineLibrary() {
  defineAnimations();
  defineListeners();
  defineGameScreen();
  defineMainTimeline();
  definePanels();
}

// The clips that play once and go: blocks, digits and the bolt.
void Movie::defineAnimations() {
  // Blocks: at rest on frame 1; sent to frame 3 they wait `t` frames, burst and go
  // (explode() in game/clear.cpp sends them there).
  for (int c = 0; c < 9; ++c) {
    rt::Symbol& s = library.define(rt::numbered("k", c));
    s.frames.push_back(still(assets::blockPic(c, 1)));
    s.frames.push_back(shows(assets::blockPic(c, 2)));
    rt::FrameDef wait = shows(assets::blockPic(c, 3));
    wait.script = [](ClipRef self) {
      double t = self.num("t") - 1;
      self.setVar("t", t);
      if (t > -1) self.gotoAndPlay(2);
    };
    s.frames.push_back(wait);
    rt::FrameDef burst = shows(assets::blockPic(c, 4));
    burst.script = [this](ClipRef) { playSound(explodesnd); };
    s.frames.push_back(burst);
    for (int f = 5; f <= 10; ++f) s.frames.push_back(shows(assets::blockPic(c, f)));
    rt::FrameDef gone;
    gone.script = [this](ClipRef self) {
      ctremove -= 1;
      self.remove();
    };
    s.frames.push_back(gone);
  }

  // Digits: at rest on frame 1; played, they rise and fade, then go.
  for (int d = 0; d < 10; ++d) {
    rt::Symbol& s = library.define(rt::numbered("d", d));
    s.frames.push_back(still(assets::digitPic(d, 1)));
    for (int f = 2; f <= 7; ++f) s.frames.push_back(shows(assets::digitPic(d, f)));
    s.frames.push_back(removesItself());
  }

  rt::Symbol& bolt = library.define("lightning");
  for (int f = 1; f <= 7; ++f) bolt.frames.push_back(shows(assets::lightningPic(f)));
  bolt.frames.push_back(removesItself());
}

// The controller, whose slot holds the step, and the key listeners.
void Movie::defineListeners() {
  library.define("gameact").frames.resize(1);

  rt::Symbol& keyup = library.define("keyupact");
  keyup.frames.resize(1);
  keyup.onLoad = [this](ClipRef self) { self.on(rt::Event::KeyUp, {"keyUp", [this](ClipRef) { keyUp(); }}); };

  rt::Symbol& keydown = library.define("keydownact");
  keydown.frames.resize(1);
  keydown.onLoad = [this](ClipRef self) {
    self.on(rt::Event::KeyDown, {"keyDown", [this](ClipRef) {
                                   if (!truthy(controlenabled)) return;
                                   keyDown();
                                   player.updateAfterEvent();
                                 }});
  };
}

void Movie::defineGameScreen() {
  // The game screen: what the main timeline places by itself.
  auto picture = [this](const char* name, rt::PictureId pic) {
    library.define(name).frames.push_back(shows(pic));
  };
  picture("pit", assets::PitBackground);
  picture("sidepanel", assets::SidePanel);
  picture("labelSpeed", assets::LabelSpeed);
  picture("labelScore", assets::LabelScore);
  picture("labelPieces", assets::LabelPieces);
  picture("labelLines", assets::LabelLines);
  picture("background", assets::Background);

  rt::Symbol& mark = library.define("indicator");
  mark.frames = {still(assets::IndicatorUp), shows(assets::IndicatorOver)};

  struct GameButton {
    const char* name;
    rt::PictureId up, over;
    bool mark;
  };
  for (const GameButton& b : {GameButton{"btsound", assets::BtSoundUp, assets::BtSoundOver, true},
                              GameButton{"btPause", assets::BtPauseUp, assets::BtPauseOver, true},
                              GameButton{"btNew", assets::BtNewUp, assets::BtNewOver, false}}) {
    rt::Symbol& s = library.define(b.name);
    s.frames = {still(b.up), shows(b.over)};
    if (b.mark) s.frames[0].place.push_back({"indicator", "s", 1, 0, 0});
    s.hit = {rt::HitArea::Rect, 0, 0, 61, 25};
    s.onLoad = [this](ClipRef self) { gameButtonLoad(self); };
  }

  rt::Symbol& emblem = library.define("emblem");
  emblem.button = true;
  emblem.frames = {shows(assets::EmblemUp), shows(assets::EmblemOver), shows(assets::EmblemDown)};
  emblem.hit = {rt::HitArea::Circle, 0, 0, 17.5};
  emblem.onLoad = [this](ClipRef self) {
    self.on(rt::Event::Release, {"", [this](ClipRef) { emblemRelease(); }});
  };
}

void Movie::defineMainTimeline() {
  // Six frames.
  rt::Symbol& main = library.define("_root");
  main.frames.resize(6);
  main.frames[0].script = [this](ClipRef) { frame1Script(); };
  main.frames[2].script = [this](ClipRef) { frame3Script(); };
  main.frames[3].place = {
      {"sidepanel", "", 1, 605, 3},    {"sidepanel", "", 2, 605, 283},  {"pit", "", 3, 8, 3},
      {"pit", "", 4, 320, 3},          {"labelSpeed", "", 5, 614, 16},  {"labelScore", "", 6, 614, 51},
      {"labelPieces", "", 7, 614, 86}, {"labelLines", "", 8, 614, 121},
  };
  main.frames[3].script = [this](ClipRef) { startupScript(); };
  main.frames[4].place = {
      {"btsound", "btsound", 11, 692, 522},
      {"btPause", "btPause", 16, 618, 522},
      {"btNew", "btNew", 21, 618, 488},
      {"emblem", "", 25, 684.9, 419.7},
  };
  main.frames[4].script = [](ClipRef self) { self.stop(); };
  main.frames[5].clearPlaced = true;
  main.frames[5].place = {{"background", "", 1, 0, 0}};
  main.frames[5].script = [](ClipRef self) { self.stop(); };
}

}  // namespace movie

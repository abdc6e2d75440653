#pragma once
// The states a player sees, set up on a headless session, for the benchmarks
// and the instruction-count check.

#include <functional>
#include <vector>

#include "Session.h"
#include "platform/VirtualKeys.h"

namespace bench {

constexpr int kEnter = vk::Enter, kLeft = vk::Left, kRight = vk::Right;

// The menu up, and three frames on.
inline void toMenu(Session& s) {
  s.toMenu();
  s.frames(2);
}

inline void toGame(Session& s) {
  toMenu(s);
  s.key(kEnter);
}

// Two thirds of both pits stacked, one hole a row so no row is full.
inline void stackPits(Session& s) {
  movie::Movie& m = s.movie();
  for (int p = 0; p < 2; ++p)
    for (int row = 8; row < 24; ++row)
      for (int col = 0; col < 12; ++col)
        if (col != (row * 5) % 12) m.paintSq(p, (row + col) % 9, col, row);
}

// Three full rows in each pit of a running game, struck by their bolts.
inline void strikeSixRows(movie::Movie& m) {
  m.wipeFigs();
  for (int p = 0; p < 2; ++p) {
    for (int row = 21; row < 24; ++row) {
      for (int col = 0; col < 12; ++col) m.paintSq(p, (row + col) % 9, col, row);
      m.layers[p][row] = 1;
    }
    m.numlayers[p] = 3;
  }
  m.nexttime = 0;
  m.lightning1();
}

// The same rows bursting.
inline void clearSixRows(Session& s) {
  movie::Movie& m = s.movie();
  strikeSixRows(m);
  m.nexttime = 0;
  m.explode();
}

// The screens' routines, from a game on, as the game over panel's No and
// the table's Exit lead through them.
inline void gameOver(Session& s) {
  s.movie().menuorOverName = "gover";
  s.movie().menuorOver();
}
inline void nameEntry(Session& s) {
  s.movie().maxscore = 1e6;
  s.movie().noChoice();
}
inline void table(Session& s) { s.movie().enterNameKeyUp(0); }
inline void promotion(Session& s) {
  s.movie().reclama();
  s.frame();
}

inline void toGameOver(Session& s) {
  toGame(s);
  s.frame();
  gameOver(s);
}
inline void toNameEntry(Session& s) {
  toGameOver(s);
  nameEntry(s);
}
inline void toTable(Session& s) {
  toNameEntry(s);
  table(s);
}

// A change of screen: `before` leads to the screen before it, `change`
// brings it, and `shows` names a clip only the new screen has. `newText`: it
// shows a text no earlier screen could know (a new record).
struct ScreenChange {
  const char* screen;
  std::function<void(Session&)> before, change;
  const char* shows;
  bool newText = false;
};

inline const std::vector<ScreenChange>& screenChanges() {
  static const std::vector<ScreenChange> changes = {
      {"title", [](Session& s) { s.frames(3); }, [](Session& s) { s.frame(); }, "gameact"},
      {"menu", [](Session& s) { s.frames(5); }, toMenu, "menu"},
      {"help", toMenu, [](Session& s) { s.movie().showHelp(); }, "help"},
      {"game", toMenu,
       [](Session& s) {
         s.key(kEnter);
         s.frame();
       },
       "keydownact"},
      {"clearing",
       [](Session& s) {
         toGame(s);
         stackPits(s);
       },
       [](Session& s) {
         clearSixRows(s);
         s.frames(3);
       },
       "l674"},
      {"game over",
       [](Session& s) {
         toGame(s);
         s.frame();
       },
       gameOver, "gover"},
      {"name entry", toGameOver, nameEntry, "enterName"},
      {"top ten", toNameEntry, table, "topten", true},
      {"top ten without a record", toGameOver, [](Session& s) { s.movie().noChoice(); }, "topten"},
      {"promotion", toTable, promotion, "tryother"},
  };
  return changes;
}

// Holds the clips of the busiest moments on pictures of their animation,
// spread over its frames, and moves each to its next such picture on every
// step(), so that every frame shows all of them changed: the worst a frame
// of the clearing or of the title's explosions can be.
class Frozen {
 public:
  explicit Frozen(rt::Player& player) {
    player.forEachDrawn([&](rt::Clip& c) {
      if (c.playing && c.totalFrames() >= 8 && !c.placed) clips_.push_back(c.self);
      return true;
    });
    for (size_t i = 0; i < clips_.size(); ++i) set(i, int(i));
  }
  void step() {
    ++turn_;
    for (size_t i = 0; i < clips_.size(); ++i) set(i, int(i) + turn_);
  }
  size_t size() const { return clips_.size(); }

 private:
  // Blocks on their burst pictures (4-10), bolts on theirs (1-7); no frame
  // whose script would remove the clip.
  void set(size_t i, int n) {
    int first = clips_[i].totalframes() == 11 ? 4 : 1;
    clips_[i].gotoAndStop(first + n % 7);
  }
  std::vector<rt::ClipRef> clips_;
  int turn_ = 0;
};

}  // namespace bench

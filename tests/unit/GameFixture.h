#pragma once
// A game in progress on the headless program, for tests that arrange the
// pits and the pair by hand and then call the game's routines or run frames
// at exact moments of the frame grid.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/HeadlessProgram.h"
#include "movie/Movie.h"

namespace testing_game {

// Box rows from the top, "#" a cell; shape n is the spawn shape of kind n.
inline const char* const kShapes[9][3] = {
    {"...", ".#.", "..."}, {"...", "##.", "..."}, {".#.", ".#.", "..."},
    {"...", "###", "..."}, {".#.", ".#.", ".#."}, {"#..", "##.", "..."},
    {".#.", "##.", "..."}, {"##.", ".#.", "..."}, {"##.", "#..", "..."},
};
// A random number that floor(r x 9) turns into `kind`.
inline double kindDraw(int kind) { return (kind + 0.5) / 9; }

class Game {
 public:
  // The menu is up; no game yet.
  Game() : session_(&events_) {
    session_.toMenu();
    frame_ = session_.framesRun();
  }

  // Starts a game whose first pair is of kinds `left` and `right`.
  void start(int left, int right) {
    session_.queueRandom(kindDraw(left));
    session_.queueRandom(kindDraw(right));
    m().startGame(0);
  }

  // Moves both pieces: their blocks leave the grids and come back at the
  // new place, as every change of the game makes it.
  void place(int figsx, int figsy0, int figsy1) {
    m().wipeFigs();
    m().figsx[0] = m().figsx[1] = figsx;
    m().figsy[0] = figsy0;
    m().figsy[1] = figsy1;
    m().paintFigs();
  }
  void block(int pit, int row, int col) { m().paintSq(pit, 8, col, row); }
  // A whole row of blocks but for the cells `gaps` marks with '.'.
  void row(int pit, int r, const std::string& cells) {
    for (int c = 0; c < movie::kCols; ++c)
      if (cells[c] != '.') block(pit, r, c);
  }

  // Both pits as text, a row a line, '#' for an occupied cell.
  std::string grids() {
    std::string out;
    for (int r = 0; r < movie::kRows; ++r) {
      for (int p = 0; p < movie::kPitCount; ++p) {
        for (int c = 0; c < movie::kCols; ++c) out += movie::occupied(m().pits[p][r][c]) ? '#' : '.';
        out += ' ';
      }
      out += '\n';
    }
    return out;
  }

  // Frames on the grid: frame k at k x 1000 / 19 ms, read by getTimer rounded down.
  void frame() {
    session_.frame();
    ++frame_;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  double nextFrameMs() const { return static_cast<double>((frame_ + 1) * 1000 / 19); }
  double now() { return m().now(); }
  std::string slot() {
    const rt::Handler* h = m().gameact().handler(rt::Event::EnterFrame);
    return h ? h->name : "";
  }

  // The program's events since the last call (sounds, commands).
  std::string takeEvents() {
    std::string e = events_.str();
    events_.str("");
    return e;
  }

  movie::Movie& m() { return session_.movie(); }
  driver::HeadlessProgram& session() { return session_; }

 private:
  std::ostringstream events_;
  driver::HeadlessProgram session_;
  int64_t frame_ = 0;
};

}  // namespace testing_game

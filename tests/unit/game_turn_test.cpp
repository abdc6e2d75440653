// The turn cycle at its exact moments and the draws it makes: which pairs a
// spawn draws again, every step acting at the very frame of its deadline and
// not one before, the score-up strictly after its moment, the bursts' waits
// in whole frames, all three score-up digits, and the order of the bursts'
// random draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

using testing_game::Game;
using testing_game::kindDraw;
using testing_game::kShapes;

// One pit holding the lying bar and the other the standing bar, in either
// order, is drawn again, once; no other pair is.
TEST(Spawn, OnlyCrossedBarsAreDrawnAgainAndOnlyOnce) {
  struct Draws {
    int a, b, c, d;  // first draw, second draw
  };
  std::vector<Draws> cases;
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b) cases.push_back({a, b, (a + 1) % 9, (b + 2) % 9});
  cases.push_back({3, 4, 3, 4});
  cases.push_back({4, 3, 4, 3});
  cases.push_back({3, 4, 4, 3});
  const double sentinel = 0.123;
  std::vector<std::string> got, want;
  for (const Draws& c : cases) {
    Game g;
    for (int kind : {c.a, c.b, c.c, c.d}) g.session().queueRandom(kindDraw(kind));
    g.session().queueRandom(sentinel);
    g.m().startGame(0);
    const bool again = (c.a == 3 && c.b == 4) || (c.a == 4 && c.b == 3);
    const double next = g.m().player.random();  // the first number the spawn left
    std::string what = "drawn " + std::to_string(c.a) + "," + std::to_string(c.b) + " then " +
                       std::to_string(c.c) + "," + std::to_string(c.d);
    got.push_back(what + ": kinds " + rt::formatNumber(g.m().mffn[0]) + "," +
                  rt::formatNumber(g.m().mffn[1]) +
                  (next == sentinel        ? ", four draws"
                   : next == kindDraw(c.c) ? ", two draws"
                                           : ", other draws"));
    want.push_back(what + ": kinds " + std::to_string(again ? c.c : c.a) + "," +
                   std::to_string(again ? c.d : c.b) + (again ? ", four draws" : ", two draws"));
  }
  EXPECT_EQ(got, want);
}

// Single blocks over a bottom row that lacks column 6 in both pits: the drop
// fills both rows.
void dropOntoFullRows(Game& g) {
  g.start(0, 0);
  g.row(0, 23, "######.#####");
  g.row(1, 23, "######.#####");
  g.m().dropFigs();
}

struct Step {
  const char* slot;  // the routine waiting for its deadline
  const char* next;  // what it puts into the slot
  double delay;      // its next deadline, from the moment it acts; -1: 0, the next frame
};

// Runs each step of a chain with its deadline put a millisecond after the next
// frame (it must wait) and then exactly on the next frame (it must act there).
std::vector<std::string> exactMoments(Game& g, const std::vector<Step>& steps,
                                      std::vector<std::string>& want) {
  std::vector<std::string> got;
  for (const Step& s : steps) {
    std::string at = g.slot();
    g.m().nexttime = g.nextFrameMs() + 1;
    g.frame();
    got.push_back(at + " a millisecond before its deadline: " + g.slot());
    want.push_back(std::string(s.slot) + " a millisecond before its deadline: " + s.slot);
    g.m().nexttime = g.nextFrameMs();
    g.frame();
    double delay = g.m().nexttime == 0 ? -1 : g.m().nexttime - g.now();
    got.push_back(at + " at its deadline: " + g.slot() + " +" + rt::formatNumber(delay));
    want.push_back(std::string(s.slot) + " at its deadline: " + s.next + " +" + rt::formatNumber(s.delay));
  }
  return got;
}

TEST(Timing, EveryStepActsAtTheFrameOfItsDeadlineAndNotBefore) {
  Game g;
  dropOntoFullRows(g);
  std::vector<std::string> want;
  std::vector<std::string> got = exactMoments(g,
                                              {{"waitForAction", "lightning1", 100},
                                               {"lightning1", "explode", 300},
                                               {"explode", "removeLayers", 1000}},
                                              want);
  // The score-up comes strictly after 500 ms before the compaction: not at a
  // frame that lands on that moment, at one a millisecond later.
  g.m().nexttime = g.nextFrameMs() + 500;
  g.frame();
  got.push_back("score-up at 500 ms before the compaction: " + rt::formatNumber(g.m().scoreupdated));
  g.m().nexttime = g.nextFrameMs() + 499;
  g.frame();
  got.push_back("score-up at 499 ms before: " + rt::formatNumber(g.m().scoreupdated));
  want.push_back("score-up at 500 ms before the compaction: 0");
  want.push_back("score-up at 499 ms before: 1");
  std::vector<std::string> rest = exactMoments(g,
                                               {{"removeLayers", "updateScore", -1},
                                                {"updateScore", "newFigs", 100},
                                                {"newFigs", "downFigs", 2000},
                                                {"downFigs", "downFigs", 2000}},
                                               want);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(g.m().lines, 2) << "the compaction ran";
}

TEST(Timing, ATurnWithoutFullRowsMeetsItsDeadlinesExactly) {
  Game g;
  g.start(2, 5);
  g.m().dropFigs();
  std::vector<std::string> want;
  std::vector<std::string> got =
      exactMoments(g, {{"waitForAction", "updateScore", 400}, {"updateScore", "newFigs", 100}}, want);
  EXPECT_EQ(got, want);
}

// A block sent to burst with a wait of t0 frames waits ceil(t0) frames and
// bursts on the next one; a whole number waits exactly that many.
TEST(Bursts, AWaitOfT0FramesBurstsCeilT0PlusOneFramesAfterTheSend) {
  const double waits[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5, 9.99};
  Game g;
  g.start(0, 0);
  g.row(0, 23, "######.#####");
  g.m().dropFigs();
  for (const char* step : {"waitForAction", "lightning1"}) {
    ASSERT_EQ(g.slot(), step);
    g.m().nexttime = 0;
    g.frame();
  }
  ASSERT_EQ(g.slot(), "explode");
  for (double t0 : waits) g.session().queueRandom(t0 / 10);
  std::vector<rt::ClipRef> blocks(g.m().pits[0][23].begin(), g.m().pits[0][23].end());
  g.m().nexttime = 0;
  g.frame();  // the send
  ASSERT_EQ(g.slot(), "removeLayers");
  std::vector<int> burst(12, -1);
  for (int f = 1; f <= 20; ++f) {
    g.frame();
    for (int c = 0; c < 12; ++c)
      if (burst[c] < 0 && blocks[c].get() && blocks[c].get()->frame >= 4) burst[c] = f;
  }
  std::vector<std::string> got, want;
  for (int c = 0; c < 12; ++c) {
    got.push_back("wait " + rt::formatNumber(waits[c]) + ": frame " + std::to_string(burst[c]));
    want.push_back("wait " + rt::formatNumber(waits[c]) + ": frame " +
                   std::to_string(static_cast<int>(std::ceil(waits[c])) + 1));
  }
  EXPECT_EQ(got, want);
}

// Blocks draw their waits pit 0 first, then pit 1; in each pit the flagged
// rows from the top, each from the left.
TEST(Bursts, WaitsAreDrawnPitByPitRowByRowFromTheLeft) {
  Game g;
  g.start(4, 4);  // standing bars, column 6, falling to rows 21-23
  g.row(0, 21, "######.#####");
  g.row(0, 22, ".#####.#####");
  g.row(0, 23, "######.#####");
  g.row(1, 22, "######.#####");
  g.m().dropFigs();
  for (int k = 0; k < 2; ++k) g.m().nexttime = 0, g.frame();
  ASSERT_EQ(g.slot(), "explode");
  const int order[3][2] = {{0, 21}, {0, 23}, {1, 22}};
  std::vector<double> draws;
  for (int n = 0; n < 36; ++n) draws.push_back((n + 0.5) / 40);
  for (double r : draws) g.session().queueRandom(r);
  g.m().nexttime = 0;
  g.frame();
  // Whatever the first frame of the wait takes off, it takes off every block alike.
  std::set<double> offsets;
  std::vector<std::string> unsent;
  for (int n = 0; n < 36; ++n) {
    const rt::ClipRef& b = g.m().pits[order[n / 12][0]][order[n / 12][1]][n % 12];
    if (!b.get() || b.get()->frame < 2) unsent.push_back(std::to_string(n));
    offsets.insert(std::round((b.num("t") - draws[n] * 10) * 1e9) / 1e9);
  }
  EXPECT_EQ(unsent, std::vector<std::string>{});
  EXPECT_EQ(offsets.size(), 1u) << "a block's wait is not the draw of its place in the order";
  EXPECT_TRUE(offsets.count(0) || offsets.count(-1));
}

// The units, tens and hundreds of the pair's points all fly up, in both paths
// that show the score-up; the other displays stay.
TEST(ScoreUp, EveryShownDigitOfThePointsRisesInBothPaths) {
  struct Path {
    const char* name;
    bool rows;
  };
  std::vector<std::string> got, want;
  for (const Path& path : {Path{"no full row", false}, Path{"full rows", true}})
    for (double points : {0, 7, 45, 123, 200}) {
      Game g;
      if (path.rows)
        dropOntoFullRows(g);
      else
        g.start(2, 5), g.m().dropFigs();
      g.m().currscore = points;
      g.m().showNum(points, 4);
      g.m().showNum(12345, 3);  // every digit of the display below shown, and staying
      for (int f = 0; f < 10 && g.m().scoreupdated != 1 && g.slot() != "updateScore"; ++f) {
        g.m().nexttime = g.slot() == "removeLayers" ? g.now() + 500 : 0;
        g.frame();
      }
      g.frame();
      std::string frames;
      for (int depth = 649; depth <= 673; ++depth) {
        rt::ClipRef d = g.m().root().child("dig" + std::to_string(depth));
        frames += d.get() ? std::to_string(d.get()->frame) : ".";
        if (depth % 5 == 3) frames += ' ';
      }
      std::string what = std::string(path.name) + ", points " + rt::formatNumber(points);
      got.push_back(what + ": " + frames.substr(frames.size() - 6));
      const size_t shown = rt::formatNumber(points).size();
      want.push_back(what + ": " + std::string(shown, '2') + std::string(5 - shown, '.') + " ");
      // Displays 0 to 3 are at rest.
      EXPECT_EQ(frames.substr(0, 24).find_first_not_of("1. "), std::string::npos) << what << ": " << frames;
    }
  EXPECT_EQ(got, want);
}

// After a drop the pieces stand at different heights; each pit's full rows
// are sought in its own piece's box.
TEST(Clearing, EachPitsFullRowsAreSoughtAroundItsOwnPiece) {
  std::vector<std::string> got, want;
  for (int high = 0; high < 2; ++high) {
    Game g;
    g.start(0, 0);  // single blocks in column 6
    for (int r = 11; r < 24; ++r) g.block(high, r, 6);
    g.row(high, 10, "######.#####");
    g.row(1 - high, 23, "#####..#####");  // the other piece lands on the floor, its row stays open
    g.m().dropFigs();
    std::string flagged;
    for (int k = 0; k < 2; ++k)
      for (int r = 0; r < 24; ++r)
        if (g.m().layers[k][r] == 1)
          flagged += "pit " + std::to_string(k) + " row " + std::to_string(r) + " ";
    got.push_back("pit " + std::to_string(high) + " high: " + flagged + "numlayers " +
                  rt::formatNumber(g.m().numlayers[0]) + "," + rt::formatNumber(g.m().numlayers[1]));
    want.push_back("pit " + std::to_string(high) + " high: pit " + std::to_string(high) +
                   " row 10 numlayers " + (high == 0 ? "1,0" : "0,1"));
  }
  EXPECT_EQ(got, want);
}

// The compaction: the full rows go, every row above the lowest of them moves
// down past the full rows below it, in its order, and the top is emptied; the
// rows below stay, and a pit without full rows is left alone.
TEST(Clearing, RowsAboveTheFullOnesCloseUpInTheirOrder) {
  struct Case {
    const char* what;
    int fy;                    // the top row of both pieces' boxes
    std::vector<int> full[2];  // the full rows of each pit
  };
  const Case cases[] = {
      {"pit 1 alone", 21, {{}, {23}}},
      {"both pits, one and two rows", 21, {{23}, {22, 23}}},
      {"two rows apart", 20, {{20, 22}, {}}},
      {"two rows apart in pit 1", 21, {{}, {21, 23}}},
      {"rows 1 and 2 under a part-filled top row", 0, {{1, 2}, {}}},
      {"every row from the top down", 0, {{}, {0, 1, 2}}},
  };
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    Game g;
    g.start(0, 0);
    g.m().wipeFigs();
    std::vector<std::string> rows[2];
    for (int k = 0; k < 2; ++k)
      for (int r = 0; r < 24; ++r) {
        std::string cells(12, '.');
        bool full = std::count(c.full[k].begin(), c.full[k].end(), r) > 0;
        for (int col = 0; col < 12; ++col)
          if (full || ((r < 3 || r > 14) && (col * 7 + r * 5 + k) % 4 == 0)) cells[col] = '#';
        g.row(k, r, cells);
        rows[k].push_back(cells);
      }
    g.m().figsy[0] = g.m().figsy[1] = c.fy;
    ASSERT_EQ(g.m().isLayer(), 1) << c.what;
    g.m().nexttime = 0;
    g.m().lightning1();
    g.m().nexttime = 0;
    g.m().explode();
    g.m().nexttime = 0;
    g.m().removeLayers();
    std::string after = g.grids(), expected;
    std::vector<std::string> closed[2];
    for (int k = 0; k < 2; ++k) {
      const int lowest = c.full[k].empty() ? -1 : c.full[k].back();
      closed[k].assign(c.full[k].size(), std::string(12, '.'));
      for (int r = 0; r < 24; ++r)
        if (r > lowest || std::count(c.full[k].begin(), c.full[k].end(), r) == 0)
          closed[k].push_back(rows[k][r]);
    }
    for (int r = 0; r < 24; ++r) expected += closed[0][r] + " " + closed[1][r] + " \n";
    const size_t lines = c.full[0].size() + c.full[1].size();
    // The emptied cells' blocks are gone from the stage too.
    EXPECT_EQ(g.m().checkInvariants(), std::vector<std::string>{}) << c.what;
    got.push_back(std::string(c.what) + ": lines " + rt::formatNumber(g.m().lines) + "\n" + after);
    want.push_back(std::string(c.what) + ": lines " + std::to_string(lines) + "\n" + expected);
  }
  EXPECT_EQ(got, want);
}

// When the landing window ends the keys go off, also when a piece still falls
// to its floor then, and full rows in either pit, or in both, start the
// clearing.
TEST(Timing, TheWindowsEndTurnsTheKeysOffAndFindsFullRowsInEitherPit) {
  struct Case {
    const char* what;
    bool full[2];
  };
  const Case cases[] = {
      {"no full row", {false, false}},
      {"pit 0", {true, false}},
      {"pit 1", {false, true}},
      {"both pits", {true, true}},
  };
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    Game g;
    g.start(0, 0);
    for (int k = 0; k < 2; ++k) g.row(k, 23, c.full[k] ? "######.#####" : "#####..#####");
    g.place(5, 22, 10);  // the left piece rests on the floor, the right one hangs
    g.m().downOrWaitAction();
    ASSERT_EQ(g.slot(), "waitForAction");
    g.m().nexttime = 0;
    g.frame();
    const double step = g.m().ffn[0];
    g.session().key(38);  // Up: single blocks turn wherever they are
    const bool any = c.full[0] || c.full[1];
    got.push_back(std::string(c.what) + ": " + g.slot() + ", keys " + rt::formatNumber(g.m().controlenabled) +
                  (g.m().ffn[0] == step ? ", Up does nothing" : ", Up turns"));
    want.push_back(std::string(c.what) + ": " + (any ? "lightning1" : "updateScore") +
                   ", keys 0, Up does nothing");
  }
  EXPECT_EQ(got, want);
}

// A drop of a pair that already rests ends the turn at once: keys off, then
// the clearing 100 ms later, or the points 330 ms later.
TEST(Timing, ADropOfARestingPairEndsTheTurn) {
  std::vector<std::string> got, want;
  for (bool full : {false, true}) {
    Game g;
    g.start(0, 0);
    g.row(0, 23, full ? "######.#####" : "#####..#####");
    g.place(5, 22, 22);  // both on the floor
    g.m().downOrWaitAction();
    g.frames(2);
    g.m().dropFigs();
    const std::string what = full ? "a full row" : "no full row";
    got.push_back(what + ": " + g.slot() + " +" + rt::formatNumber(g.m().nexttime - g.now()) + ", keys " +
                  rt::formatNumber(g.m().controlenabled));
    want.push_back(what + ": " + (full ? "lightning1 +100" : "updateScore +330") + ", keys 0");
  }
  EXPECT_EQ(got, want);
}

// A spawn ends the game when any block of either new piece lands on an
// occupied cell, in either pit alone; a block elsewhere in the box does not.
TEST(Spawn, ANewPieceOnAnyOccupiedCellOfItsShapeEndsTheGame) {
  std::vector<std::string> got, want;
  for (int kind = 0; kind < 9; ++kind)
    for (int pit = 0; pit < 2; ++pit) {
      for (int cell = 0; cell < 9; ++cell) {
        const int i = cell / 3, j = cell % 3;
        Game g;
        g.start(0, 0);
        g.m().wipeFigs();
        g.block(pit, i, 5 + j);
        g.session().queueRandom(kindDraw(pit == 0 ? kind : 0));
        g.session().queueRandom(kindDraw(pit == 0 ? 0 : kind));
        g.m().nexttime = 0;
        g.m().newFigs();
        const std::string what = "kind " + std::to_string(kind) + " in pit " + std::to_string(pit) +
                                 ", a block on box cell " + std::to_string(i) + "," + std::to_string(j);
        got.push_back(what + ": " + (g.slot().empty() && g.m().gamestate == 1 ? "over" : "plays on"));
        want.push_back(what + ": " + (kShapes[kind][i][j] == '#' ? "over" : "plays on"));
      }
    }
  EXPECT_EQ(got, want);
}

TEST(Spawn, AtGameOverTheTurnStopsTheKeysGoAndTheButtonsRest) {
  Game g;
  g.start(0, 0);
  g.m().wipeFigs();
  g.block(1, 1, 6);
  g.m().root().child("btPause").gotoAndStop(2);
  g.m().nexttime = 0;
  g.m().newFigs();
  const double pieces = g.m().pieces;
  g.frames(40);
  std::vector<std::string> got;
  for (const char* bt : {"btPause", "btNew"}) {
    rt::ClipRef b = g.m().root().child(bt);
    got.push_back(std::string(bt) + " frame " + std::to_string(b.currentframe()) + ", hand " +
                  (b.get()->useHandCursor ? "1" : "0"));
  }
  got.push_back("slot " + g.slot() + ", pieces " + rt::formatNumber(g.m().pieces - pieces) +
                " more, keydownact " + (g.m().root().child("keydownact") ? "there" : "gone"));
  EXPECT_EQ(got, (std::vector<std::string>{"btPause frame 1, hand 0", "btNew frame 1, hand 0",
                                           "slot , pieces 0 more, keydownact gone"}));
}

// Every fortieth piece, below speed 9, the spawn speeds up by one: the fall
// interval 200 ms shorter, display 0 shows it, the bleep plays, and the new
// pair is worth the new speed's points.
TEST(Spawn, EveryFortiethPieceSpeedsUpToNineAtMost) {
  struct Case {
    int speed, piecesBefore;
  };
  const Case cases[] = {{0, 38}, {0, 36}, {4, 78}, {8, 358}, {9, 398}};
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    Game g;
    g.m().speed = c.speed;
    g.start(0, 0);
    g.m().wipeFigs();  // the next pair spawns on empty pits
    g.m().pieces = c.piecesBefore;
    g.m().nexttime = g.now();
    g.takeEvents();
    g.m().newFigs();
    const bool step = (c.piecesBefore + 2) % 40 == 0 && c.speed < 9;
    const int speed = c.speed + (step ? 1 : 0);
    rt::ClipRef units = g.m().root().child("dig649");
    const std::string what =
        "speed " + std::to_string(c.speed) + ", pieces " + std::to_string(c.piecesBefore);
    got.push_back(what + ": speed " + rt::formatNumber(g.m().speed) + ", step " +
                  rt::formatNumber(g.m().timestep) + ", display " +
                  (units.get() && units.get()->symbol ? units.get()->symbol->name : "none") + ", points " +
                  rt::formatNumber(g.m().currscore) +
                  (g.takeEvents().find("> sound bleep3snd") != std::string::npos ? ", bleep" : ""));
    want.push_back(what + ": speed " + std::to_string(speed) + ", step " +
                   std::to_string(2000 - 200 * speed) + ", display d" + std::to_string(speed) + ", points " +
                   std::to_string((speed + 1) * 20) + (step ? ", bleep" : ""));
  }
  EXPECT_EQ(got, want);
}

}  // namespace

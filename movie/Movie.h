#pragma once
// The game movie: the main timeline's routines and variables. The routines
// are defined in the file of their concern (game/, screens/, movie/); this
// header is the one place that lists them all, with the state they share.
// Names follow the game's own.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "runtime/Player.h"

namespace movie {

using rt::ClipRef;
using rt::Num;
using rt::Value;

// A 3 x 3 shape box, [row][column], 1 where a block is.
using Shape = std::array<std::array<int, 3>, 3>;

constexpr int kPitCount = 2;
constexpr int kRows = 24;
constexpr int kCols = 12;

// Virtual-key codes the game tests.
// How the help page names the keys that steer: the player may have keys of
// their own (bipit.conf), and the page shows the keys in force.
struct ControlKeys {
  std::string left = "Left arrow", right = "Right arrow", rotate = "Up arrow", drop = "Down arrow or space";
};

// A pit cell is occupied while it holds a clip reference, even one whose clip
// has burst and gone; only an emptied cell is free.
inline bool occupied(const ClipRef& cell) { return !cell.empty(); }

// The script language's truth test: 0, NaN and unset are false.
bool truthy(double v);

// The routines the controller's slot holds, one at a time: the steps of a
// turn in the order one hands over to the next (the clearing steps only when
// rows are full), then the title's two and the promotion screen's. The state
// of a turn is the step in the slot.
enum class Step {
  NewFigs,
  DownFigs,
  WaitForAction,
  Lightning1,
  Explode,
  RemoveLayers,
  UpdateScore,
  DropHeader,  // the title
  Wait,        // the title
  ReclEvent,   // the promotion screen
};

class Movie {
 public:
  explicit Movie(rt::Player& player);
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  rt::Player& player;
  rt::Library library;  // every symbol the scripts attach by linkage name
  ClipRef root() const { return player.root(); }
  ControlKeys controlKeys;  // set by the host before the help is first shown

  // ---- Start-up (movie/startup.cpp) ---------------------------------------
  void frame1Script();
  void frame3Script();
  void startupScript();  // frame 4

  // ---- Turn cycle (game/turn.cpp) -------------------------------------------
  void startGame(double arg = 0);
  void newFigs();

  // ---- Pits and pieces (game/pits.cpp) --------------------------------------
  void paintSq(int p, int c, int x, int y);
  void paintFigs();
  void wipeFigs();

  // ---- Steering (game/steer.cpp) --------------------------------------------
  void moveLeft();
  void moveRight();
  void rotateFigs();

  // ---- Falling, dropping, landing (game/fall.cpp) ---------------------------
  int isDown();
  void downFigs();
  void downOrWaitAction(double arg = 0);
  void waitForAction();
  void dropFigs();

  // ---- Line clearing (game/clear.cpp) ---------------------------------------
  int isLayer();
  void lightning1();
  void explode();
  void moveLayer(int k, int inz, int iz);
  void removeLayers();

  // ---- Score and counters (game/score.cpp) ----------------------------------
  void showNum(double num, int ind);
  void updateScore();
  void scoreUpAnimation();  // the lowest three digits of display 4 fly up

  // ---- Keys and buttons (screens/keys.cpp) ----------------------------------
  void keyDown();
  void keyUp();
  void togglePause();
  void toggleSound();
  void exitApp();
  void pauseButtonRelease();
  void newButtonRelease();
  // The load event of btsound, btPause and btNew (called from their symbols'
  // onLoad in movie/library.cpp): installs their button handlers.
  void gameButtonLoad(ClipRef button);
  void emblemRelease();  // the emblem button opens the publisher's page

  // ---- Menu, speed selector, help (screens/menu.cpp) ------------------------
  void menuorOver();
  void go1(ClipRef digit);
  void go2(ClipRef digit);
  void rel(ClipRef digit);
  void showHelp();
  void returnHelp();

  // ---- Game over, name entry, top ten (screens/records.cpp) -----------------
  void noChoice();
  void showEnterName();
  void enterNameKeyUp(int press);
  void showTopTen();
  // The table as the host stores it, names and scores each joined by "|":
  // at start-up, and after a save that took in another program's records.
  void takeTopTen(const std::string& names, const std::string& scores);

  // ---- Title (screens/title.cpp) --------------------------------------------
  void titleTable();  // fills nk, kx, ky with the title's pieces
  void spl();
  void dropHeader();
  void wait();

  // ---- Promotion (screens/promo.cpp) ----------------------------------------
  void reclama();

  // ---- What may come next (screens/ahead.cpp) ------------------------------
  // The symbols of the screen shown now and of those it can lead to, with
  // the texts their fields will show where they are known.
  rt::Upcoming screensAhead() const;
  std::vector<std::string> symbolsAhead() const;
  void reclEvent();
  void pressFunc(int i);  // pressFunc0 to pressFunc3
  void playAgain();

  // ---- Sound (movie/sounds.cpp) ---------------------------------------------
  void playSound(rt::Sound& s);
  rt::Sound* soundByName(const std::string& name);

  // ---- The controller's slot ----------------------------------------------
  // Each step with the name its routine goes by and the routine, in the
  // order of Step (movie/Movie.cpp).
  struct StepEntry {
    Step step;
    const char* name;
    void (Movie::*routine)();
  };
  static const StepEntry& step(Step s);
  ClipRef gameact() const { return root().child("gameact"); }
  // Puts a step into gameact's per-frame slot.
  void setSlot(Step s);
  void clearSlot();
  // The step in the slot; none when it is empty (or holds no step).
  std::optional<Step> slot() const;

  // What must hold between any two frames: grids and stage agree, the pair is
  // inside its pits, counters in range. Empty when all is well (game/invariants.cpp).
  std::vector<std::string> checkInvariants() const;

  // Calls a routine by name, for the driver ("startGame", "newFigs", ...).
  bool callRoutine(const std::string& name, const std::string& arg);
  static bool hasRoutine(const std::string& name);

  // GetVariable / SetVariable on main-timeline variables (movie/vars.cpp),
  // also the routine properties "menuorOver.name", "rel.name", "wait.islight".
  // A name that cannot take the text (read only, a routine, a list entry out
  // of range) is left as it was: false, and `why` says why.
  bool getVariable(const std::string& name, std::string& out) const;
  bool setVariable(const std::string& name, const std::string& text, std::string* why = nullptr);

  // ---- Main-timeline variables ---------------------------------------------
  Num menust, gamest, gamestate, ispaused;
  Num kv, xx, yy;
  std::array<Num, 2> pitx, pity;
  Num depth0, depth1, depth2, depth3, depth4, depth5;
  std::array<Num, 2> dp;
  // pits[p][row][column]: the block clip in that cell, or nothing.
  std::array<std::array<std::array<ClipRef, kCols>, kRows>, kPitCount> pits;
  std::array<std::array<Num, kRows>, kPitCount> layers;
  std::array<Num, 2> numlayers;
  std::array<Num, 2> mffn, ffn, figsx, figsy, colors;
  std::array<Shape, 2> figs{};
  Num speed0, speed, pieces, lines, score, currscore;
  Value soundenabled;  // the host's text until start-up reads it as a number
  Num soundenabled0;
  Num controlenabled, timestep, nexttime;
  Num numact;
  std::vector<int> kx, ky, nk;
  std::vector<std::string> topnames;
  std::vector<Value> topscores;  // texts from the host; a new record holds a number
  Num dropind, lastind, stepind, ctremove, keyisdown;
  Num maxscore;
  Value maxname;
  Num scoreupdated;
  Value topnames1, topscores1;
  Num numfish;
  std::vector<std::string> links;
  std::array<ClipRef, 4> fish, pfish;
  std::array<Num, 4> ctfish, dxfish;
  // Routine properties.
  std::string menuorOverName;  // menuorOver.name
  std::string relName;         // rel.name
  Num waitIslight;             // wait.islight
  // Variables the scripts never name, set from outside.
  std::map<std::string, Value> otherVars;

  rt::Sound explodesnd, fallsnd, movelayersnd, cannonsnd, goversnd, bleenksnd, scoreupsnd, props070snd,
      av028snd, bleep3snd, hi001snd;

  double sound() const { return soundenabled.toNumber(); }
  double now() const { return player.getTimer(); }

 private:
  void defineLibrary();  // movie/library.cpp: blocks, digits, bolts, listeners, the game screen
  void definePanels();   // screens/panels.cpp: menu, help, game over, name entry, table, promotion
};

// The piece catalogue.
extern const std::array<Shape, 9> mf;                // f0 .. f8
extern const std::array<Shape, 9> ppf;               // pf0 .. pf8
extern const std::array<std::array<int, 4>, 9> mff;  // ff0 .. ff8 as shape numbers
int shapeNumber(const Shape& s);                     // position in mf, -1 if none

}  // namespace movie

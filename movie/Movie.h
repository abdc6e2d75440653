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

#include "assets/SoundId.h"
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

  // ---- Turn cycle (game/cycle.cpp) -------------------------------------------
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
  // The sounds go by their linkage names, as the scripts' variables do:
  // playSound(fallsnd).
  using enum assets::SoundId;
  void playSound(assets::SoundId s);
  rt::Sound& soundObject(assets::SoundId s) { return sounds[static_cast<size_t>(s)]; }
  // Binds the sound's object to the library sound of its name.
  void bindSound(assets::SoundId s);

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

  // Calls a routine by name, for the driver ("startGame", "newFigs", ...):
  // the steps by their names in the step table, and the other routines that
  // take no argument or one number (movie/Movie.cpp).
  bool callRoutine(const std::string& name, const std::string& arg);
  static bool hasRoutine(const std::string& name);
  static std::vector<std::string> routineNames();

  // GetVariable / SetVariable on main-timeline variables, also the routine
  // properties "menuorOver.name", "rel.name", "wait.islight". The table in
  // movie/vars.cpp is the one list of them; any other name the host or a
  // scenario sets is kept in otherVars. A name that cannot take the text
  // (read only, a routine, a list entry out of range) is left as it was:
  // false, and `why` says why.
  bool getVariable(const std::string& name, std::string& out) const;
  bool setVariable(const std::string& name, const std::string& text, std::string* why = nullptr);
  // Whether the name is one of that table's; what it lists, in name order.
  static bool hasVariable(const std::string& name);
  static std::vector<std::string> variableNames();

  // ---- Main-timeline variables ---------------------------------------------
  // All the game's state, grouped as the routines are, by the chapter that
  // owns it; others read it too. A Num or Value never assigned is unset:
  // 0 in arithmetic, nothing as text. Per-pit lists are [left pit, right pit].

  // -- Start-up (movie/startup.cpp)
  // The host's answer to "gettopten": the table's names and scores, each
  // joined by "|", read once into topnames and topscores.
  Value topnames1, topscores1;

  // -- Turn cycle (game/cycle.cpp)
  Num menust, gamest;  // the two values of gamestate: 1, the menu side; 2, a game
  Num gamestate;       // menust or gamest; unset while the title runs
  Num ispaused;        // 1 while a game is paused: the next spawn waits
  Num controlenabled;  // 1 from a spawn to the end of its landing window: keys steer
  Num nexttime;        // getTimer ms at which the step in the slot acts; 0: the next frame

  // -- Pits and pieces (game/pits.cpp)
  Num kv;                   // a cell's side, 23 px
  Num xx, yy;               // columns (12) and rows (24) of a pit
  std::array<Num, 2> pitx;  // x of each pit's column 0, px
  std::array<Num, 2> pity;  // y of each pit's row 0, px
  // The depth plan of every clip attached at run time: depth0 the pit cells'
  // first (the title's blocks before the first game), depth1 the end of the
  // cells, depth2 the number displays, depth3 the bolts and the menu-type
  // panels, depth4 the table and the help, depth5 the controller and the key
  // listeners.
  Num depth0, depth1, depth2, depth3, depth4, depth5;
  std::array<Num, 2> dp;  // depth of each pit's cell (0, 0); cell (x, y) at dp + 12y + x
  // pits[p][row][column]: the block clip in that cell, or nothing. The
  // falling pieces' blocks stand there like landed ones.
  std::array<std::array<std::array<ClipRef, kCols>, kRows>, kPitCount> pits;
  // The falling piece of each pit.
  std::array<Num, 2> mffn;      // kind, 0-8: its rotation cycle in mff
  std::array<Num, 2> ffn;       // step in that cycle, 0-3
  std::array<Shape, 2> figs{};  // shape now: mf[mff[mffn][ffn]]
  std::array<Num, 2> figsx;     // pit column of the shape box's left column; -1 when that is empty
  std::array<Num, 2> figsy;     // pit row of the shape box's top row
  std::array<Num, 2> colors;    // colour of its blocks, the kind's

  // -- Falling, dropping, landing (game/fall.cpp)
  // Actions left to the pair once it rests: 3 at a spawn; the landing and
  // each move in the window spend one, and the last opens no window.
  Num numact;

  // -- Line clearing (game/clear.cpp)
  std::array<std::array<Num, kRows>, kPitCount> layers;  // 1 for each full row, as isLayer found it
  std::array<Num, 2> numlayers;                          // full rows of each pit, 0-3
  Num scoreupdated;  // 1 once this clearing has started the score-up animation

  // -- Score and counters (game/score.cpp)
  Num speed0;     // the speed the game in progress started at; a restart takes it again
  Num speed;      // 0-9: the speed now, or the one chosen on a menu-type panel
  Num timestep;   // ms between gravity steps: 2000 - 200 x speed
  Num pieces;     // pieces spawned this game, two a pair, the last pair included
  Num lines;      // rows cleared this game, both pits
  Num score;      // this game's score
  Num currscore;  // what the falling pair is still worth

  // -- Keys and buttons (screens/keys.cpp)
  Num keyisdown;  // 1 after a key release or mouse press: the title skips to the menu

  // -- Menu, speed selector, help (screens/menu.cpp): the routines' properties
  std::string menuorOverName;  // menuorOver.name: the panel it shows, "menu" or "gover"
  std::string relName;         // rel.name: the panel whose speed digits are live

  // -- Game over, name entry, top ten (screens/records.cpp)
  std::vector<std::string> topnames;  // the table's ten names, best first
  std::vector<Value> topscores;       // their scores: texts from the host; a new record holds a number
  Num maxscore;                       // the best score of the run: what competes for the table
  Value maxname;                      // the name typed for that record

  // -- Title (screens/title.cpp)
  // One entry a piece of the word, left to right (titleTable): nk its kind,
  // kx and ky the title cell of its shape box's top-left corner.
  std::vector<int> kx, ky, nk;
  Num lastind;      // the piece falling now; they fall from the last to the first
  Num dropind;      // frames the falling piece still moves after this one
  Num stepind;      // px a falling piece moves a frame
  Num ctremove;     // blocks not yet burst; each block's last frame takes one off
  Num waitIslight;  // wait.islight: the lightning has struck

  // -- Promotion (screens/promo.cpp)
  Num numfish;  // 4
  // The products' pages, for the tiles top right, bottom right, bottom left, top left.
  std::vector<std::string> links;
  std::array<ClipRef, 4> fish;   // the fish
  std::array<ClipRef, 4> pfish;  // their tails
  std::array<Num, 4> ctfish;     // frames since a tail last beat, 0-5
  std::array<Num, 4> dxfish;     // px a fish swims a frame: +2 right, -2 left

  // -- Sound (movie/sounds.cpp)
  Value soundenabled;  // 1 sound on, 0 off; the host's text until start-up reads it as a number
  Num soundenabled0;   // the setting at start-up: the host saves a change at close
  // The sound objects explodesnd ... hi001snd, one a library sound, by SoundId.
  std::array<rt::Sound, assets::kSoundCount> sounds;

  // -- Set from outside
  // Variables the scripts never name, as the host or a scenario sets them.
  std::map<std::string, Value> otherVars;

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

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

// The routines the controller's slot holds, one at a time, as its steps in
// the order of movie/RoutineList.h. The state of a turn is the step in the
// slot.
enum class Step {
#define MOVIE_STEP(S, routine) S,
#include "movie/RoutineList.h"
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

  // The routines, chapter by chapter, each with the file it is defined in
  // (movie/RoutineList.h).
#define MOVIE_STEP(S, routine) void routine();
#define MOVIE_CALL(result, routine) result routine();
#define MOVIE_CALL_ARG(routine, type, arg) void routine(type arg = 0);
#define MOVIE_CALL_EACH(routine, count) void routine(int i);
#define MOVIE_ROUTINE(result, routine, params) result routine params;
#include "movie/RoutineList.h"

  // ---- What may come next (screens/ahead.cpp) ------------------------------
  // The symbols of the screen shown now and of those it can lead to, with
  // the texts their fields will show where they are known.
  rt::Upcoming screensAhead() const;
  std::vector<std::string> symbolsAhead() const;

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
  // properties "menuorOver.name", "rel.name", "wait.islight". The list in
  // movie/VariableList.h is the one list of them; any other name the host or a
  // scenario sets is kept in otherVars. A name that cannot take the text
  // (read only, a routine, a list entry out of range) is left as it was:
  // false, and `why` says why.
  bool getVariable(const std::string& name, std::string& out) const;
  bool setVariable(const std::string& name, const std::string& text, std::string* why = nullptr);
  // Whether the name is one of that table's; what it lists, in name order.
  static bool hasVariable(const std::string& name);
  static std::vector<std::string> variableNames();

  // ---- Main-timeline variables ---------------------------------------------
  // All the game's state, chapter by chapter, with what each holds
  // (movie/VariableList.h). A piece's number in each pit is a PerPit, a
  // name that keeps the template's brackets out of the row macro.
  using PerPit = std::array<Num, kPitCount>;
#define MOVIE_NUM(member) Num member;
#define MOVIE_NUM_AS(member, name) Num member;
#define MOVIE_VALUE(member) Value member;
#define MOVIE_TEXT_AS(member, name) std::string member;
#define MOVIE_PIECE(member, least, most) PerPit member;
#define MOVIE_LIST(member, ...) __VA_ARGS__ member{};
#define MOVIE_STATE(member, ...) __VA_ARGS__ member{};
#include "movie/VariableList.h"

  // -- Sound (movie/sounds.cpp)
  // The sound objects explodesnd ... hi001snd, one a library sound, by SoundId.
  std::array<rt::Sound, assets::kSoundCount> sounds;

  // -- Set from outside
  // Variables the scripts never name, as the host or a scenario sets them.
  std::map<std::string, Value> otherVars;

  double sound() const { return soundenabled.toNumber(); }
  double now() const { return player.getTimer(); }

 private:
  void defineLibrary();  // movie/library.cpp: blocks, digits, bolts, listeners, the game screen
  void defineAnimations();
  void defineListeners();
  void defineGameScreen();
  void defineMainTimeline();
  void definePanels();  // screens/panels.cpp: menu, help, game over, name entry, table, promotion
};

// The piece catalogue.
extern const std::array<Shape, 9> mf;                // f0 .. f8
extern const std::array<Shape, 9> ppf;               // pf0 .. pf8
extern const std::array<std::array<int, 4>, 9> mff;  // ff0 .. ff8 as shape numbers
int shapeNumber(const Shape& s);                     // position in mf, -1 if none

}  // namespace movie

// The movie's names as a scenario reaches them: every variable of the movie's
// table is read and set through the driver's `get` and `set`, each through a
// member of its own; what the table keeps read-only is refused; no routine
// name is also a variable; each sound object plays the recording of its name.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Sounds.h"
#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "movie/Movie.h"

namespace {

using movie::Movie;

// What `set` refuses, as docs/driver.md tells scenario writers: the lists the
// game derives or keeps for itself.
const std::set<std::string> kReadOnly = {"pitx",      "pity",  "dp",     "figs",  "layers",
                                         "numlayers", "kx",    "ky",     "nk",    "topnames",
                                         "topscores", "links", "ctfish", "dxfish"};

// The piece lists take one whole number a pit within their ranges, and keep
// both pieces inside their pits; each text differs from every other.
const std::pair<const char*, const char*> kPieceTexts[] = {
    {"mffn", "0,8"}, {"ffn", "1,2"}, {"figsx", "4,5"}, {"figsy", "6,7"}, {"colors", "3,4"}};

std::string pieceText(const std::string& name) {
  for (const auto& [n, text] : kPieceTexts)
    if (name == n) return text;
  return {};
}

// A driver session on the title, where nothing has set the pieces yet.
struct Title {
  std::ostringstream out, err;
  driver::Session s{out, err};
  Title() {
    EXPECT_TRUE(s.feed("start"));
    EXPECT_TRUE(s.feed("frame 5"));
  }
  // The variable as the movie holds it, also after a refused line.
  std::string value(const std::string& name) {
    std::string v;
    host::Inside(*s.program()).movie.getVariable(name, v);
    return v;
  }
  // What the line printed; for a refused line "refused: " and the message.
  std::string run(const std::string& line) {
    out.str("");
    if (s.feed(line)) return out.str();
    const std::string text = out.str();  // error: N: MESSAGE
    const size_t at = text.find(": ", 6);
    return "refused: " + (at == std::string::npos ? text : text.substr(at + 2));
  }
};

// A variable that `set` writes into another's member, or that `get` reads
// from another's, or that `set` cannot reach, shows here: every one is set
// to a text of its own, and only then are they all read back.
TEST(MovieVariables, EachReadsBackWhatWasSetAndTheReadOnlyListsAreRefused) {
  const std::vector<std::string> names = Movie::variableNames();
  ASSERT_FALSE(names.empty());
  std::vector<std::string> texts;  // what each is set to; none for the read-only
  int n = 0;
  for (const std::string& name : names)
    texts.push_back(kReadOnly.contains(name)   ? ""
                    : !pieceText(name).empty() ? pieceText(name)
                                               : std::to_string(1000 + n++));
  Title t;
  std::vector<std::string> got, want;
  for (size_t i = 0; i < names.size(); ++i) {
    if (texts[i].empty()) continue;
    got.push_back(names[i] + ": " + t.run("set " + names[i] + " " + texts[i]));
    want.push_back(names[i] + ": ");
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (!texts[i].empty()) {
      got.push_back(t.run("get " + names[i]));
      want.push_back(names[i] + "=" + texts[i] + "\n");
    }
  // A refused line ends the session: each in a session of its own, where it
  // leaves the variable as it was.
  for (const std::string& name : kReadOnly) {
    Title r;
    const std::string before = r.value(name);
    got.push_back(r.run("set " + name + " 1") + name + "=" + r.value(name));
    want.push_back("refused: " + name + " is read-only\n" + name + "=" + before);
  }
  EXPECT_EQ(got, want);
  for (const std::string& name : kReadOnly) EXPECT_TRUE(Movie::hasVariable(name)) << name;
}

// From the members to the names: each member of the movie's list, written
// straight into the movie, is what `get` reads under that row's name. A row
// bound to another member, a name given twice or a member left without its
// name shows here; the list's read-only rows are those `set` refuses, and
// the scripts' own state has no name at all.
TEST(MovieVariables, EachMemberOfTheListIsReadUnderItsName) {
  Title t;
  Movie& m = host::Inside(*t.s.program()).movie;
  std::vector<std::string> got, want;
  std::set<std::string> readOnly, unnamed;
  size_t rows = 0;
  int n = 1000;
  auto expect = [&](const std::string& name, const std::string& text) {
    want.push_back(name + "=" + text + "\n");
    got.push_back("get " + name);
    ++rows;
  };
#define MOVIE_NUM(member) \
  m.member = n;           \
  expect(#member, std::to_string(n++));
#define MOVIE_NUM_AS(member, name) \
  m.member = n;                    \
  expect(name, std::to_string(n++));
#define MOVIE_VALUE(member)                      \
  m.member = rt::Value("v" + std::to_string(n)); \
  expect(#member, "v" + std::to_string(n++));
#define MOVIE_TEXT_AS(member, name)   \
  m.member = "t" + std::to_string(n); \
  expect(name, "t" + std::to_string(n++));
#define MOVIE_PIECE(member, least, most)                            \
  m.member = {rt::Num(n), rt::Num(n + 1)};                          \
  expect(#member, std::to_string(n) + "," + std::to_string(n + 1)); \
  n += 2;
#define MOVIE_LIST(member, ...) readOnly.insert(#member);
#define MOVIE_STATE(member, ...) unnamed.insert(#member);
#include "movie/VariableList.h"
  for (std::string& line : got) line = t.run(line);
  EXPECT_EQ(got, want);
  EXPECT_EQ(readOnly, kReadOnly) << "the read-only lists as docs/driver.md names them";
  EXPECT_EQ(Movie::variableNames().size(), rows + readOnly.size());
  for (const std::string& name : unnamed) EXPECT_FALSE(Movie::hasVariable(name)) << name;
  EXPECT_FALSE(unnamed.empty());
}

TEST(MovieVariables, TheHostsVariablesAndTheRoutinesPropertiesAreInTheTable) {
  // The names the host sets and reads (the command channel), and the three
  // dotted names `get` must not take for paths.
  for (const char* name : {"topnames1", "topscores1", "soundenabled", "soundenabled0", "gamestate",
                           "ispaused", "menuorOver.name", "rel.name", "wait.islight"})
    EXPECT_TRUE(Movie::hasVariable(name)) << name;
  for (const char* name : {"", "probe", "gameact.onEnterFrame", "menu.x"})
    EXPECT_FALSE(Movie::hasVariable(name)) << name;
}

// A routine's name taken for a variable would let `set` shadow the routine;
// every routine `call` knows is refused by `set` instead.
TEST(MovieRoutines, NoRoutineIsAlsoAVariableAndSetRefusesEach) {
  const std::vector<std::string> routines = Movie::routineNames();
  ASSERT_FALSE(routines.empty());
  std::vector<std::string> got, want;
  for (const std::string& name : routines) {
    Title t;  // a refused line ends the session
    got.push_back(name + (Movie::hasVariable(name) ? " is a variable too" : "") +
                  (Movie::hasRoutine(name) ? "" : " unknown to call") + ": " + t.run("set " + name + " 1"));
    want.push_back(name + ": refused: " + name + " is a routine\n");
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(std::set<std::string>(routines.begin(), routines.end()).size(), routines.size())
      << "a name twice";
}

// Every row of the routine list that a scenario may call is called by its
// name, and only those: a routine the game calls with clips or several
// arguments stays out of `call`'s reach.
TEST(MovieRoutines, TheCallableRowsOfTheListAreTheNamesCallKnows) {
  std::vector<std::string> callable;
  std::set<std::string> gameOnly;
#define MOVIE_STEP(S, routine) callable.push_back(#routine);
#define MOVIE_CALL(result, routine) callable.push_back(#routine);
#define MOVIE_CALL_ARG(routine, type, arg) callable.push_back(#routine);
#define MOVIE_CALL_EACH(routine, count) \
  for (int i = 0; i < (count); ++i) callable.push_back(#routine + std::to_string(i));
#define MOVIE_ROUTINE(result, routine, params) gameOnly.insert(#routine);
#include "movie/RoutineList.h"
  const std::vector<std::string> names = Movie::routineNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            std::set<std::string>(callable.begin(), callable.end()));
  for (const std::string& name : gameOnly) EXPECT_FALSE(Movie::hasRoutine(name)) << name;
  for (const char* name : {"pressFunc", "pressFunc4", "newfigs", ""})
    EXPECT_FALSE(Movie::hasRoutine(name)) << name;
}

// The sound objects stand in the catalogue's order: each, started through
// the gate with the sound on, is heard by its own name (the driver prints
// what starts). The menu's two pieces of music are bound only as the menu
// starts them.
TEST(MovieSounds, EachObjectPlaysTheRecordingOfItsName) {
  Title t;
  Movie& m = host::Inside(*t.s.program()).movie;
  ASSERT_EQ(t.value("soundenabled"), "1");
  auto played = [&](assets::SoundId id) {
    t.out.str("");
    m.playSound(id);
    return t.out.str();
  };
  std::vector<std::string> got, want;
  for (const assets::SoundInfo& s : assets::kSoundCatalogue) {
    const std::string name = s.linkage;
    const bool boundLater = s.id == Movie::props070snd || s.id == Movie::av028snd;
    got.push_back(name + ": " + played(s.id));
    want.push_back(name + ": " + (boundLater ? "" : "> sound " + name + "\n"));
    m.bindSound(s.id);
    got.push_back(name + " bound: " + played(s.id));
    want.push_back(name + " bound: > sound " + name + "\n");
  }
  EXPECT_EQ(got, want);
}

}  // namespace

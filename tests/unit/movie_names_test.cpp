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

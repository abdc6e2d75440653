// The player's own keys: lines of the [keys] section taken or refused with a
// line on standard error, keys turned into the game's keys where SDL's become
// the movie's, and the help page's words for the keys in force.

#include "platform/sdl/KeyMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/HeadlessProgram.h"
#include "platform/sdl/Input.h"

namespace {

using platform::sdl::KeyMap;

// What fromLines wrote on its error stream.
struct Complaints {
  std::FILE* f = std::tmpfile();
  ~Complaints() { std::fclose(f); }
  std::string text() {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
    return s;
  }
};

int vkOf(const KeyMap& m, SDL_Keycode sym, Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  // Without a display SDL has no layout: a key without a character is its place.
  e.key.keysym.scancode =
      sym & SDLK_SCANCODE_MASK ? SDL_Scancode(sym & ~SDLK_SCANCODE_MASK) : SDL_GetScancodeFromKey(sym);
  platform::Message msg;
  return platform::sdl::toMessage(e, msg, &m) ? int(msg.wParam) : 0;
}

TEST(KeyMap, LinesTakenAndLinesRefused) {
  struct Case {
    std::vector<KeyMap::Line> lines;
    std::vector<std::pair<SDL_Keycode, int>> keys;  // a key and the game's code it gives
    std::string complaint;                          // a part of the line on stderr, "" for none
  };
  const Case cases[] = {
      // Nothing mapped: every key is itself.
      {{}, {{SDLK_UP, 38}, {SDLK_w, 'W'}, {SDLK_SPACE, 32}}, ""},
      // A key for a game key; the game key's own key still works.
      {{{"Up", {"W"}}}, {{SDLK_w, 38}, {SDLK_UP, 38}}, ""},
      // Several keys on one line, names in any case.
      {{{"left", {"a", "Keypad 4"}}}, {{SDLK_a, 37}, {SDLK_KP_4, 37}, {SDLK_LEFT, 37}}, ""},
      // A game key's own key given to another: it acts as that one only.
      {{{"Space", {"Up"}}}, {{SDLK_UP, 32}, {SDLK_SPACE, 32}}, ""},
      {{{"Return", {"Right Ctrl"}}, {"Escape", {"Backspace"}}}, {{SDLK_RCTRL, 13}, {SDLK_BACKSPACE, 27}}, ""},
      // A key mapped twice: the later line is reported and left out whole.
      {{{"Up", {"W"}}, {"Left", {"A", "W"}}}, {{SDLK_w, 38}, {SDLK_a, 'A'}}, "W is mapped twice"},
      {{{"Down", {"S", "S"}}}, {{SDLK_s, 'S'}}, "S is mapped twice"},
      // Names that are no key, on either side, or nothing at all.
      {{{"Jump", {"W"}}}, {{SDLK_w, 'W'}}, "\"Jump\" is no key"},
      {{{"Left", {"A", "Nosuchkey"}}}, {{SDLK_a, 'A'}}, "\"Nosuchkey\" is no key"},
      {{{"Left", {}}}, {{SDLK_LEFT, 37}}, "no key given"},
      // A key of the layout's shifted level has no code of the game's: it could never be pressed.
      {{{"Up", {"!"}}}, {{SDLK_UP, 38}}, "\"!\" is no key"},
      // A key the game does nothing with is no game key.
      {{{"Q", {"W"}}}, {{SDLK_w, 'W'}}, "the game has no use for Q"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [game, keys] : c.lines) {
      trace += game + "=";
      for (const std::string& k : keys) trace += k + ";";
      trace += " ";
    }
    SCOPED_TRACE(trace);
    Complaints err;
    KeyMap m = KeyMap::fromLines(c.lines, err.f);
    for (const auto& [sym, vk] : c.keys) EXPECT_EQ(vkOf(m, sym), vk) << SDL_GetKeyName(sym);
    const std::string said = err.text();
    if (c.complaint.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.complaint), std::string::npos) << said;
      EXPECT_NE(said.find("ignored"), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line for the one bad line";
    }
  }
}

// The keys that act on their release (P, S, Y, N, H, F1, Esc) act only if
// the release is mapped as the press is.
TEST(KeyMap, ThePressAndTheReleaseOfAMappedKeyAreBothTheGameKey) {
  const std::pair<const char*, SDL_Keycode> cases[] = {
      {"P", SDLK_PAUSE}, {"S", SDLK_F2},     {"Y", SDLK_z},    {"N", SDLK_m},          {"H", SDLK_F3},
      {"F1", SDLK_F4},   {"Escape", SDLK_q}, {"Left", SDLK_a}, {"Return", SDLK_RCTRL},
  };
  for (const auto& [game, key] : cases) {
    SCOPED_TRACE(game);
    Complaints err;
    KeyMap m = KeyMap::fromLines({{game, {SDL_GetKeyName(key)}}}, err.f);
    EXPECT_EQ(err.text(), "");
    const int want = vkOf(KeyMap{}, SDL_GetKeyFromName(game));
    ASSERT_NE(want, 0);
    EXPECT_EQ(vkOf(m, key, SDL_KEYDOWN), want);
    EXPECT_EQ(vkOf(m, key, SDL_KEYUP), want);
    // The game key's own key is still itself both ways.
    EXPECT_EQ(vkOf(m, SDL_GetKeyFromName(game), SDL_KEYUP), want);
  }
}

// Names come from the player's file, and SDL names a key of one character by
// that character: every complaint shows them as text, whichever it is.
TEST(KeyMap, ComplaintsShowNamesAsText) {
  struct Case {
    KeyMap::Line line;
    const char* said;
  };
  const Case cases[] = {
      {{"Up", {"\x1b[31mRED"}}, "bipit: [keys] Up: \"\\u001B[31mRED\" is no key; the line is ignored.\n"},
      {{"\x1b]0;x\x07", {"W"}},
       "bipit: [keys] \\u001B]0;x\\u0007: \"\\u001B]0;x\\u0007\" is no key; the line is ignored.\n"},
      // One control character is a key to SDL, and its name is the character.
      {{"\x07", {"W"}}, "bipit: [keys] \\u0007: the game has no use for \\u0007; the line is ignored.\n"},
      {{"\xc2\x9b", {"W"}}, "bipit: [keys] \\u009B: the game has no use for \\u009B; the line is ignored.\n"},
      {{"\x1b[2J", {}}, "bipit: [keys] \\u001B[2J: \"\\u001B[2J\" is no key; the line is ignored.\n"},
      {{"Left", {"A", "\x9b"}}, "bipit: [keys] Left: \"\\x9B\" is no key; the line is ignored.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Complaints err;
    KeyMap::fromLines({c.line}, err.f);
    EXPECT_EQ(err.text(), c.said);
  }
}

TEST(KeyMap, TheHelpPageNamesTheKeysInForce) {
  Complaints err;
  struct Case {
    std::vector<KeyMap::Line> lines;
    std::initializer_list<int> gameVks;
    std::string words;
  };
  const Case cases[] = {
      {{}, {37}, "Left arrow"},
      {{}, {40, 32}, "Down arrow or space"},
      {{{"Left", {"A"}}}, {37}, "Left arrow or A"},
      {{{"Up", {"Keypad 8", "W"}}}, {38}, "Up arrow or W or Keypad 8"},
      // The Up arrow given to Space turns no more, and drops.
      {{{"Space", {"Up"}}}, {38}, ""},
      {{{"Space", {"Up"}}}, {40, 32}, "Down arrow or space or Up arrow"},
      // A game key's own key, named by SDL, given to another.
      {{{"Left", {"Return"}}}, {37}, "Left arrow or Return"},
      {{{"Up", {"Escape", "F1"}}}, {38}, "Up arrow or Escape or F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(KeyMap::fromLines(c.lines, err.f).keysFor(c.gameVks), c.words);
  }
}

TEST(HelpPage, ShowsTheKeysItIsGiven) {
  driver::HeadlessProgram run;
  run.movie().controlKeys = {"A", "D", "W", "S or space"};
  run.frames(30);
  run.key(32);
  for (int i = 0; i < 300 && !run.player().root().child("menu"); ++i) run.frame();
  run.key('H');
  run.frame();
  rt::ClipRef help = run.player().root().child("help");
  ASSERT_TRUE(help);
  const std::string text = help.var("text").toText();
  EXPECT_NE(text.find("Control keys:\nA - move pieces to left. D - move pieces to right.\n"
                      "W - rotate pieces. S or space - drop pieces."),
            std::string::npos)
      << text;
}

}  // namespace

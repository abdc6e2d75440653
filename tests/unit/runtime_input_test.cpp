// Buttons, keys, text fields and sounds of the player.

#include <gtest/gtest.h>

#include "Recordings.h"
#include "RuntimeFixture.h"

namespace {

using rt::ClipRef;
using rt::Event;
using testing_rt::RuntimeTest;

// Two buttons stand side by side, a over x 0 to 20 and b over x 100 to 120, both 10 high. Their
// handlers append "name.label" to one shared log, so a test drives the pointer and then compares
// the whole log, which checks the order of the events as well as their presence.
class ButtonTest : public RuntimeTest {
 protected:
  void SetUp() override {
    rt::Symbol& s = lib.define("button");
    s.frames.resize(2);
    // The area is in the clip's own coordinates, so moveTo shifts it: (105, 5) on the stage is (5,
    // 5) inside b, while (50, 5) lies between the two buttons.
    s.hit = {rt::HitArea::Rect, 0, 0, 20, 10};
    rt::Symbol& panel = lib.define("panel");
    panel.frames.resize(1);
    player.start();
    player.tick();
    a = makeButton("a", 1, 0, 0);
    b = makeButton("b", 2, 100, 0);
  }
  ClipRef makeButton(const std::string& name, int depth, double x, double y) {
    ClipRef c = player.root().attachMovie("button", name, depth);
    c.moveTo(x, y);
    // The handler keeps its own copy of the label, because it runs long after this loop has ended.
    // The clip's name comes from self when the event arrives.
    for (auto [e, label] : {std::pair{Event::RollOver, "over"},
                            {Event::RollOut, "out"},
                            {Event::Press, "press"},
                            {Event::Release, "release"},
                            {Event::ReleaseOutside, "outside"},
                            {Event::DragOver, "dragover"},
                            {Event::DragOut, "dragout"}})
      c.on(e, {"", [this, l = std::string(label)](ClipRef self) { log.push_back(self.name() + "." + l); }});
    return c;
  }
  ClipRef a, b;
};

// The expected list is the complete log of the steps, so a surplus event fails a case just as a
// missing one does.
struct PointerCase {
  const char* what;
  std::vector<std::string> steps;  // "m X Y", "d X Y", "u X Y"
  std::vector<std::string> expected;
};

TEST_F(ButtonTest, PointerSequencesGiveTheButtonEvents) {
  const PointerCase cases[] = {
      {"click", {"m 5 5", "d 5 5", "u 5 5"}, {"a.over", "a.press", "a.release"}},
      {"press, leave, release outside",
       {"m 5 5", "d 5 5", "m 50 5", "u 50 5"},
       {"a.over", "a.press", "a.dragout", "a.outside"}},
      {"press, leave, come back, release",
       {"m 5 5", "d 5 5", "m 50 5", "m 6 6", "u 6 6"},
       {"a.over", "a.press", "a.dragout", "a.dragover", "a.release"}},
      {"press on one, release on another",
       {"m 5 5", "d 5 5", "m 105 5", "u 105 5"},
       {"a.over", "a.press", "a.dragout", "a.outside", "b.over"}},
      {"press on nothing, release on a button", {"m 50 50", "d 50 50", "m 5 5", "u 5 5"}, {"a.over"}},
      {"move across both", {"m 5 5", "m 105 5", "m 300 300"}, {"a.over", "a.out", "b.over", "b.out"}},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one player. The first ends with the pointer still on a, so this move takes
    // it off and the clear drops the roll-out that causes; without it the second case would get no
    // "a.over" from its move to (5, 5).
    player.mouseMove(-100, -100);
    log.clear();
    for (const std::string& step : c.steps) {
      char kind;
      double x, y;
      // A step that does not parse ends the test here, before kind, x and y are read without a
      // value.
      ASSERT_EQ(std::sscanf(step.c_str(), "%c %lf %lf", &kind, &x, &y), 3);
      if (kind == 'm') player.mouseMove(x, y);
      if (kind == 'd') player.mouseDown(x, y);
      if (kind == 'u') player.mouseUp(x, y);
    }
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(ButtonTest, TopmostButtonTakesThePressAndHiddenParentsTakeNone) {
  // This one covers a exactly but at depth 5 against 1, so a must log nothing although the pointer
  // is inside it too.
  ClipRef top = makeButton("top", 5, 0, 0);
  player.mouseMove(5, 5);
  player.mouseDown(5, 5);
  player.mouseUp(5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"top.over", "top.press", "top.release"}));

  // Cleared before the removal, so that anything the leaving button still heard would show up in
  // the empty log expected below.
  log.clear();
  top.remove();
  ClipRef panel = player.root().attachMovie("panel", "p", 6);
  panel.moveTo(200, 200);
  ClipRef inner = panel.attachMovie("button", "inner", 1);
  // Only the release is logged here, as this button is not built by makeButton. It is itself
  // visible throughout: what keeps the press from it is its parent's state alone.
  inner.on(Event::Release, {"", [this](ClipRef) { log.push_back("inner.release"); }});
  panel.setVisible(false);
  player.mouseMove(205, 205);
  player.mouseDown(205, 205);
  player.mouseUp(205, 205);
  EXPECT_EQ(log, std::vector<std::string>{})
      << "a hidden panel takes no press, and the button that left the stage hears nothing";
  log.clear();
  panel.setVisible(true);
  player.mouseDown(205, 205);
  player.mouseUp(205, 205);
  EXPECT_EQ(log, (std::vector<std::string>{"inner.release"}));
}

TEST_F(ButtonTest, HandPointerOnlyOverButtonsThatWantIt) {
  player.mouseMove(5, 5);
  EXPECT_EQ(dev.pointer.cursor, platform::Cursor::Hand);
  player.mouseMove(300, 300);
  EXPECT_EQ(dev.pointer.cursor, platform::Cursor::Arrow);
  // Changed while the pointer is away at (300, 300), so the next move enters the button afresh and
  // has to leave the arrow as it is.
  a.setUseHandCursor(false);
  player.mouseMove(5, 5);
  EXPECT_EQ(dev.pointer.cursor, platform::Cursor::Arrow);
}

TEST_F(ButtonTest, MouseDownReachesEveryListenerWhereverThePress) {
  int presses = 0;
  // The hook's symbol has no hit area set and the first press lands on no button, the second on a.
  // Both must count, giving 2.
  player.root().attachMovie("panel", "hook", 9).on(Event::MouseDown, {"", [&](ClipRef) { ++presses; }});
  player.mouseDown(400, 400);
  player.mouseUp(400, 400);
  player.mouseDown(5, 5);
  EXPECT_EQ(presses, 2);
}

// A button character's frames are its looks: it never plays through them,
// so an idle stage with one on it stays unchanged from frame to frame.
TEST_F(ButtonTest, ButtonCharacterKeepsItsLookBetweenFrames) {
  rt::Symbol& emblem = lib.define("emblem");
  // With three frames, a clip that played would have moved its frame or raised the change count
  // within the five ticks below.
  emblem.frames.resize(3);
  emblem.button = true;
  emblem.hit = {rt::HitArea::Rect, 0, 0, 20, 10};
  ClipRef e = player.root().attachMovie("emblem", "e", 5);
  e.moveTo(300, 0);
  a.stop();  // the fixture's clips play; only the emblem is looked at
  b.stop();
  uint64_t before = player.changes();
  for (int i = 0; i < 5; ++i) player.tick();
  EXPECT_EQ(e.currentframe(), 1);
  EXPECT_EQ(player.changes(), before);
  // (305, 5) is inside the emblem, and its look for a pointer over it is frame 2; frames count
  // from 1.
  player.mouseMove(305, 5);
  player.tick();
  EXPECT_EQ(e.currentframe(), 2);
}

// One input field, bound to the variable t and limited to 5, starts empty and focused. The tests
// type through the player and read the result back from the variable.
class KeyTextTest : public RuntimeTest {
 protected:
  void SetUp() override {
    rt::Symbol& s = lib.define("field");
    s.frames.resize(1);
    s.fields.push_back({.var = "t", .input = true, .maxChars = 5});
    player.start();
    player.tick();
    f = player.root().attachMovie("field", "f", 1);
    f.setVar("t", "");
    player.setFocus(f, "t");
  }
  std::string text() { return f.var("t").toText(); }
  ClipRef f;
};

// "ab" and the emoji take 2 + 2 of the 5 units, so of "cd" the c is kept and the d dropped: input
// that is too long is cut, not refused whole.
TEST_F(KeyTextTest, TypedTextStopsAtTheLimitCountedInUtf16Units) {
  player.textInput("ab");
  player.textInput("\xF0\x9F\x98\x80");  // one emoji: two code units
  player.textInput("cd");                // only one fits
  EXPECT_EQ(text(),
            "ab\xF0\x9F\x98\x80"
            "c");
}

// The literals are split after an escape because a hex escape takes in every hex digit that
// follows: "\x85b" would be read as one escape, not as a byte and the letter b.
TEST_F(KeyTextTest, ControlCharactersAndSeparatorsAreNoText) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"a\tb\x7F\n", "ab"},  // C0 and DEL
      {"a\xC2\x85"
       "b\xC2\x9B"
       "c\xC2\x80",
       "abc"},  // C1: NEL, CSI, the first
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "ab"},  // line and paragraph separators
      // Just outside those ranges stays: no-break space, a combining mark,
      // Hebrew, and the mark before the separators.
      {"\xC2\xA0\xCC\x81", "\xC2\xA0\xCC\x81"},
      {"\xD7\xA9\xE2\x80\xA7", "\xD7\xA9\xE2\x80\xA7"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or the text kept from earlier ones would use up the limit of 5.
    f.setVar("t", "");
    player.setFocus(f, "t");
    player.textInput(c.typed);
    EXPECT_EQ(text(), c.kept) << c.typed;
  }
}

TEST_F(KeyTextTest, EditingKeysMoveTheCaretByCharacters) {
  // Six bytes but five units, so it just fits the limit.
  player.textInput("h\xC3\xA9llo");  // héllo
  player.keyDown(36);                // Home
  player.keyDown(39);                // Right, past h
  player.keyDown(46);                // Delete the é
  EXPECT_EQ(text(), "hllo");
  player.keyDown(35);  // End
  player.keyDown(8);   // Backspace
  player.textInput("\xC3\xB6");
  EXPECT_EQ(text(), "hll\xC3\xB6");
  // From the end of "hllö" the two steps pass the ö, which is two bytes, and one l, so the dash
  // lands after "hl".
  player.keyDown(37);  // Left
  player.keyDown(37);
  player.textInput("-");
  EXPECT_EQ(text(), "hl-l\xC3\xB6");
}

TEST_F(KeyTextTest, KeyListenersHearEveryKeyEvenWithAFocusedField) {
  std::vector<int> heard;
  rt::Symbol& s = lib.define("listener");
  s.frames.resize(1);
  ClipRef l = player.root().attachMovie("listener", "l", 2);
  // The code is read inside the handler, so the player must have set it before it calls the
  // listeners. The 13 is heard although no key down came before it.
  l.on(Event::KeyUp, {"", [&](ClipRef) { heard.push_back(player.keyCode()); }});
  player.keyDown(83);
  player.keyUp(83);
  player.keyUp(13);
  EXPECT_EQ(heard, (std::vector<int>{83, 13}));
}

TEST_F(KeyTextTest, RemovingTheFocusedFieldDropsTheFocus) {
  f.remove();
  player.textInput("x");  // nowhere to go; must not touch freed memory
  EXPECT_FALSE(player.focus().clip);
}

TEST_F(RuntimeTest, SoundCompletionReachesItsObjectUntilSoundsAreStopped) {
  rt::Sound music(player);
  music.attachSound(soundtest::recording("hi001snd"));
  int completions = 0;
  music.onSoundComplete = [&] { ++completions; };
  music.start();
  ASSERT_EQ(dev.played(), (std::vector<std::string>{"hi001snd"}));
  // The device reports ended channels by number: 1 is the first start, 2 the one after it. The
  // player learns of them when it polls.
  dev.ended = {1};
  player.pollSounds();
  EXPECT_EQ(completions, 1);
  music.start();
  player.stopAllSounds();
  dev.ended = {2};  // a device that reports the stopped channel anyway
  player.pollSounds();
  EXPECT_EQ(completions, 1);
}

// The prefix counts in either case of its letters; what follows it is the command and the second
// argument its parameter. Each address must reach one side only, which is why both full lists are
// compared.
TEST_F(RuntimeTest, GetUrlSplitsHostCommandsFromWebAddresses) {
  std::vector<std::string> commands;
  player.onFSCommand = [&](const std::string& v, const std::string& a) {
    commands.push_back(v + "(" + a + ")");
  };
  player.getURL("FSCommand:savetopten", "a|1|");
  player.getURL("fscommand:exit", "");
  player.getURL("https://example.org/", "_blank");
  EXPECT_EQ(commands, (std::vector<std::string>{"savetopten(a|1|)", "exit()"}));
  EXPECT_EQ(dev.opened(), (std::vector<std::string>{"https://example.org/ _blank"}));
}

}  // namespace

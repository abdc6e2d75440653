// The buttons' transition alone, without a player: buttons are numbers here
// (0 for none), and each case is a state, an input and what must come of it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/Button.h"

namespace {

using rt::Event;
using rt::PointerInput;
using State = rt::PointerState<int>;

// Checks rt::buttonTransition by giving it a pointer state, an input and the number of the button
// under the pointer, then comparing the state and effects that come back. The table test turns
// each result into one line of text, so a mismatch shows hover, press, looks and events together.
// The click test feeds each returned state into the next call, since the new state comes back in
// the step.
const char* eventName(Event e) {
  switch (e) {
    case Event::Press:
      return "press";
    case Event::Release:
      return "release";
    case Event::ReleaseOutside:
      return "releaseOutside";
    case Event::RollOver:
      return "rollOver";
    case Event::RollOut:
      return "rollOut";
    case Event::DragOver:
      return "dragOver";
    case Event::DragOut:
      return "dragOut";
    default:
      return "other";
  }
}

// "hover H pressed P down|up" and the effects as "CLIP:LOOK:EVENT" (LOOK - when kept).
std::string describe(const rt::ButtonStep<int>& s) {
  std::ostringstream o;
  o << "hover " << s.state.hover << " pressed " << s.state.pressed << (s.state.down ? " down" : " up");
  for (size_t i = 0; i < s.count; ++i) {
    const auto& e = s.effects[i];
    o << ", " << e.clip << ":";
    // A step that leaves the look alone prints "-", so the expected text never depends on what the
    // look field holds then.
    if (e.showLook)
      o << static_cast<int>(e.look);
    else
      o << "-";
    o << ":" << eventName(e.event);
  }
  return o.str();
}

TEST(ButtonTransition, EveryPointerInputFromEveryStateThatMatters) {
  struct Case {
    const char* what;
    State from;
    PointerInput in;
    int under;
    const char* want;
  };
  // The text fixes the order of effects too: moving from 1 to 2 sends 1 its rollOut with look 1
  // before 2 gets rollOver with look 2. Press and release rows pass 0 as the button under the
  // pointer, yet a press with hover 1 still presses 1, so those inputs go by the stored hover.
  const Case cases[] = {
      {"over a button", {0, 0, false}, PointerInput::Move, 1, "hover 1 pressed 0 up, 1:2:rollOver"},
      {"still over it", {1, 0, false}, PointerInput::Move, 1, "hover 1 pressed 0 up"},
      {"off it", {1, 0, false}, PointerInput::Move, 0, "hover 0 pressed 0 up, 1:1:rollOut"},
      {"from one to the next",
       {1, 0, false},
       PointerInput::Move,
       2,
       "hover 2 pressed 0 up, 1:1:rollOut, 2:2:rollOver"},
      {"nothing to nothing", {0, 0, false}, PointerInput::Move, 0, "hover 0 pressed 0 up"},
      {"press on a button", {1, 0, false}, PointerInput::Press, 0, "hover 1 pressed 1 down, 1:3:press"},
      {"press on nothing", {0, 0, false}, PointerInput::Press, 0, "hover 0 pressed 0 down"},
      {"held, dragged off", {1, 1, true}, PointerInput::Move, 0, "hover 0 pressed 1 down, 1:1:dragOut"},
      {"held, dragged onto another",
       {1, 1, true},
       PointerInput::Move,
       2,
       "hover 0 pressed 1 down, 1:1:dragOut"},
      {"held, off, over another: only the pressed one hears",
       {0, 1, true},
       PointerInput::Move,
       2,
       "hover 0 pressed 1 down"},
      {"held, dragged back on", {0, 1, true}, PointerInput::Move, 1, "hover 1 pressed 1 down, 1:3:dragOver"},
      {"held on nothing, over a button", {0, 0, true}, PointerInput::Move, 1, "hover 0 pressed 0 down"},
      {"release on the pressed button",
       {1, 1, true},
       PointerInput::Release,
       0,
       "hover 1 pressed 0 up, 1:2:release"},
      {"release off it keeps its look",
       {0, 1, true},
       PointerInput::Release,
       0,
       "hover 0 pressed 0 up, 1:-:releaseOutside"},
      {"release of a press on nothing", {0, 0, true}, PointerInput::Release, 0, "hover 0 pressed 0 up"},
  };
  // All rows are gathered before the one comparison, so a failure shows every row, and the leading
  // label tells them apart.
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    got.push_back(std::string(c.what) + ": " + describe(rt::buttonTransition(c.from, c.in, c.under)));
    want.push_back(std::string(c.what) + ": " + c.want);
  }
  EXPECT_EQ(got, want);
}

// A click is a move, a press and a release; dragging off and back on in
// between still ends in a release on the button.
TEST(ButtonTransition, AClickWithADragOffAndBackEndsInARelease) {
  State s;
  std::vector<std::string> events;
  auto feed = [&](PointerInput in, int under) {
    rt::ButtonStep<int> step = rt::buttonTransition(s, in, under);
    s = step.state;
    for (size_t i = 0; i < step.count; ++i) events.push_back(eventName(step.effects[i].event));
  };
  feed(PointerInput::Move, 7);
  feed(PointerInput::Press, 7);
  // Leaving while held clears hover but keeps 7 as pressed. That is why coming back gives
  // dragOver, not rollOver, and the last step is release, not releaseOutside.
  feed(PointerInput::Move, 0);
  feed(PointerInput::Move, 7);
  feed(PointerInput::Release, 7);
  EXPECT_EQ(events, (std::vector<std::string>{"rollOver", "press", "dragOut", "dragOver", "release"}));
  EXPECT_EQ(s.hover, 7);
  EXPECT_EQ(s.pressed, 0);
  EXPECT_FALSE(s.down);
}

}  // namespace

// Game controllers through SDL's virtual joystick: plugged in while the game
// runs, a whole run with the pad alone (the title skipped, a game started
// from the menu, steered, paused and resumed, dropped to its end, a new
// record's name accepted, the table left), held directions repeating like
// keys, and a pad pulled out with a direction held letting it go.

#include "platform/sdl/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/HeadlessProgram.h"

namespace {

using platform::sdl::Gamepads;

class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    pads_ = std::make_unique<Gamepads>();
    pump();
    ASSERT_EQ(pads_->count(), 0u) << "no controller before the test plugs one in";
    plugIn();
  }
  void TearDown() override {
    pads_.reset();
    if (joystick_) SDL_JoystickClose(joystick_);
    SDL_Quit();
  }

  void plugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    pump();
    ASSERT_EQ(pads_->count(), 1u) << "the pad plugged in while running is opened";
  }

  // Hands the pad's events to the controllers and the messages they make to
  // the program, or keeps them in `got` when there is no program.
  void pump() {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      std::vector<platform::Message> out;
      pads_->handle(e, nowMs_, out);
      deliver(out);
    }
  }
  void deliver(const std::vector<platform::Message>& out) {
    for (const platform::Message& m : out) {
      got_.push_back(m);
      if (run_) run_->post(m);
    }
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    pump();
  }
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    button(b, false);
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, v);
    pump();
  }
  // Frames until the movie's condition holds, at most `most`.
  template <class F>
  bool frames(int most, F&& done) {
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      run_->frame();
    }
    return done();
  }
  movie::Movie& movie() { return run_->movie(); }
  bool shown(const char* clip) { return bool(run_->player().root().child(clip)); }
  // The keys the pad sent, as "+37" for a key going down and "-37" coming up.
  std::vector<std::string> keys() {
    std::vector<std::string> k;
    for (const platform::Message& m : got_)
      k.push_back((m.message == platform::WM_KEYDOWN ? "+" : "-") + std::to_string(m.wParam));
    got_.clear();
    return k;
  }

  std::unique_ptr<Gamepads> pads_;
  std::unique_ptr<driver::HeadlessProgram> run_;
  SDL_Joystick* joystick_ = nullptr;
  int index_ = -1;
  double nowMs_ = 0;
  std::vector<platform::Message> got_;
};

TEST_F(Pad, ButtonsStandForTheGamesKeys) {
  struct Case {
    SDL_GameControllerButton button;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"+37", "-37"}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"+39", "-39"}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {"+38", "-38"}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"+40", "-40"}},
      {SDL_CONTROLLER_BUTTON_A, {"+38", "-38"}},                    // turn
      {SDL_CONTROLLER_BUTTON_B, {"+32", "-32"}},                    // drop
      {SDL_CONTROLLER_BUTTON_Y, {"+78", "-78"}},                    // N
      {SDL_CONTROLLER_BUTTON_BACK, {"+27", "-27"}},                 // Esc
      {SDL_CONTROLLER_BUTTON_START, {"+80", "-80", "+13", "-13"}},  // P, then Enter
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    tap(c.button);
    EXPECT_EQ(keys(), c.keys);
  }
}

TEST_F(Pad, TheStickIsTheArrowsWithoutChatterNearTheLine) {
  struct Step {
    SDL_GameControllerAxis axis;
    Sint16 value;
    std::vector<std::string> keys;
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -12000, {}},       // not far enough
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, {"+37"}},  // pushed left
      {SDL_CONTROLLER_AXIS_LEFTX, -14000, {}},       // back a little: still held
      {SDL_CONTROLLER_AXIS_LEFTX, 20000, {"-37", "+39"}},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {"-39"}},
      {SDL_CONTROLLER_AXIS_LEFTY, 30000, {"+40"}},
      {SDL_CONTROLLER_AXIS_LEFTY, -30000, {"-40", "+38"}},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {"-38"}},
      {SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},  // the other stick does nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.axis) + " " + std::to_string(s.value));
    axis(s.axis, s.value);
    EXPECT_EQ(keys(), s.keys);
  }
  // The lines themselves: pushed from half way, let go under a third.
  const Step edges[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 16383, {}},  {SDL_CONTROLLER_AXIS_LEFTX, 16384, {"+39"}},
      {SDL_CONTROLLER_AXIS_LEFTX, 10923, {}},  {SDL_CONTROLLER_AXIS_LEFTX, 10922, {"-39"}},
      {SDL_CONTROLLER_AXIS_LEFTY, -16383, {}}, {SDL_CONTROLLER_AXIS_LEFTY, -16384, {"+38"}},
      {SDL_CONTROLLER_AXIS_LEFTY, -10923, {}}, {SDL_CONTROLLER_AXIS_LEFTY, -10922, {"-38"}},
  };
  for (const Step& s : edges) {
    SCOPED_TRACE(std::to_string(s.axis) + " " + std::to_string(s.value));
    axis(s.axis, s.value);
    EXPECT_EQ(keys(), s.keys);
  }
  // Held by the stick and the d-pad at once, it goes up when both let go.
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(keys(), std::vector<std::string>{"+37"});
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(keys(), std::vector<std::string>{"-37"});
}

TEST_F(Pad, HeldDirectionsRepeatAsKeysDo) {
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(keys(), std::vector<std::string>{"+39"});
  EXPECT_DOUBLE_EQ(pads_->nextRepeatMs(), Gamepads::kRepeatDelayMs);
  std::vector<platform::Message> out;
  pads_->repeat(Gamepads::kRepeatDelayMs - 1, out);
  EXPECT_TRUE(out.empty()) << "nothing before the delay";
  int repeats = 0;
  for (double t = Gamepads::kRepeatDelayMs; t < Gamepads::kRepeatDelayMs + 400; t += 5) {
    out.clear();
    pads_->repeat(t, out);
    for (const platform::Message& m : out) {
      EXPECT_EQ(m.message, platform::WM_KEYDOWN);
      EXPECT_EQ(m.wParam, 39u);
      ++repeats;
    }
  }
  EXPECT_EQ(repeats, 400 / Gamepads::kRepeatIntervalMs);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_LT(pads_->nextRepeatMs(), 0) << "let go: no more repeats";
  out.clear();
  pads_->repeat(1e9, out);
  EXPECT_TRUE(out.empty()) << "let go: no more repeats";
  // The last direction pressed repeats; letting go of an earlier one keeps it.
  keys();
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(keys(), (std::vector<std::string>{"+38", "+39", "-38"}));
  out.clear();
  pads_->repeat(Gamepads::kRepeatDelayMs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].wParam, 39u);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  keys();
  // A long stall brings one repeat, not a burst: the next comes an interval later.
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  const double stalled = 60000;
  std::vector<double> at;
  for (double t = stalled; t < stalled + 3 * Gamepads::kRepeatIntervalMs; t += 1) {
    out.clear();
    pads_->repeat(t, out);
    for (size_t i = 0; i < out.size(); ++i) at.push_back(t);
  }
  EXPECT_EQ(at, (std::vector<double>{stalled, stalled + Gamepads::kRepeatIntervalMs,
                                     stalled + 2 * Gamepads::kRepeatIntervalMs}));
}

TEST_F(Pad, OnePadsReleaseLeavesTheOtherPadsRepeat) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Second test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* second = SDL_JoystickOpen(index);
  ASSERT_NE(second, nullptr) << SDL_GetError();
  pump();
  ASSERT_EQ(pads_->count(), 2u);
  auto secondButton = [&](SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(second, b, down ? 1 : 0);
    pump();
  };
  // Both hold left, the first pad last; the second lets go.
  secondButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  secondButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  keys();
  EXPECT_DOUBLE_EQ(pads_->nextRepeatMs(), Gamepads::kRepeatDelayMs) << "the first pad still repeats";
  std::vector<platform::Message> out;
  pads_->repeat(Gamepads::kRepeatDelayMs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].wParam, 37u);
  // Its own release ends it.
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_LT(pads_->nextRepeatMs(), 0);
  SDL_JoystickClose(second);
  SDL_JoystickDetachVirtual(index);
  pump();
}

TEST_F(Pad, PulledOutWithADirectionHeldLetsItGo) {
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(keys(), std::vector<std::string>{"+40"});
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
  pump();
  EXPECT_EQ(keys(), std::vector<std::string>{"-40"});
  EXPECT_EQ(pads_->count(), 0u);
  EXPECT_LT(pads_->nextRepeatMs(), 0);
  // And plugged in again, it works again.
  plugIn();
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(keys(), (std::vector<std::string>{"+32", "-32"}));
}

// A pad can go without sending the release of what it held (pulled out
// mid-press): its removal alone lets go of every direction.
TEST_F(Pad, RemovedWithoutItsReleasesLetsGoOfEveryDirection) {
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(keys(), (std::vector<std::string>{"+40", "+37"}));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = SDL_JoystickInstanceID(joystick_);
  std::vector<platform::Message> out;
  EXPECT_TRUE(pads_->handle(removed, nowMs_, out));
  deliver(out);
  std::vector<std::string> up = keys();
  std::sort(up.begin(), up.end());
  EXPECT_EQ(up, (std::vector<std::string>{"-37", "-40"}));
  EXPECT_EQ(pads_->count(), 0u);
  EXPECT_LT(pads_->nextRepeatMs(), 0);
  out.clear();
  pads_->repeat(1e9, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(Pad, AWholeRunWithThePadAlone) {
  run_ = std::make_unique<driver::HeadlessProgram>();
  // The title, skipped by a button.
  run_->frames(30);
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(frames(200, [&] { return movie().gamestate == movie().menust && shown("menu"); }));
  // Speed 2 with the d-pad, and Start.
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(double(movie().speed), 2);
  tap(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(frames(5, [&] { return movie().gamestate == movie().gamest; })) << "Start starts a game";
  EXPECT_EQ(double(movie().ispaused), 0) << "and does not also pause it";
  // Steering: the stick and the d-pad move the pair, A turns it.
  ASSERT_TRUE(frames(20, [&] { return double(movie().controlenabled) == 1; }));
  const double x = movie().figsx[0];
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(double(movie().figsx[0]), x - 1);
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(double(movie().figsx[0]), x + 1);
  // Pause and resume with Start.
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(double(movie().ispaused), 1);
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(double(movie().ispaused), 0);
  // B drops, pair after pair, to the end of the game.
  ASSERT_TRUE(frames(6000, [&] {
    if (double(movie().controlenabled) == 1) tap(SDL_CONTROLLER_BUTTON_B);
    return shown("gover");
  })) << "the game ended";
  ASSERT_GT(double(movie().maxscore), 0);
  // Y is No: a record, so name entry; Start accepts the (empty) name.
  tap(SDL_CONTROLLER_BUTTON_Y);
  run_->frame();
  ASSERT_TRUE(shown("enterName"));
  tap(SDL_CONTROLLER_BUTTON_START);
  run_->frame();
  ASSERT_TRUE(shown("topten")) << "Start accepted the name";
  // Back is Esc: the table closes the program.
  tap(SDL_CONTROLLER_BUTTON_BACK);
  run_->frame();
  EXPECT_TRUE(run_->program().terminated());
}

}  // namespace

// Keys and the game screen's buttons: every key release and key press of the
// movie, the pause and sound switches, and the way out to the host.

#include <cmath>
#include <cstdint>

#include "config/Settings.h"
#include "movie/Movie.h"

namespace movie {

namespace {

// The player's bitwise operators work on 32-bit integers; NaN becomes 0.
int32_t toInt32(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

// The speed digit n of the panel whose digits are live.
ClipRef speedDigit(const Movie& m, double n) {
  return m.root().child(m.relName + ".is.d" + rt::formatNumber(n));
}

}  // namespace

void Movie::keyDown() {
  if (!truthy(controlenabled)) return;
  int k = player.keyCode();
  if (k == vk::Left) {
    moveLeft();
  } else if (k == vk::Right) {
    moveRight();
  } else if (k == vk::Up) {
    rotateFigs();
  } else if (k == vk::Down || k == vk::Space) {
    dropFigs();
  }
}

void Movie::keyUp() {
  keyisdown = 1;
  int k = player.keyCode();

  if (root().child("help")) {
    if (k == vk::Esc) {
      returnHelp();
    } else if (k == 'S') {
      toggleSound();
    }
    return;
  }
  // Each of these letters ends the handling, whether or not it acted.
  if (k == 'S') {
    toggleSound();
    return;
  }
  if (k == 'P') {
    if (root().child("menu")) {
      startGame();
    } else {
      togglePause();
    }
    return;
  }
  if (k == 'Y') {
    if (root().child("gover")) startGame();
    return;
  }
  if (k == 'H' || k == vk::F1) {
    if (gamestate == menust) showHelp();
    return;
  }
  if (k == 'N') {
    if (gamestate == gamest && ispaused == 0) {
      startGame(1);
    } else if (root().child("gover")) {
      noChoice();
    }
    return;
  }

  if (gamestate != menust) return;
  // These tests do not exclude one another.
  if (k == vk::Enter) startGame();
  if (k == vk::Left && speed > 0) {
    speedDigit(*this, speed).gotoAndStop(1);
    speed -= 1;
    speedDigit(*this, speed).gotoAndStop(2);
  }
  if (k == vk::Right && speed < 9) {
    speedDigit(*this, speed).gotoAndStop(1);
    speed += 1;
    speedDigit(*this, speed).gotoAndStop(2);
  }
  // The main keyboard's digits only; the number pad's (96 to 105) select nothing.
  if (k >= '0' && k <= '9') {
    speedDigit(*this, speed).gotoAndStop(1);
    speed = k - '0';
    speedDigit(*this, speed).gotoAndStop(2);
  }
}

void Movie::togglePause() {
  if (gamestate != gamest) return;
  ispaused = truthy(ispaused) ? 0 : 1;
  root().child("btPause.s").setVisible(truthy(ispaused));
  ClipRef btNew = root().child("btNew");
  btNew.setUseHandCursor(!truthy(ispaused));
  // The key may come while the pointer rests on New: a paused game shows New
  // plain, and it lights again only when the pointer comes back.
  if (truthy(ispaused)) btNew.gotoAndStop(1);
}

void Movie::toggleSound() {
  soundenabled = static_cast<double>(toInt32(sound()) ^ 1);
  root().child("btsound.s").setVisible(truthy(sound()));
  // Switching on again restarts nothing; only sounds started later are heard.
  if (sound() == 0) player.stopAllSounds();
}

void Movie::exitApp() { player.getURL("FSCommand:exit", ""); }

void Movie::pauseButtonRelease() {
  if (gamestate != gamest) return;
  ispaused = truthy(ispaused) ? 0 : 1;
  root().child("btPause.s").setVisible(truthy(ispaused));
  // Unlike the P key this leaves New's look alone: the pointer is on Pause.
  root().child("btNew").setUseHandCursor(!truthy(ispaused));
}

void Movie::newButtonRelease() {
  if (gamestate == gamest && ispaused == 0) startGame(1);
}

void Movie::emblemRelease() { player.getURL(settings::kPublisherUrl, ""); }

void Movie::gameButtonLoad(ClipRef button) {
  using rt::Event;
  auto look = [](ClipRef b, int frame) {
    b.gotoAndStop(frame);
    b.child("s").gotoAndStop(frame);
  };
  std::string name = rt::lowerAscii(button.name());
  if (name == "btsound") {
    button.child("s").setVisible(truthy(sound()));
    rt::Script lit = [look](ClipRef self) { look(self, 2); };
    rt::Script plain = [look](ClipRef self) { look(self, 1); };
    button.on(Event::RollOver, {"", lit});
    button.on(Event::DragOver, {"", lit});
    button.on(Event::RollOut, {"", plain});
    button.on(Event::DragOut, {"", plain});
    button.on(Event::Release, {"toggleSound", [this](ClipRef) { toggleSound(); }});
  } else if (name == "btpause") {
    button.child("s").setVisible(false);
    button.setUseHandCursor(false);
    rt::Script lit = [this, look](ClipRef self) {
      if (gamestate == gamest) look(self, 2);
    };
    rt::Script plain = [look](ClipRef self) { look(self, 1); };
    button.on(Event::RollOver, {"", lit});
    button.on(Event::DragOver, {"", lit});
    button.on(Event::RollOut, {"", plain});
    button.on(Event::DragOut, {"", plain});
    button.on(Event::Release, {"pauseButtonRelease", [this](ClipRef) { pauseButtonRelease(); }});
  } else if (name == "btnew") {
    button.setUseHandCursor(false);
    rt::Script lit = [this](ClipRef self) {
      if (gamestate == gamest && ispaused == 0) self.gotoAndStop(2);
    };
    rt::Script plain = [](ClipRef self) { self.gotoAndStop(1); };
    button.on(Event::RollOver, {"", lit});
    button.on(Event::DragOver, {"", lit});
    button.on(Event::RollOut, {"", plain});
    button.on(Event::DragOut, {"", plain});
    button.on(Event::Release, {"newButtonRelease", [this](ClipRef) { newButtonRelease(); }});
  }
}

}  // namespace movie

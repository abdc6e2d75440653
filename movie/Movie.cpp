#include "movie/Movie.h"

#include <cmath>
#include <functional>

namespace movie {

bool truthy(double v) { return v != 0 && !std::isnan(v); }

Movie::Movie(rt::Player& p)
    : player(p),
      explodesnd(p),
      fallsnd(p),
      movelayersnd(p),
      cannonsnd(p),
      goversnd(p),
      bleenksnd(p),
      scoreupsnd(p),
      props070snd(p),
      av028snd(p),
      bleep3snd(p),
      hi001snd(p) {
  defineLibrary();
  player.setLibrary(&library);
  player.setRootSymbol(library.find("_root"));
  player.upcoming = [this] { return screensAhead(); };
}

void Movie::setSlot(const char* name, void (Movie::*routine)()) {
  gameact().on(rt::Event::EnterFrame, {name, [this, routine](ClipRef) { (this->*routine)(); }});
}

void Movie::clearSlot() { gameact().clear(rt::Event::EnterFrame); }

bool Movie::callRoutine(const std::string& name, const std::string& arg) {
  double a = arg.empty() ? 0 : rt::parseNumber(arg);
  using Call = std::function<void()>;
  const std::pair<const char*, Call> table[] = {
      {"startGame", [&] { startGame(a); }},
      {"newFigs", [&] { newFigs(); }},
      {"paintFigs", [&] { paintFigs(); }},
      {"wipeFigs", [&] { wipeFigs(); }},
      {"moveLeft", [&] { moveLeft(); }},
      {"moveRight", [&] { moveRight(); }},
      {"rotateFigs", [&] { rotateFigs(); }},
      {"isDown", [&] { isDown(); }},
      {"downFigs", [&] { downFigs(); }},
      {"downOrWaitAction", [&] { downOrWaitAction(a); }},
      {"waitForAction", [&] { waitForAction(); }},
      {"dropFigs", [&] { dropFigs(); }},
      {"isLayer", [&] { isLayer(); }},
      {"lightning1", [&] { lightning1(); }},
      {"explode", [&] { explode(); }},
      {"removeLayers", [&] { removeLayers(); }},
      {"updateScore", [&] { updateScore(); }},
      {"keyDown", [&] { keyDown(); }},
      {"keyUp", [&] { keyUp(); }},
      {"togglePause", [&] { togglePause(); }},
      {"toggleSound", [&] { toggleSound(); }},
      {"exitApp", [&] { exitApp(); }},
      {"menuorOver", [&] { menuorOver(); }},
      {"showHelp", [&] { showHelp(); }},
      {"returnHelp", [&] { returnHelp(); }},
      {"showEnterName", [&] { showEnterName(); }},
      {"enterNameKeyUp", [&] { enterNameKeyUp(static_cast<int>(a)); }},
      {"showTopTen", [&] { showTopTen(); }},
      {"spl", [&] { spl(); }},
      {"dropHeader", [&] { dropHeader(); }},
      {"wait", [&] { wait(); }},
      {"reclama", [&] { reclama(); }},
      {"reclEvent", [&] { reclEvent(); }},
      {"pressFunc0", [&] { pressFunc(0); }},
      {"pressFunc1", [&] { pressFunc(1); }},
      {"pressFunc2", [&] { pressFunc(2); }},
      {"pressFunc3", [&] { pressFunc(3); }},
      {"playAgain", [&] { playAgain(); }},
  };
  for (auto& [n, fn] : table)
    if (name == n) {
      fn();
      return true;
    }
  return false;
}

}  // namespace movie

#pragma once
// The player's own keys: the [keys] section of bipit.conf maps keys of the
// keyboard to the keys the game acts on, each line a game key and the keys
// that stand for it, by SDL's key names:
//
//   [keys]
//   Up=W
//   Left=A;Keypad 4
//   Space=Right Ctrl
//
// A mapped key acts as its game key; every other key keeps its meaning, so
// the arrows still steer unless they are mapped to something else. The map
// is applied where SDL keys become the movie's key codes.

#include <SDL2/SDL_keycode.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::sdl {

class KeyMap {
 public:
  using Line = std::pair<std::string, std::vector<std::string>>;  // game key, keys

  KeyMap() = default;
  // From the lines in their order. A line whose game key is none the game
  // acts on, that names something that is no key, or that maps a key an
  // earlier line maps already, is reported on `err` and left out whole.
  static KeyMap fromLines(const std::vector<Line>& lines, std::FILE* err = stderr);

  // The virtual-key code the game gets for `sym`, whose own code is `vk`.
  int apply(SDL_Keycode sym, int vk) const {
    auto it = map_.find(sym);
    return it == map_.end() ? vk : it->second;
  }
  // The keys that act as any of the game keys `gameVks` now, in words for
  // the help page ("Left arrow or A"); empty when none does.
  std::string keysFor(std::initializer_list<int> gameVks) const;
  bool empty() const { return map_.empty(); }

 private:
  std::map<SDL_Keycode, int> map_;  // key -> the game key's code
};

}  // namespace platform::sdl

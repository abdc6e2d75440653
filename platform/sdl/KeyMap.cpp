#include "platform/sdl/KeyMap.h"

#include <SDL.h>
#include <glib/gi18n.h>

#include <algorithm>

#include "platform/TextEscape.h"
#include "platform/sdl/Input.h"

namespace platform::sdl {

namespace {

// The keys the game acts on, by the key that is theirs unmapped, and how the
// help page calls that key.
struct GameKey {
  SDL_Keycode own;
  const char* words;  // null: SDL's name of the key
};
constexpr GameKey kGameKeys[] = {
    {SDLK_LEFT, "Left arrow"}, {SDLK_RIGHT, "Right arrow"}, {SDLK_UP, "Up arrow"},  {SDLK_DOWN, "Down arrow"},
    {SDLK_SPACE, "space"},     {SDLK_RETURN, nullptr},      {SDLK_ESCAPE, nullptr}, {SDLK_p, nullptr},
    {SDLK_n, nullptr},         {SDLK_y, nullptr},           {SDLK_h, nullptr},      {SDLK_s, nullptr},
    {SDLK_F1, nullptr},
};

// A key by SDL's name of it. Keys without a character are named by their
// place; before a display is open SDL has no layout to look them up in, and
// for those the place is the key.
SDL_Keycode keyNamed(const std::string& name) {
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k != SDLK_UNKNOWN) return k;
  SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return SDLK_UNKNOWN;
  k = SDL_GetKeyFromScancode(sc);
  return k != SDLK_UNKNOWN ? k : SDL_SCANCODE_TO_KEYCODE(sc);
}

int codeOf(SDL_Keycode k) {
  SDL_Scancode sc = SDL_GetScancodeFromKey(k);
  if (sc == SDL_SCANCODE_UNKNOWN && (k & SDLK_SCANCODE_MASK)) sc = SDL_Scancode(k & ~SDLK_SCANCODE_MASK);
  return virtualKey(k, sc, 0);
}

const GameKey* gameKey(SDL_Keycode k) {
  for (const GameKey& g : kGameKeys)
    if (g.own == k) return &g;
  return nullptr;
}

std::string words(SDL_Keycode k) {
  if (const GameKey* g = gameKey(k); g && g->words) return g->words;
  return SDL_GetKeyName(k);
}

}  // namespace

KeyMap KeyMap::fromLines(const std::vector<Line>& lines, std::FILE* err) {
  KeyMap m;
  for (const auto& [lineName, keys] : lines) {
    // A named copy: clang does not let a lambda capture a structured binding.
    const std::string& name = lineName;
    // The names are the player's text, and SDL names a key of one character
    // by that character, a control one too: shown as text, never as
    // terminal codes.
    auto bad = [&](const std::string& why) {
      std::fprintf(err, _("bipit: [keys] %s: %s; the line is ignored.\n"),
                   platform::escapeControls(name).c_str(), why.c_str());
    };
    // Built by appending: GCC 12 at -O3 takes `"literal" + std::string&&`
    // for an overlapping copy (-Wrestrict).
    auto noKey = [](const std::string& k) {
      std::string s = "\"";
      s += platform::escapeControls(k);
      s += "\" ";
      s += _("is no key");
      return s;
    };
    const SDL_Keycode target = keyNamed(name);
    if (target == SDLK_UNKNOWN) {
      bad(noKey(name));
      continue;
    }
    if (!gameKey(target)) {
      std::string why = _("the game has no use for ");
      why += platform::escapeControls(SDL_GetKeyName(target));
      bad(why);
      continue;
    }
    std::vector<SDL_Keycode> from;
    std::string problem;
    for (const std::string& k : keys) {
      const SDL_Keycode key = keyNamed(k);
      if (key == SDLK_UNKNOWN || codeOf(key) == 0) {
        problem = noKey(k);
      } else if (m.map_.count(key) || std::find(from.begin(), from.end(), key) != from.end()) {
        problem = platform::escapeControls(SDL_GetKeyName(key));
        problem += " ";
        problem += _("is mapped twice");
      } else {
        from.push_back(key);
        continue;
      }
      break;
    }
    if (keys.empty()) problem = _("no key given");
    if (!problem.empty()) {
      bad(problem);
      continue;
    }
    for (SDL_Keycode key : from) m.map_[key] = codeOf(target);
  }
  return m;
}

std::string KeyMap::keysFor(std::initializer_list<int> gameVks) const {
  std::string out;
  auto add = [&](SDL_Keycode k) { out += (out.empty() ? "" : " or ") + words(k); };
  for (int gameVk : gameVks) {
    for (const GameKey& g : kGameKeys)
      if (codeOf(g.own) == gameVk && !map_.count(g.own)) add(g.own);
    for (const auto& [key, vk] : map_)
      if (vk == gameVk) add(key);
  }
  return out;
}

}  // namespace platform::sdl

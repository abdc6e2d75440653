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
  // Names come from the player's file and SDL names a key of one character
  // by that character, a control one too: shown as text, never as terminal
  // codes. Each complaint is a whole sentence, for the translations.
  const auto text = [](const std::string& s) { return platform::escapeControls(s); };
  KeyMap m;
  for (const auto& [lineName, keys] : lines) {
    const std::string name = text(lineName);
    const SDL_Keycode target = keyNamed(lineName);
    if (target == SDLK_UNKNOWN) {
      std::fprintf(err, _("bipit: [keys] %s: \"%s\" is no key; the line is ignored.\n"), name.c_str(),
                   name.c_str());
      continue;
    }
    if (!gameKey(target)) {
      std::fprintf(err, _("bipit: [keys] %s: the game has no use for %s; the line is ignored.\n"),
                   name.c_str(), text(SDL_GetKeyName(target)).c_str());
      continue;
    }
    if (keys.empty()) {
      std::fprintf(err, _("bipit: [keys] %s: no key given; the line is ignored.\n"), name.c_str());
      continue;
    }
    std::vector<SDL_Keycode> from;
    bool refused = false;
    for (const std::string& k : keys) {
      const SDL_Keycode key = keyNamed(k);
      if (key == SDLK_UNKNOWN || codeOf(key) == 0) {
        std::fprintf(err, _("bipit: [keys] %s: \"%s\" is no key; the line is ignored.\n"), name.c_str(),
                     text(k).c_str());
      } else if (m.map_.count(key) || std::find(from.begin(), from.end(), key) != from.end()) {
        std::fprintf(err, _("bipit: [keys] %s: %s is mapped twice; the line is ignored.\n"), name.c_str(),
                     text(SDL_GetKeyName(key)).c_str());
      } else {
        from.push_back(key);
        continue;
      }
      refused = true;
      break;
    }
    if (refused) continue;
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

#include "driver/Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "host/Inside.h"
#include "host/Program.h"
#include "movie/Movie.h"
#include "runtime/Player.h"

namespace driver {

namespace {

using movie::Movie;
using rt::Clip;
using rt::ClipRef;

std::string label(const Clip& c) { return "\"" + c.name + "\" at depth " + std::to_string(c.depth); }

// On the stage: every clip from this one up to the main timeline is listed
// by its parent at its own depth.
bool onStage(const ClipRef& ref, const Clip* root) {
  const Clip* c = ref.get();
  while (c && c != root) {
    const Clip* parent = c->parent.get();
    if (!parent) return false;
    auto it = parent->children.find(c->depth);
    if (it == parent->children.end() || it->second.get() != c) return false;
    c = parent;
  }
  return c == root;
}

// Each depth of each clip lists one live clip that stands there and knows
// this parent; no clip is listed twice; the clips the scripts attach to the
// main timeline have names of their own, since the scripts find them by name.
void checkStage(const rt::Player& player, std::vector<std::string>& bad) {
  // This runs after every frame: names are compared by their hashes first.
  std::vector<const Clip*> seen;
  std::vector<std::pair<size_t, const Clip*>> names;
  player.forEachDrawn([&](const Clip& c) {
    for (const auto& [depth, ref] : c.children) {
      const Clip* k = ref.get();
      if (!k) {
        bad.push_back(label(c) + " lists a clip at depth " + std::to_string(depth) + " that is gone");
        continue;
      }
      if (k->depth != depth)
        bad.push_back(label(*k) + " is listed at depth " + std::to_string(depth) + " of " + label(c));
      if (k->parent.get() != &c) bad.push_back(label(*k) + " is listed by a clip that is not its parent");
      seen.push_back(k);
      if (&c == player.root().get() && !k->placed) names.emplace_back(std::hash<std::string>()(k->key), k);
    }
    return true;
  });
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) bad.push_back("a clip is listed twice");
  std::sort(names.begin(), names.end());
  for (size_t i = 1; i < names.size(); ++i)
    if (names[i].first == names[i - 1].first && names[i].second->key == names[i - 1].second->key)
      bad.push_back("two clips on the main timeline are named \"" + names[i].second->name + "\"");
  const ClipRef& focus = player.focus().clip;
  if (!focus.empty() && !onStage(focus, player.root().get()))
    bad.push_back("the text focus is on a clip that left the stage");
}

bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }
bool within(double v, double lo, double hi) { return whole(v) && v >= lo && v <= hi; }

// What display `ind` shows, as showNum leaves it for `value`: the units
// always, a higher digit while the number still has digits there, each at
// frame 1 and 15 px left of the one before.
void checkDisplay(const Movie& m, int ind, double value, const char* what, std::vector<std::string>& bad) {
  if (!whole(value) || value < 0) return;  // the range checks report it
  double x = 750, rest = value;
  for (int i = 0; i < 5; ++i) {
    int depth = static_cast<int>(m.depth2) + ind * 5 + i;
    const auto& slots = m.root().get()->children;
    auto it = slots.find(depth);
    const Clip* c = it == slots.end() ? nullptr : it->second.get();
    bool shown = i == 0 || rest != 0;
    int digit = static_cast<int>(std::fmod(rest, 10));
    rest = std::floor(rest / 10);
    if (!shown) {
      if (c) bad.push_back(std::string("the ") + what + " display shows a leading zero");
      continue;
    }
    // Names compared by hand: this runs after every frame.
    auto named = [](const std::string& name, const char* prefix, int n) {
      char want[16];
      std::snprintf(want, sizeof want, "%s%d", prefix, n);
      return name == want;
    };
    if (!c || !named(c->name, "dig", depth) || !c->symbol || !named(c->symbol->name, "d", digit) ||
        c->frame != 1 || c->x != x || c->y != ind * 35 + 30) {
      bad.push_back(std::string("the ") + what + " display does not show " + rt::formatNumber(value));
      return;
    }
    x -= 15;
  }
}

void checkCounters(const Movie& m, std::vector<std::string>& bad) {
  auto range = [&](const rt::Num& n, double lo, double hi, const char* name) {
    if (n.isSet() && !within(n, lo, hi))
      bad.push_back(std::string(name) + " out of range: " + rt::formatNumber(n));
  };
  if (m.gamestate.isSet() && m.gamestate != m.menust && m.gamestate != m.gamest)
    bad.push_back("gamestate is neither the menu's nor the game's: " + rt::formatNumber(m.gamestate));
  range(m.speed, 0, 9, "speed");
  range(m.speed0, 0, 9, "speed0");
  range(m.ispaused, 0, 1, "ispaused");
  range(m.controlenabled, 0, 1, "controlenabled");
  range(m.maxscore, 0, INFINITY, "maxscore");
  range(m.numact, -INFINITY, 3, "numact");
  if (m.topnames.size() != 10 || m.topscores.size() != 10)
    bad.push_back("the table holds " + std::to_string(m.topnames.size()) + " names and " +
                  std::to_string(m.topscores.size()) + " scores");
  if (m.gamestate != m.gamest) return;

  range(m.score, 0, INFINITY, "score");
  range(m.lines, 0, INFINITY, "lines");
  range(m.pieces, 0, INFINITY, "pieces");
  for (int k = 0; k < movie::kPitCount; ++k) {
    range(m.mffn[k], 0, 8, "mffn");
    range(m.colors[k], 0, 8, "colors");
    range(m.ffn[k], 0, 3, "ffn");
    if (m.mffn[k] != m.colors[k]) bad.push_back("a piece's colour is not its kind's");
  }
  checkDisplay(m, 0, m.speed, "speed", bad);
  checkDisplay(m, 1, m.score, "score", bad);
  checkDisplay(m, 2, m.pieces, "pieces", bad);
  checkDisplay(m, 3, m.lines, "lines", bad);
}

}  // namespace

Watch::Watch(host::Program& program) : program_(program) {
  rt::Player& player = host::Inside(program_).player;
  player.handlerProbe = [this, &player](const ClipRef& c) {
    if (handlerFaults_.size() < 20 && !onStage(c, player.root().get()))
      handlerFaults_.push_back("a handler ran on a clip that left the stage");
  };
}

Watch::~Watch() { host::Inside(program_).player.handlerProbe = nullptr; }

std::vector<std::string> Watch::check() {
  std::vector<std::string> bad = std::move(handlerFaults_);
  handlerFaults_.clear();
  const Movie& m = host::Inside(program_).movie;
  checkStage(host::Inside(program_).player, bad);
  if (!m.depth0.isSet()) return bad;  // before start-up nothing is laid out yet
  for (std::string& b : m.checkInvariants()) bad.push_back(std::move(b));
  checkCounters(m, bad);
  return bad;
}

}  // namespace driver

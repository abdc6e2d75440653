// The main timeline's scripts: asking the host for the table, waiting for
// the load, and the start-up script that sets the whole game up.

#include <sstream>

#include "assets/Sounds.h"
#include "config/Settings.h"
#include "movie/Movie.h"

namespace movie {

namespace {

std::vector<std::string> splitAtBars(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, '|')) parts.push_back(part);
  if (!text.empty() && text.back() == '|') parts.emplace_back();
  if (text.empty()) parts.emplace_back();
  return parts;
}

}  // namespace

void Movie::takeTopTen(const std::string& names, const std::string& scores) {
  topnames = splitAtBars(names);
  std::vector<std::string> s = splitAtBars(scores);
  topscores.assign(s.begin(), s.end());
}

void Movie::frame1Script() {
  // No System.usecodepage switch: the host's texts come over as UTF-16 and
  // are taken whole, so there is no code page to read them in.
  // topnames1, topscores1 and soundenabled are declared without a value: what
  // the host has set already stays.
  player.getURL("FSCommand:showmenu", "false");
  player.getURL("FSCommand:gettopten", "");
}

void Movie::frame3Script() {
  // The whole movie is in memory, so this passes at once; the loop would only
  // matter for a movie still arriving.
  ClipRef main = root();
  int total = main.totalframes();
  int loaded = total;
  if (total == 0 || loaded != total) main.gotoAndPlay(2);
}

void Movie::startupScript() {
  menust = 1;
  gamest = 2;
  gamestate.unset();
  ispaused = 0;
  kv = 23;
  pitx = {10, 322};
  pity = {3, 3};
  xx = kCols;
  yy = kRows;
  depth0 = 1;
  dp = {depth0, depth0 + xx * yy};
  depth1 = depth0 + 2 * xx * yy;
  depth2 = depth1 + xx * 6;
  depth3 = depth2 + 25;
  depth4 = depth3 + 6;
  depth5 = depth4 + 2;
  for (auto& grid : pits)
    for (auto& row : grid) row.fill(ClipRef());
  for (auto& pit : layers) pit.fill(Num());
  numlayers = {};
  mffn = ffn = figsx = figsy = colors = {};
  figs = {};
  for (Num* n : {&speed0, &speed, &pieces, &lines, &score, &currscore, &soundenabled0, &controlenabled,
                 &timestep, &nexttime, &numact, &ctremove, &keyisdown})
    n->unset();
  titleTable();
  topnames.assign(10, "");
  topscores.assign(10, Value());
  dropind = 1;
  lastind = static_cast<double>(nk.size()) - 1;
  stepind = 134;
  maxscore = 0;
  maxname = Value();
  numfish = 4;
  links.assign(settings::kProductLinks.begin(), settings::kProductLinks.end());
  fish = pfish = {};
  ctfish = dxfish = {};

  // The host's answer. A flag that is no digit reads as NaN: sound off.
  double flag = rt::parseInteger(soundenabled.toText());
  soundenabled = flag;
  soundenabled0 = flag;
  takeTopTen(topnames1.toText(), topscores1.toText());

  // Every sound is bound now but the menu's two pieces of music, which
  // menuorOver binds as it starts them.
  for (const assets::SoundInfo& s : assets::kSoundCatalogue)
    if (s.id != props070snd && s.id != av028snd) bindSound(s.id);
  soundObject(hi001snd).onSoundComplete = [this] { playAgain(); };

  ClipRef controller = root().attachMovie("gameact", "gameact", static_cast<int>(depth5));
  controller.on(rt::Event::MouseDown, {"", [this](ClipRef) { keyisdown = 1; }});
  root().attachMovie("keyupact", "keyupact", static_cast<int>(depth5 + 2));
  spl();
}

}  // namespace movie

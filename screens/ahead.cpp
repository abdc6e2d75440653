// What the stage may show before the next change of screen, for the renderer
// to draw ahead: each screen with the screens it can lead to.

#include <algorithm>

#include "movie/Movie.h"
#include "screens/Screens.h"

namespace movie {

namespace {

using Names = std::vector<std::string>;

void add(Names& to, const Names& more) { to.insert(to.end(), more.begin(), more.end()); }

const Names kGameScreen = {"pit",        "sidepanel", "labelSpeed", "labelScore", "labelPieces",
                           "labelLines", "btsound",   "btPause",    "btNew",      "emblem"};
const Names kPlay = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "d0",
                     "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "lightning"};
const Names kPromotion = {"tryother", "background", "fish1",  "pfish1", "fish2",
                          "pfish2",   "fish3",      "pfish3", "fish4",  "pfish4"};

}  // namespace

rt::Upcoming Movie::screensAhead() const {
  rt::Upcoming up;
  up.symbols = symbolsAhead();
  auto coming = [&](const char* name) {
    return std::find(up.symbols.begin(), up.symbols.end(), name) != up.symbols.end();
  };
  if (coming("menu") || coming("gover"))
    for (int i = 0; i < 10; ++i) up.texts.push_back({"speedval", "t", rt::formatNumber(i)});
  if (coming("help")) up.texts.push_back({"help", "text", helpText(controlKeys)});
  if (coming("enterName")) up.texts.push_back({"enterName", "t", ""});
  if (coming("topten"))
    // The table as it stands; a new record's rows are drawn when it is known.
    for (size_t r = 0; r < 10; ++r) {
      up.texts.push_back({"topten", rt::numbered("n", r), r < topnames.size() ? topnames[r] : ""});
      up.texts.push_back({"topten", rt::numbered("s", r), r < topscores.size() ? topscores[r].toText() : ""});
    }
  return up;
}

std::vector<std::string> Movie::symbolsAhead() const {
  Names names;
  auto shown = [this](const char* name) { return static_cast<bool>(root().child(name)); };
  if (shown("tryother")) return kPromotion;
  add(names, kGameScreen);
  if (shown("topten")) {
    names.push_back("topten");
    add(names, kPromotion);
  } else if (shown("enterName")) {
    add(names, {"enterName", "topten"});
  } else if (gamestate == gamest) {
    // A game ends on the game-over panel; its No leads to name entry or the table.
    add(names, kPlay);
    add(names, {"gover", "btHelp", "help", "topten", "enterName"});
  } else if (shown("gover")) {
    add(names, {"gover", "btHelp", "help"});
    add(names, kPlay);
    add(names, {"topten", "enterName"});
  } else if (shown("menu")) {
    add(names, {"menu", "btHelp", "help"});
    add(names, kPlay);
    names.push_back("gover");
  } else {
    // The title, made of the game's blocks and bolts, then the menu (whose
    // pauses draw the help before a click can bring it).
    add(names, kPlay);
    add(names, {"menu", "btHelp"});
  }
  return names;
}

}  // namespace movie

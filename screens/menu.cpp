// The start menu and the game-over panel with their speed selector, the Help
// button and the help panel.

#include <glib.h>
#include <glib/gi18n.h>

#include <cstring>

#include "movie/Movie.h"
#include "screens/Screens.h"

namespace movie {

namespace {

// The number a speed digit stands for: its instance name without the "d".
double digitNumber(ClipRef digit) {
  // The instance d7 gives 7. An empty name is cut at 0, since substr(1) on an empty string would
  // throw.
  return rt::parseInteger(digit.name().substr(digit.name().empty() ? 0 : 1));
}

// The help's paragraphs, one text each for the translators.
constexpr const char* kHelpParagraphs[] = {
    N_("Fill the horizontal lines of the game pits with the falling pieces. The more lines you fill, the "
       "higher your score."),
    N_("Each falling piece is made of one, two or three small squares. There are two pits, and you steer two "
       "pieces at once: they move in step."),
    N_("The pieces turn, or move left and right, only when both of them can make the move. When one piece "
       "cannot go down any further, the other one keeps falling. Without a plan, both pits fill up fast."),
    N_("After a drop you can still move the pieces while they fall, to fill the gaps."),
    N_("When at least one of the new pieces covers a piece already lying in its pit, the game is over."),
    N_("Two pits are a good deal harder to keep clear than the classic game with one."),
    N_("Below the count of filled lines stand the points for the pieces in play. They are added to your "
       "total "
       "score before the next pair comes, and they are larger at higher speeds: the faster you think, the "
       "more "
       "points you get."),
    N_("Each time you run the game, a high enough score earns you a place in the records table."),
};

// The names the game gives its own keys (platform/sdl/KeyMap.cpp), shown in
// the player's language; the keys a player names in bipit.conf keep SDL's
// names, as written there.
constexpr const char* kKeyNames[] = {N_("Left arrow"), N_("Right arrow"), N_("Up arrow"),
                                     N_("Down arrow"), N_("space"),       N_("no key")};

// "Down arrow or space" in the player's language.
std::string keyWords(const std::string& keys) {
  constexpr const char* kOr = " or ";
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t at = keys.find(kOr, from);
    std::string name = keys.substr(from, at == std::string::npos ? std::string::npos : at - from);
    bool ours = false;
    for (const char* k : kKeyNames) ours = ours || name == k;
    out += ours ? _(name.c_str()) : name;
    if (at == std::string::npos) return out;
    // TRANSLATORS: between the names of keys that do the same, as in "Down arrow or space".
    out += _(" or ");
    from = at + std::strlen(kOr);
  }
}

}  // namespace

std::string helpText(const ControlKeys& keys) {
  auto with = [](const char* format, const std::string& key) {
    gchar* line = g_strdup_printf(format, keyWords(key).c_str());
    std::string out = line;
    g_free(line);
    return out;
  };
  std::string text;
  for (const char* paragraph : kHelpParagraphs) text += std::string(_(paragraph)) + "\n\n";
  return text + _("Control keys:") + "\n" + with(_("%s - move pieces to left."), keys.left) + " " +
         with(_("%s - move pieces to right."), keys.right) + "\n" +
         with(_("%s - rotate pieces."), keys.rotate) + " " + with(_("%s - drop pieces."), keys.drop);
}

// The caller sets menuorOverName first, as the title does with "menu". The name picks the symbol,
// the music and the path to the digits.
void Movie::menuorOver() {
  using rt::Event;
  std::string name = menuorOverName;
  clearSlot();

  // The symbol's name is also the instance name, so other code can tell which panel is up by
  // looking for a child "menu" or "gover".
  ClipRef panel = root().attachMovie(name, name, static_cast<int>(depth3));
  panel.moveTo(303, 230);
  // Must come before the digit loop, which lights the digit equal to speed: each new panel starts
  // with d0 on frame 2.
  speed = 0;
  gamestate = menust;

  ClipRef help = root().attachMovie("btHelp", "btHelp", 0);
  help.moveTo(692, 488);
  help.on(Event::RollOver, {"", [](ClipRef self) { self.gotoAndStop(2); }});
  help.on(Event::DragOver, {"", [](ClipRef self) { self.gotoAndStop(2); }});
  help.on(Event::RollOut, {"", [](ClipRef self) { self.gotoAndStop(1); }});
  help.on(Event::DragOut, {"", [](ClipRef self) { self.gotoAndStop(1); }});
  help.on(Event::Release, {"showHelp", [this](ClipRef) { showHelp(); }});

  if (truthy(sound())) {
    if (name == "menu") {
      // Bound, started and let go: the music plays once to its end.
      bindSound(props070snd);
      playSound(props070snd);
      soundObject(props070snd).detach();
    } else if (name == "gover") {
      player.stopAllSounds();
      bindSound(av028snd);
      playSound(av028snd);
    }
  }

  for (int i = 0; i < 10; ++i) {
    ClipRef digit = root().child(name + ".is.d" + std::to_string(i));
    digit.setVar("t", static_cast<double>(i));
    if (i == speed) digit.gotoAndStop(2);
    digit.on(Event::RollOver, {"go2", [this](ClipRef self) { go2(self); }});
    digit.on(Event::DragOver, {"go2", [this](ClipRef self) { go2(self); }});
    digit.on(Event::RollOut, {"go1", [this](ClipRef self) { go1(self); }});
    digit.on(Event::DragOut, {"go1", [this](ClipRef self) { go1(self); }});
    digit.on(Event::Release, {"rel", [this](ClipRef self) { rel(self); }});
    // The speed keys and rel() build a digit's path from relName, as in "menu.is.d3", so it must
    // name the panel now up.
    relName = name;
  }
}

void Movie::go2(ClipRef digit) { digit.gotoAndStop(2); }

// The selected digit stays lit when the pointer leaves it.
void Movie::go1(ClipRef digit) {
  if (digitNumber(digit) != speed) digit.gotoAndStop(1);
}

// The old digit is put out before speed changes, because its path is built from speed. Going from
// 3 to 7, d3 goes to frame 1, speed becomes 7 and d7 goes to frame 2. Releasing on the digit
// already selected leaves it lit.
void Movie::rel(ClipRef digit) {
  std::string panel = relName;
  root().child(panel + ".is.d" + rt::formatNumber(speed)).gotoAndStop(1);
  speed = digitNumber(digit);
  root().child(panel + ".is.d" + rt::formatNumber(speed)).gotoAndStop(2);
}

void Movie::showHelp() {
  // Hidden, the panel's buttons and digits take no clicks.
  root().child(menuorOverName).setVisible(false);
  // While this child exists, keyUp handles only Esc and S. The text is filled in by the symbol's
  // onLoad.
  ClipRef help = root().attachMovie("help", "help", static_cast<int>(depth4 + 1));
  help.moveTo(310, 250);
}

// Reached from the close button or Esc. The panel was only hidden, so it comes back with its
// chosen speed still lit.
void Movie::returnHelp() {
  root().child("help").remove();
  root().child(menuorOverName).setVisible(true);
}

}  // namespace movie

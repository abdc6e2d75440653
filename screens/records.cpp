// Game over's No choice, name entry and the top-ten table with its saving.

#include <utility>

#include "movie/Movie.h"
#include "screens/Screens.h"

namespace movie {

size_t utf16Units(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;            // four-byte sequences need a surrogate pair
  }
  return n;
}

std::string tableText(const std::vector<std::string>& names, const std::vector<rt::Value>& scores,
                      bool soundOn) {
  std::string text;
  for (size_t r = 0; r < 10; ++r) {
    text += r < names.size() ? names[r] : std::string();
    text += '|';
    text += r < scores.size() ? scores[r].toText() : std::string();
    text += '|';
  }
  text += soundOn ? '1' : '0';
  return text;
}

// Ten names of 40 characters do not fit the load's 422 code units, and a
// table the next start rejects would cost the player every record. So the
// names give way, never the scores: while the text is too long, the longest
// name loses its last character (a character outside the BMP takes its two
// code units with it); among names of equal length the one in the smaller row
// number, nearer the top of the table, goes first. The table shows the names
// as stored.
bool fitTable(std::vector<std::string>& names, const std::vector<rt::Value>& scores, bool soundOn) {
  std::vector<std::string> fit = names;
  if (fit.size() < 10) fit.resize(10);
  size_t units = utf16Units(tableText(fit, scores, soundOn));
  while (units > kMaxTableUnits) {
    size_t longest = 0;
    for (size_t r = 1; r < 10; ++r)
      if (utf16Units(fit[r]) > utf16Units(fit[longest])) longest = r;
    std::string& name = fit[longest];
    if (name.empty()) return false;
    size_t cut = name.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    units -= utf16Units(name.substr(cut));
    name.erase(cut);
  }
  names = std::move(fit);
  return true;
}

namespace {

// Reads a score as a number; a text that is no number gives NaN, which is
// neither lower nor higher than any number.
double scoreOf(const std::vector<Value>& scores, size_t r) {
  return r < scores.size() ? scores[r].toNumber() : 0;
}

}  // namespace

void Movie::noChoice() {
  if (maxscore > scoreOf(topscores, 9)) {
    showEnterName();
  } else {
    showTopTen();
  }
}

void Movie::showEnterName() {
  // Typed letters must reach the name field alone.
  root().child("keydownact").remove();
  root().child("keyupact").remove();
  root().child("btHelp").remove();
  ClipRef panel = root().attachMovie("enterName", "enterName", static_cast<int>(depth3));
  panel.moveTo(302, 230);
  panel.setVar("t", "");
  player.setFocus(panel, "t");
  root().attachMovie("eNameKeyUp", "eNameKeyUp", static_cast<int>(depth5));
}

void Movie::enterNameKeyUp(int press) {
  if (press != 0 && player.keyCode() != vk::Enter) return;  // the key went into the field
  maxname = root().child("enterName").var("t").toText();
  showTopTen();
}

void Movie::showTopTen() {
  for (const char* name : {"enterName", "gover", "eNameKeyUp", "keyupact", "btHelp"})
    root().child(name).remove();
  ClipRef table = root().attachMovie("topten", "topten", static_cast<int>(depth4));
  table.moveTo(304, 250);
  if (topnames.size() < 10) topnames.resize(10);
  if (topscores.size() < 10) topscores.resize(10);

  if (scoreOf(topscores, 9) < maxscore) {
    std::string name = maxname.toText();
    for (size_t bar = name.find('|'); bar != std::string::npos; bar = name.find('|')) name.erase(bar, 1);
    maxname = name;
    // Row 9 is below maxscore, so a row is always found; equal scores stay above.
    size_t row = 0;
    while (!(scoreOf(topscores, row) < maxscore)) ++row;
    for (size_t r = 9; r > row; --r) {
      topnames[r] = topnames[r - 1];
      topscores[r] = topscores[r - 1];
    }
    topnames[row] = name;
    topscores[row] = static_cast<double>(maxscore);
    bool on = truthy(sound());
    if (fitTable(topnames, topscores, on))
      player.getURL("FSCommand:savetopten", tableText(topnames, topscores, on));
  }

  for (size_t r = 0; r < 10; ++r) {
    table.setVar(rt::numbered("n", r), topnames[r]);
    table.setVar(rt::numbered("s", r), topscores[r]);
  }
  root().attachMovie("toptenKeyUp", "toptenKeyUp", static_cast<int>(depth5));
}

}  // namespace movie

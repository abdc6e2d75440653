// Main-timeline variables by name, for the host's GetVariable/SetVariable and
// the driver's `get` and `set`.

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "movie/Movie.h"

namespace movie {

namespace {

// The entries joined by ",", each as `text` writes it. Two appends, not
// `"," + text(e)`: GCC 12 reports a false overlap (-Wrestrict) in that form.
template <class List, class Text>
std::string joined(const List& list, Text text) {
  // An empty list gives an empty string.
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    // The comma goes in front of each entry but the first, so three entries give "a,b,c" with none
    // at the end.
    if (i) out += ',';
    out += text(list[i]);
  }
  return out;
}

template <class List>
std::string joinNums(const List& list) {
  return joined(list, [](const rt::Num& n) { return rt::toText(n); });
}

template <class List>
std::string joinTexts(const List& list) {
  // Wrapping each entry in a Value lets one template serve lists of strings and lists of Values.
  return joined(list, [](const auto& e) { return Value(e).toText(); });
}

template <class List>
std::string joinInts(const List& list) {
  return joined(list, [](int v) { return std::to_string(v); });
}

// Rows follow one another with the same comma that parts the cells, so the text does not mark
// where a row ends.
std::string shapeText(const Shape& s) {
  std::string out;
  for (auto& row : s) {
    if (!out.empty()) out += ',';
    out += joinInts(row);
  }
  return out;
}

// Both functions take the movie as an argument and hold none themselves, so one table can serve
// every Movie.
struct Var {
  std::function<std::string(const Movie&)> get;
  // Empty: read only. Returns why the text was refused, or nothing.
  std::function<std::string(Movie&, const std::string&)> set;
};

// A list of two whole numbers from "A,B", each within [least, most].
std::optional<std::array<int, 2>> pairOf(const std::string& text, int least, int most) {
  size_t comma = text.find(',');
  // Exactly one comma is accepted: "3" and "1,2,3" both come back as nullopt.
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return std::nullopt;
  std::array<int, 2> out{};
  for (int k = 0; k < 2; ++k) {
    std::string entry = k == 0 ? text.substr(0, comma) : text.substr(comma + 1);
    // An empty entry, as in "4,", becomes NaN here, which the range test below turns away.
    double v = entry.empty() ? NAN : rt::parseNumber(entry);
    // The range test is written as a negation because NaN fails every comparison and must be
    // refused. With limits 0 to 3, "1,4" fails on the range and "1,2.5" on the floor test.
    if (!(v >= least && v <= most) || v != std::floor(v)) return std::nullopt;
    out[k] = static_cast<int>(v);
  }
  return out;
}

// The piece state a scenario may arrange: each pit's shape follows its kind
// and step, and every block of it must stay inside its pit.
std::string setPieceList(Movie& m, std::array<Num, 2> Movie::*list, const std::string& text, int least,
                         int most) {
  // Both entries are checked before anything is written, so malformed text leaves the movie
  // untouched.
  auto entries = pairOf(text, least, most);
  if (!entries)
    return "takes two whole numbers from " + std::to_string(least) + " to " + std::to_string(most) +
           " as A,B";
  // The list and the shapes are both changed before the edge test can run, so both are copied for
  // the way back.
  const std::array<Num, 2> before = m.*list;
  const std::array<Shape, 2> shapes = m.figs;
  for (int k = 0; k < 2; ++k) {
    (m.*list)[k] = (*entries)[k];
    // The list just written may be mffn or ffn itself, so the shape is looked up after the
    // assignment. A pit whose kind is still unset keeps the shape it has.
    if (m.mffn[k].isSet()) m.figs[k] = mf[mff[static_cast<int>(m.mffn[k])][static_cast<int>(m.ffn[k])]];
  }
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // figsy counts rows and figsx columns, both from the corner of the 3 by 3 shape. Only
        // cells holding 1 are tested, so figsx may be -1 as long as the shape's first column is
        // empty. The test concerns the pit's edges alone, not what layers holds.
        double r = m.figsy[k] + i, c = m.figsx[k] + j;
        if (m.figs[k][i][j] == 1 && (r < 0 || r >= kRows || c < 0 || c >= kCols)) {
          // Both pits go back, even if only the second one failed: a pair is taken whole or not at
          // all.
          m.*list = before;
          m.figs = shapes;
          return "would put a block of pit " + std::to_string(k) + " outside it";
        }
      }
  return {};
}

// Every variable by name, built once; each entry reads or writes the movie
// it is given.
std::map<std::string, Var> makeVariables() {
  std::map<std::string, Var> v;
  // A name given twice would leave the first entry unreachable.
  auto add = [&v](const char* name, Var var) {
    // emplace keeps the existing entry and reports false, which is how a repeated name is noticed.
    // The exception comes out of the first call that needs the table.
    if (!v.emplace(name, std::move(var)).second)
      throw std::logic_error(std::string("variable twice: ") + name);
  };
  // The setters of num, value and text refuse nothing: they store what the text converts to and
  // return an empty reason.
  auto num = [&add](const char* name, Num Movie::*n) {
    // The member pointer is captured by copy because these functions stay in the table long after
    // this helper has returned.
    add(name, {[n](const Movie& m) { return rt::toText(m.*n); },
               [n](Movie& m, const std::string& t) {
                 m.*n = rt::parseNumber(t);
                 return std::string();
               }});
  };
  auto value = [&add](const char* name, Value Movie::*x) {
    add(name, {[x](const Movie& m) { return (m.*x).toText(); },
               [x](Movie& m, const std::string& t) {
                 m.*x = Value(t);
                 return std::string();
               }});
  };
  auto text = [&add](const char* name, std::string Movie::*x) {
    add(name, {[x](const Movie& m) { return m.*x; },
               [x](Movie& m, const std::string& t) {
                 m.*x = t;
                 return std::string();
               }});
  };
  // The empty braces leave `set` without a target, which setVariable reports as read-only.
  auto list = [&add](const char* name, auto Movie::*arr) {
    add(name, {[arr](const Movie& m) { return joinNums(m.*arr); }, {}});
  };
  auto piece = [&add](const char* name, std::array<Num, 2> Movie::*arr, int least, int most) {
    add(name, {[arr](const Movie& m) { return joinNums(m.*arr); },
               [arr, least, most](Movie& m, const std::string& t) {
                 return setPieceList(m, arr, t, least, most);
               }});
  };
  // In the order of the members, chapter by chapter (movie/Movie.h).
  value("topnames1", &Movie::topnames1);
  value("topscores1", &Movie::topscores1);

  num("menust", &Movie::menust);
  num("gamest", &Movie::gamest);
  num("gamestate", &Movie::gamestate);
  num("ispaused", &Movie::ispaused);
  num("controlenabled", &Movie::controlenabled);
  num("nexttime", &Movie::nexttime);

  num("kv", &Movie::kv);
  num("xx", &Movie::xx);
  num("yy", &Movie::yy);
  list("pitx", &Movie::pitx);
  list("pity", &Movie::pity);
  num("depth0", &Movie::depth0);
  num("depth1", &Movie::depth1);
  num("depth2", &Movie::depth2);
  num("depth3", &Movie::depth3);
  num("depth4", &Movie::depth4);
  num("depth5", &Movie::depth5);
  list("dp", &Movie::dp);
  // These limits also bound the indices setPieceList uses on mff, so they must not grow beyond
  // that table.
  piece("mffn", &Movie::mffn, 0, 8);
  piece("ffn", &Movie::ffn, 0, 3);
  // A pit's shape, like its kind, is unset until the first spawn.
  auto figsText = [](const Movie& m, int k) {
    return m.mffn[k].isSet() ? shapeText(m.figs[k]) : std::string();
  };
  // While neither pit has a kind, this reads as a lone ",".
  add("figs", {[figsText](const Movie& m) { return figsText(m, 0) + "," + figsText(m, 1); }, {}});
  piece("figsx", &Movie::figsx, -1, 11);
  piece("figsy", &Movie::figsy, 0, 23);
  piece("colors", &Movie::colors, 0, 8);

  num("numact", &Movie::numact);

  // The second pit's cells follow the first's after an ordinary comma; a reader has to split them
  // by count.
  add("layers", {[](const Movie& m) { return joinNums(m.layers[0]) + "," + joinNums(m.layers[1]); }, {}});
  list("numlayers", &Movie::numlayers);
  num("scoreupdated", &Movie::scoreupdated);

  num("speed0", &Movie::speed0);
  num("speed", &Movie::speed);
  num("timestep", &Movie::timestep);
  num("pieces", &Movie::pieces);
  num("lines", &Movie::lines);
  num("score", &Movie::score);
  num("currscore", &Movie::currscore);

  num("keyisdown", &Movie::keyisdown);

  // The dot is simply part of the key; no lookup here splits a name at it.
  text("menuorOver.name", &Movie::menuorOverName);
  text("rel.name", &Movie::relName);

  add("topnames", {[](const Movie& m) { return joinTexts(m.topnames); }, {}});
  add("topscores", {[](const Movie& m) { return joinTexts(m.topscores); }, {}});
  num("maxscore", &Movie::maxscore);
  value("maxname", &Movie::maxname);

  add("kx", {[](const Movie& m) { return joinInts(m.kx); }, {}});
  add("ky", {[](const Movie& m) { return joinInts(m.ky); }, {}});
  add("nk", {[](const Movie& m) { return joinInts(m.nk); }, {}});
  num("lastind", &Movie::lastind);
  num("dropind", &Movie::dropind);
  num("stepind", &Movie::stepind);
  num("ctremove", &Movie::ctremove);
  num("wait.islight", &Movie::waitIslight);

  num("numfish", &Movie::numfish);
  add("links", {[](const Movie& m) { return joinTexts(m.links); }, {}});
  list("ctfish", &Movie::ctfish);
  list("dxfish", &Movie::dxfish);

  // These two are written separately: setting one by name leaves the other as it was, though
  // startupScript gives both the same flag.
  value("soundenabled", &Movie::soundenabled);
  num("soundenabled0", &Movie::soundenabled0);
  return v;
}

const std::map<std::string, Var>& variables() {
  // Built at the first call and kept from then on, so references and iterators into it stay good
  // between calls.
  static const std::map<std::string, Var> table = makeVariables();
  return table;
}

}  // namespace

// Looks at the fixed table only. A name that setVariable put into otherVars can be read by
// getVariable, yet is not reported here.
bool Movie::hasVariable(const std::string& name) { return variables().contains(name); }

// The names come out in the map's sorted order, not in the order they were added, and without
// those in otherVars.
std::vector<std::string> Movie::variableNames() {
  std::vector<std::string> names;
  for (const auto& [name, var] : variables()) names.push_back(name);
  return names;
}

// The fixed table is asked before otherVars. When neither knows the name, `out` keeps its old
// content and the result is false.
bool Movie::getVariable(const std::string& name, std::string& out) const {
  const auto& vars = variables();
  if (auto it = vars.find(name); it != vars.end()) {
    out = it->second.get(*this);
    return true;
  }
  if (auto it = otherVars.find(name); it != otherVars.end()) {
    out = it->second.toText();
    return true;
  }
  return false;
}

// Three cases in order: a variable of the table is set through its own setter, a routine's name is
// refused, and any other name is created or overwritten in otherVars.
bool Movie::setVariable(const std::string& name, const std::string& text, std::string* why) {
  auto refuse = [why, &name](const std::string& reason) {
    // The reason is optional for the caller. It starts with the name, as in "pitx is read-only".
    if (why) *why = name + " " + reason;
    return false;
  };
  const auto& vars = variables();
  if (auto it = vars.find(name); it != vars.end()) {
    if (!it->second.set) return refuse("is read-only");
    std::string wrong = it->second.set(*this, text);
    // refuse() returns false, so a non-empty reason both fills `why` and makes the whole call
    // fail.
    return wrong.empty() || refuse(wrong);
  }
  if (hasRoutine(name)) return refuse("is a routine");
  otherVars[name] = Value(text);
  return true;
}

}  // namespace movie

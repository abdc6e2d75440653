// Main-timeline variables by name, for the host's GetVariable/SetVariable and
// the driver's `get` and `set`.

#include <functional>

#include "movie/Movie.h"

namespace movie {

namespace {

// The entries joined by ",", each as `text` writes it. Two appends, not
// `"," + text(e)`: GCC 12 reports a false overlap (-Wrestrict) in that form.
template <class List, class Text>
std::string joined(const List& list, Text text) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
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
  return joined(list, [](const auto& e) { return Value(e).toText(); });
}

template <class List>
std::string joinInts(const List& list) {
  return joined(list, [](int v) { return std::to_string(v); });
}

std::string shapeText(const Shape& s) {
  std::string out;
  for (auto& row : s) {
    if (!out.empty()) out += ',';
    out += joinInts(row);
  }
  return out;
}

struct Var {
  std::function<std::string(const Movie&)> get;
  std::function<void(Movie&, const std::string&)> set;  // empty: read only
};

// Every variable by name, built once; each entry reads or writes the movie
// it is given.
std::map<std::string, Var> makeVariables() {
  std::map<std::string, Var> v;
  auto num = [&v](const char* name, Num Movie::*n) {
    v[name] = {[n](const Movie& m) { return rt::toText(m.*n); },
               [n](Movie& m, const std::string& t) { m.*n = rt::parseNumber(t); }};
  };
  auto value = [&v](const char* name, Value Movie::*x) {
    v[name] = {[x](const Movie& m) { return (m.*x).toText(); },
               [x](Movie& m, const std::string& t) { m.*x = Value(t); }};
  };
  auto list = [&v](const char* name, auto Movie::*arr) {
    v[name] = {[arr](const Movie& m) { return joinNums(m.*arr); }, {}};
  };
  num("menust", &Movie::menust);
  num("gamest", &Movie::gamest);
  num("gamestate", &Movie::gamestate);
  num("ispaused", &Movie::ispaused);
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
  list("numlayers", &Movie::numlayers);
  v["layers"] = {[](const Movie& m) { return joinNums(m.layers[0]) + "," + joinNums(m.layers[1]); }, {}};
  list("mffn", &Movie::mffn);
  list("ffn", &Movie::ffn);
  list("figsx", &Movie::figsx);
  list("figsy", &Movie::figsy);
  list("colors", &Movie::colors);
  // A pit's shape, like its kind, is unset until the first spawn.
  auto figsText = [](const Movie& m, int k) {
    return m.mffn[k].isSet() ? shapeText(m.figs[k]) : std::string();
  };
  v["figs"] = {[figsText](const Movie& m) { return figsText(m, 0) + "," + figsText(m, 1); }, {}};
  num("speed0", &Movie::speed0);
  num("speed", &Movie::speed);
  num("pieces", &Movie::pieces);
  num("lines", &Movie::lines);
  num("score", &Movie::score);
  num("currscore", &Movie::currscore);
  value("soundenabled", &Movie::soundenabled);
  num("soundenabled0", &Movie::soundenabled0);
  num("controlenabled", &Movie::controlenabled);
  num("timestep", &Movie::timestep);
  num("nexttime", &Movie::nexttime);
  num("numact", &Movie::numact);
  v["kx"] = {[](const Movie& m) { return joinInts(m.kx); }, {}};
  v["ky"] = {[](const Movie& m) { return joinInts(m.ky); }, {}};
  v["nk"] = {[](const Movie& m) { return joinInts(m.nk); }, {}};
  v["topnames"] = {[](const Movie& m) { return joinTexts(m.topnames); }, {}};
  v["topscores"] = {[](const Movie& m) { return joinTexts(m.topscores); }, {}};
  num("dropind", &Movie::dropind);
  num("lastind", &Movie::lastind);
  num("stepind", &Movie::stepind);
  num("ctremove", &Movie::ctremove);
  num("keyisdown", &Movie::keyisdown);
  num("maxscore", &Movie::maxscore);
  value("maxname", &Movie::maxname);
  num("scoreupdated", &Movie::scoreupdated);
  value("topnames1", &Movie::topnames1);
  value("topscores1", &Movie::topscores1);
  num("numfish", &Movie::numfish);
  v["links"] = {[](const Movie& m) { return joinTexts(m.links); }, {}};
  list("ctfish", &Movie::ctfish);
  list("dxfish", &Movie::dxfish);
  v["menuorOver.name"] = {[](const Movie& m) { return m.menuorOverName; },
                          [](Movie& m, const std::string& t) { m.menuorOverName = t; }};
  v["rel.name"] = {[](const Movie& m) { return m.relName; },
                   [](Movie& m, const std::string& t) { m.relName = t; }};
  num("wait.islight", &Movie::waitIslight);
  return v;
}

const std::map<std::string, Var>& variables() {
  static const std::map<std::string, Var> table = makeVariables();
  return table;
}

}  // namespace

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

void Movie::setVariable(const std::string& name, const std::string& text) {
  const auto& vars = variables();
  if (auto it = vars.find(name); it != vars.end() && it->second.set) {
    it->second.set(*this, text);
    return;
  }
  otherVars[name] = Value(text);
}

}  // namespace movie

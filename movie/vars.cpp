// Main-timeline variables by name, for the host's GetVariable/SetVariable and
// the driver's `get` and `set`.

#include <functional>

#include "movie/Movie.h"

namespace movie {

namespace {

template <class List>
std::string joinNums(const List& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + rt::toText(list[i]);
  return out;
}

template <class List>
std::string joinTexts(const List& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + Value(list[i]).toText();
  return out;
}

std::string joinInts(const std::vector<int>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
  return out;
}

std::string shapeText(const Shape& s) {
  std::string out;
  for (auto& row : s)
    for (int v : row) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

struct Var {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;  // empty: read only
};

std::map<std::string, Var> variables(Movie& m) {
  std::map<std::string, Var> v;
  auto num = [&v](const char* name, Num& n) {
    v[name] = {[&n] { return rt::toText(n); }, [&n](const std::string& t) { n = rt::parseNumber(t); }};
  };
  auto value = [&v](const char* name, Value& x) {
    v[name] = {[&x] { return x.toText(); }, [&x](const std::string& t) { x = Value(t); }};
  };
  auto list = [&v](const char* name, auto& arr) { v[name] = {[&arr] { return joinNums(arr); }, {}}; };
  num("menust", m.menust);
  num("gamest", m.gamest);
  num("gamestate", m.gamestate);
  num("ispaused", m.ispaused);
  num("kv", m.kv);
  num("xx", m.xx);
  num("yy", m.yy);
  list("pitx", m.pitx);
  list("pity", m.pity);
  num("depth0", m.depth0);
  num("depth1", m.depth1);
  num("depth2", m.depth2);
  num("depth3", m.depth3);
  num("depth4", m.depth4);
  num("depth5", m.depth5);
  list("dp", m.dp);
  list("numlayers", m.numlayers);
  v["layers"] = {[&m] { return joinNums(m.layers[0]) + "," + joinNums(m.layers[1]); }, {}};
  list("mffn", m.mffn);
  list("ffn", m.ffn);
  list("figsx", m.figsx);
  list("figsy", m.figsy);
  list("colors", m.colors);
  // A pit's shape, like its kind, is unset until the first spawn.
  auto figsText = [&m](int k) { return m.mffn[k].isSet() ? shapeText(m.figs[k]) : std::string(); };
  v["figs"] = {[figsText] { return figsText(0) + "," + figsText(1); }, {}};
  num("speed0", m.speed0);
  num("speed", m.speed);
  num("pieces", m.pieces);
  num("lines", m.lines);
  num("score", m.score);
  num("currscore", m.currscore);
  value("soundenabled", m.soundenabled);
  num("soundenabled0", m.soundenabled0);
  num("controlenabled", m.controlenabled);
  num("timestep", m.timestep);
  num("nexttime", m.nexttime);
  num("numact", m.numact);
  v["kx"] = {[&m] { return joinInts(m.kx); }, {}};
  v["ky"] = {[&m] { return joinInts(m.ky); }, {}};
  v["nk"] = {[&m] { return joinInts(m.nk); }, {}};
  v["topnames"] = {[&m] { return joinTexts(m.topnames); }, {}};
  v["topscores"] = {[&m] { return joinTexts(m.topscores); }, {}};
  num("dropind", m.dropind);
  num("lastind", m.lastind);
  num("stepind", m.stepind);
  num("ctremove", m.ctremove);
  num("keyisdown", m.keyisdown);
  num("maxscore", m.maxscore);
  value("maxname", m.maxname);
  num("scoreupdated", m.scoreupdated);
  value("topnames1", m.topnames1);
  value("topscores1", m.topscores1);
  num("numfish", m.numfish);
  v["links"] = {[&m] { return joinTexts(m.links); }, {}};
  list("ctfish", m.ctfish);
  list("dxfish", m.dxfish);
  v["menuorOver.name"] = {[&m] { return m.menuorOverName; },
                          [&m](const std::string& t) { m.menuorOverName = t; }};
  v["rel.name"] = {[&m] { return m.relName; }, [&m](const std::string& t) { m.relName = t; }};
  num("wait.islight", m.waitIslight);
  return v;
}

}  // namespace

bool Movie::getVariable(const std::string& name, std::string& out) const {
  // Built per call: reads come from the host and the driver, never per frame.
  auto vars = variables(const_cast<Movie&>(*this));
  if (auto it = vars.find(name); it != vars.end()) {
    out = it->second.get();
    return true;
  }
  if (auto it = otherVars.find(name); it != otherVars.end()) {
    out = it->second.toText();
    return true;
  }
  return false;
}

void Movie::setVariable(const std::string& name, const std::string& text) {
  auto vars = variables(*this);
  if (auto it = vars.find(name); it != vars.end() && it->second.set) {
    it->second.set(text);
    return;
  }
  otherVars[name] = Value(text);
}

}  // namespace movie

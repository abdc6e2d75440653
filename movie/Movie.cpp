/*
 * Connects the movie to its player and dispatches its routines through two tables. setSlot
 * installs a step from kSteps as gameact's EnterFrame handler under the step's name, and slot
 * finds the step again by that name, so the handler itself is the record of where a turn stands.
 * callRoutine looks a name up in kSteps first and then in kRoutines, so a name used in both would
 * reach only the step.
 */
#include "movie/Movie.h"

#include <cmath>
#include <functional>
#include <utility>

namespace movie {

// NaN needs its own test because it compares unequal to 0.
bool truthy(double v) { return v != 0 && !std::isnan(v); }

namespace {

// One sound object a library sound, all on the player; none is bound yet.
template <size_t... I>
std::array<rt::Sound, sizeof...(I)> soundObjects(rt::Player& p, std::index_sequence<I...>) {
  // The comma drops the index and leaves one rt::Sound(p) for each, so the array is built without
  // a default constructor.
  return {{(static_cast<void>(I), rt::Sound(p))...}};
}

}  // namespace

Movie::Movie(rt::Player& p)
    : player(p), sounds(soundObjects(p, std::make_index_sequence<assets::kSoundCount>())) {
  defineLibrary();
  player.setLibrary(&library);
  // The root symbol can be found only after defineLibrary has defined it, so these steps keep
  // their order.
  player.setRootSymbol(library.find("_root"));
  // The callback holds this, so the movie has to be alive whenever the player calls it.
  player.upcoming = [this] { return screensAhead(); };
}

namespace {

// step() indexes this table with the value of Step, so the position of a row matters as much as
// its contents.
constexpr Movie::StepEntry kSteps[] = {
    {Step::NewFigs, "newFigs", &Movie::newFigs},
    {Step::DownFigs, "downFigs", &Movie::downFigs},
    {Step::WaitForAction, "waitForAction", &Movie::waitForAction},
    {Step::Lightning1, "lightning1", &Movie::lightning1},
    {Step::Explode, "explode", &Movie::explode},
    {Step::RemoveLayers, "removeLayers", &Movie::removeLayers},
    {Step::UpdateScore, "updateScore", &Movie::updateScore},
    {Step::DropHeader, "dropHeader", &Movie::dropHeader},
    {Step::Wait, "wait", &Movie::wait},
    {Step::ReclEvent, "reclEvent", &Movie::reclEvent},
};

constexpr bool inStepOrder() {
  for (size_t i = 0; i < std::size(kSteps); ++i)
    if (kSteps[i].step != static_cast<Step>(i)) return false;
  return true;
}
// The order check alone would accept a table that stops early, hence the size test. It measures
// against ReclEvent, which therefore has to stay the last enumerator.
static_assert(inStepOrder() && std::size(kSteps) == static_cast<size_t>(Step::ReclEvent) + 1,
              "kSteps lists every step once, in the order of Step");

}  // namespace

const Movie::StepEntry& Movie::step(Step s) { return kSteps[static_cast<size_t>(s)]; }

void Movie::setSlot(Step s) {
  // The routine is fetched now and captured by value, so each frame calls it without another look
  // at the table.
  auto routine = step(s).routine;
  gameact().on(rt::Event::EnterFrame, {step(s).name, [this, routine](ClipRef) { (this->*routine)(); }});
}

// After setSlot(Step::Explode) the handler is named "explode"; the search matches that row and
// returns Step::Explode.
std::optional<Step> Movie::slot() const {
  const rt::Handler* h = gameact().handler(rt::Event::EnterFrame);
  if (!h) return std::nullopt;
  for (const StepEntry& e : kSteps)
    if (h->name == e.name) return e.step;
  return std::nullopt;
}

// Removes whatever handler is there, even one that is not a step.
void Movie::clearSlot() { gameact().clear(rt::Event::EnterFrame); }

namespace {

using Routine = void (*)(Movie&, double);

// Every routine a scenario may call by name, with its optional argument: the
// steps by the names of the step table, and these.
constexpr std::pair<const char*, Routine> kRoutines[] = {
    {"startGame", [](Movie& m, double a) { m.startGame(a); }},
    {"paintFigs", [](Movie& m, double) { m.paintFigs(); }},
    {"wipeFigs", [](Movie& m, double) { m.wipeFigs(); }},
    {"moveLeft", [](Movie& m, double) { m.moveLeft(); }},
    {"moveRight", [](Movie& m, double) { m.moveRight(); }},
    {"rotateFigs", [](Movie& m, double) { m.rotateFigs(); }},
    {"isDown", [](Movie& m, double) { m.isDown(); }},
    {"downOrWaitAction", [](Movie& m, double a) { m.downOrWaitAction(a); }},
    {"dropFigs", [](Movie& m, double) { m.dropFigs(); }},
    {"isLayer", [](Movie& m, double) { m.isLayer(); }},
    {"keyDown", [](Movie& m, double) { m.keyDown(); }},
    {"keyUp", [](Movie& m, double) { m.keyUp(); }},
    {"togglePause", [](Movie& m, double) { m.togglePause(); }},
    {"toggleSound", [](Movie& m, double) { m.toggleSound(); }},
    {"exitApp", [](Movie& m, double) { m.exitApp(); }},
    {"menuorOver", [](Movie& m, double) { m.menuorOver(); }},
    {"showHelp", [](Movie& m, double) { m.showHelp(); }},
    {"returnHelp", [](Movie& m, double) { m.returnHelp(); }},
    {"showEnterName", [](Movie& m, double) { m.showEnterName(); }},
    {"enterNameKeyUp", [](Movie& m, double a) { m.enterNameKeyUp(static_cast<int>(a)); }},
    {"showTopTen", [](Movie& m, double) { m.showTopTen(); }},
    {"spl", [](Movie& m, double) { m.spl(); }},
    {"reclama", [](Movie& m, double) { m.reclama(); }},
    {"pressFunc0", [](Movie& m, double) { m.pressFunc(0); }},
    {"pressFunc1", [](Movie& m, double) { m.pressFunc(1); }},
    {"pressFunc2", [](Movie& m, double) { m.pressFunc(2); }},
    {"pressFunc3", [](Movie& m, double) { m.pressFunc(3); }},
    {"playAgain", [](Movie& m, double) { m.playAgain(); }},
};

// The routine a name calls: a step's, or one of kRoutines; empty for none.
std::function<void(Movie&, double)> routineNamed(const std::string& name) {
  // A step takes no argument, so its member pointer is wrapped in a lambda that ignores the number
  // and fits the signature of kRoutines.
  for (const Movie::StepEntry& e : kSteps)
    if (name == e.name) return [routine = e.routine](Movie& m, double) { (m.*routine)(); };
  for (const auto& [n, fn] : kRoutines)
    if (name == n) return fn;
  // An empty function tests as false, which is how hasRoutine and callRoutine recognise an unknown
  // name.
  return {};
}

}  // namespace

// Steps come first in the order of Step, then kRoutines in table order; the list is not sorted.
std::vector<std::string> Movie::routineNames() {
  std::vector<std::string> names;
  for (const StepEntry& e : kSteps) names.emplace_back(e.name);
  for (const auto& [n, fn] : kRoutines) names.emplace_back(n);
  return names;
}

bool Movie::hasRoutine(const std::string& name) { return static_cast<bool>(routineNamed(name)); }

bool Movie::callRoutine(const std::string& name, const std::string& arg) {
  auto routine = routineNamed(name);
  if (!routine) return false;
  // An empty argument counts as 0, the default of startGame and downOrWaitAction; wrappers of
  // routines without a parameter ignore it.
  routine(*this, arg.empty() ? 0 : rt::parseNumber(arg));
  return true;
}

}  // namespace movie

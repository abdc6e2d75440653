/*
 * Ties the movie to its player and links routine names with the code they run. The constructor
 * fills the library and hands it over, setSlot hangs a step on gameact's per-frame event, and slot
 * reads the step back from the handler's name. callRoutine finds a routine by text, among the
 * steps first and then in routines(). Both tables draw their rows from movie/RoutineList.h.
 */
#include "movie/Movie.h"

#include <cmath>
#include <functional>
#include <utility>

namespace movie {

// NaN differs from 0, so it needs a test of its own.
bool truthy(double v) { return v != 0 && !std::isnan(v); }

namespace {

// One sound object a library sound, all on the player; none is bound yet.
template <size_t... I>
std::array<rt::Sound, sizeof...(I)> soundObjects(rt::Player& p, std::index_sequence<I...>) {
  return {{(static_cast<void>(I), rt::Sound(p))...}};
}

}  // namespace

Movie::Movie(rt::Player& p)
    : player(p), sounds(soundObjects(p, std::make_index_sequence<assets::kSoundCount>())) {
  defineLibrary();
  // The player gets pointers to this object and its library, so a Movie must stay where it was
  // built.
  player.setLibrary(&library);
  player.setRootSymbol(library.find("_root"));
  player.upcoming = [this] { return screensAhead(); };
}

namespace {

constexpr Movie::StepEntry kSteps[] = {
#define MOVIE_STEP(S, routine) {Step::S, #routine, &Movie::routine},
#include "movie/RoutineList.h"
};

constexpr bool inStepOrder() {
  for (size_t i = 0; i < std::size(kSteps); ++i)
    if (kSteps[i].step != static_cast<Step>(i)) return false;
  return true;
}
// step() indexes the table by the enum's value, so a row out of place would run another step's
// routine. ReclEvent stands for the last step: one listed after it needs the count here changed.
static_assert(inStepOrder() && std::size(kSteps) == static_cast<size_t>(Step::ReclEvent) + 1,
              "kSteps lists every step once, in the order of Step");

}  // namespace

const Movie::StepEntry& Movie::step(Step s) { return kSteps[static_cast<size_t>(s)]; }

void Movie::setSlot(Step s) {
  auto routine = step(s).routine;
  // The name goes in with the handler because slot() tells the steps apart by it.
  gameact().on(rt::Event::EnterFrame, {step(s).name, [this, routine](ClipRef) { (this->*routine)(); }});
}

std::optional<Step> Movie::slot() const {
  const rt::Handler* h = gameact().handler(rt::Event::EnterFrame);
  if (!h) return std::nullopt;
  for (const StepEntry& e : kSteps)
    if (h->name == e.name) return e.step;
  return std::nullopt;
}

void Movie::clearSlot() { gameact().clear(rt::Event::EnterFrame); }

namespace {

using Routine = std::function<void(Movie&, double)>;

// Every routine a scenario may call by name besides the steps, with its
// optional argument.
const std::vector<std::pair<std::string, Routine>>& routines() {
  static const std::vector<std::pair<std::string, Routine>> table = [] {
    std::vector<std::pair<std::string, Routine>> t;
#define MOVIE_CALL(result, routine) t.emplace_back(#routine, [](Movie& m, double) { m.routine(); });
#define MOVIE_CALL_ARG(routine, type, arg) \
  t.emplace_back(#routine, [](Movie& m, double a) { m.routine(static_cast<type>(a)); });
// The index is captured by value, so a count of 4 for pressFunc gives pressFunc0 to pressFunc3,
// each keeping its own number.
#define MOVIE_CALL_EACH(routine, count) \
  for (int i = 0; i < (count); ++i)     \
    t.emplace_back(#routine + std::to_string(i), [i](Movie& m, double) { m.routine(i); });
#include "movie/RoutineList.h"
    return t;
  }();
  return table;
}

// The routine a name calls: a step's, or one of routines(); empty for none.
std::function<void(Movie&, double)> routineNamed(const std::string& name) {
  for (const Movie::StepEntry& e : kSteps)
    if (name == e.name) return [routine = e.routine](Movie& m, double) { (m.*routine)(); };
  for (const auto& [n, fn] : routines())
    if (name == n) return fn;
  return {};
}

}  // namespace

std::vector<std::string> Movie::routineNames() {
  std::vector<std::string> names;
  for (const StepEntry& e : kSteps) names.emplace_back(e.name);
  for (const auto& [n, fn] : routines()) names.push_back(n);
  return names;
}

bool Movie::hasRoutine(const std::string& name) { return static_cast<bool>(routineNamed(name)); }

bool Movie::callRoutine(const std::string& name, const std::string& arg) {
  auto routine = routineNamed(name);
  if (!routine) return false;
  // Without an argument the routine gets 0; those that take none ignore the number.
  routine(*this, arg.empty() ? 0 : rt::parseNumber(arg));
  return true;
}

}  // namespace movie

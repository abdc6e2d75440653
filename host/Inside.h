#pragma once
// What the scenario driver, the tests and the benchmarks look into behind a
// running program: its form, player and movie. The window's loop never does;
// it sees only host::Program.

#include "host/Program.h"
#include "host/fmMain.h"

namespace host {

struct Inside {
  explicit Inside(Program& p) : form(*p.form_), player(p.player()), movie(p.form_->bipit.movie) {}
  TForm1& form;
  rt::Player& player;
  movie::Movie& movie;
};

}  // namespace host

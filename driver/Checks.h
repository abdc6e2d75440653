#pragma once
// What must hold in the running program between any two frames and after
// every input, beyond the movie's own invariants: the stage's structure, the
// counters and the number displays, and that no handler runs on a clip that
// has left the stage. The driver's `check` and `checkeach` print it; the
// soak player runs it after every frame.

#include <string>
#include <vector>

namespace host {
class Program;
}

namespace driver {

class Watch {
 public:
  // Starts watching the handlers of the program's player.
  explicit Watch(host::Program& program);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Everything broken now, and every handler that ran on a clip off the
  // stage since the last call. Empty when all is well.
  std::vector<std::string> check();

 private:
  host::Program& program_;
  std::vector<std::string> handlerFaults_;
};

}  // namespace driver

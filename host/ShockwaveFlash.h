#pragma once
// What stands in for the player control: the movie player with the game movie
// in it, seen from the host only through Play, SetVariable, GetVariable and
// the FSCommand event. Texts cross this boundary as UTF-16.

#include <functional>
#include <string>

#include "movie/Movie.h"
#include "platform/Platform.h"
#include "runtime/Player.h"

namespace host {

class TShockwaveFlash {
 public:
  explicit TShockwaveFlash(platform::Services svc);
  TShockwaveFlash(const TShockwaveFlash&) = delete;
  TShockwaveFlash& operator=(const TShockwaveFlash&) = delete;

  // Starts the movie; its first frame runs at the next tick.
  void Play();
  // Sets a main-timeline variable to a text.
  void SetVariable(const std::u16string& name, const std::u16string& value);
  // A variable's value as text; a variable the movie never made gives "".
  std::u16string GetVariable(const std::u16string& name);
  // Raised for every "FSCommand:" address the movie opens.
  std::function<void(const std::u16string& command, const std::u16string& args)> OnFSCommand;

  rt::Player player;
  movie::Movie movie;
};

}  // namespace host

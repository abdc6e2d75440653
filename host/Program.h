#pragma once
// The program entry: creates the main form, shows it and starts the movie, then
// serves the loop that the platform runs (frames and input) until the
// application is told to end. The real window and the scenario driver both
// run the program through this class.

#include <functional>
#include <memory>
#include <string>

#include "host/Messages.h"
#include "platform/Platform.h"

namespace rt {
class Player;
}
namespace movie {
class Movie;
}

namespace host {

class TForm1;

class Program {
 public:
  explicit Program(platform::Services svc);
  ~Program();

  // Initialise the application, create the form, show it (FormShow) and Play.
  void start();
  // One frame of the movie, at the current clock.
  void frame();
  // One input event, through the form's input filter.
  void post(const Message& m);
  // Ask the main window to close, as its close button does.
  void requestClose();
  // The window lost the focus: a running game pauses as the P key pauses it;
  // on every other screen nothing happens.
  void focusLost();
  // Ends the program after one try at the close's work (the sound flag's
  // rewrite), whatever it gives: a signal or a lost display leaves no one to
  // answer an error box, so a failure is only told on standard error.
  void endNow();
  // True once the application has been told to end.
  bool terminated() const;

  // Sees every command the movie sends, before the host handles it.
  std::function<void(const std::string& verb, const std::string& arg)> commandObserver;

  TForm1& form();
  rt::Player& player();
  movie::Movie& movie();
  // The caption of the host's message boxes, from the program file's name.
  const std::string& title() const { return title_; }

 private:
  // The application's default handler: an exception that ends a handler is
  // shown in an error box and the program goes on.
  void handle(const std::function<void()>& handler);
  void dispatch(const Message& m);

  platform::Services svc_;
  std::string title_;
  std::unique_ptr<TForm1> form_;
  bool terminated_ = false;
  friend class TForm1;
};

}  // namespace host

#pragma once
// The program entry: creates the main form, shows it and starts the movie, then
// serves the loop (frames and input) until the application is told to end.
// This is the one face the loop sees: the window's shell (app/) and the
// scenario driver both run the program through it and nothing else.

#include <functional>
#include <memory>
#include <string>

#include "host/Application.h"
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

namespace rt {
class Player;
}
namespace movie {
class Movie;
}

namespace host {

class TForm1;

// The main form's caption, outer corner and client size: the window opens as this.
inline constexpr platform::WindowSpec kMainForm{"Bipit", geometry::kWindowLeft, geometry::kWindowTop,
                                                geometry::kWindowWidth, geometry::kWindowHeight};

class Program : private TApplication {
 public:
  explicit Program(platform::Services svc);
  ~Program() override;

  // Initialise the application, create the form, show it (FormShow) and Play.
  void start();
  // The words the help page gives for the keys that move left and right,
  // turn and drop, when the player has keys of their own; after start().
  void setControlKeys(std::string left, std::string right, std::string rotate, std::string drop);
  // One frame of the movie, at the current clock.
  void frame();
  // One input event, through the form's input filter.
  void post(const platform::Message& m);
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
  // What the window shows: the player's stage. Valid after start().
  const rt::Player& stage() const;
  // Whether the movie asked, during the input just posted, to be drawn now
  // rather than at the next frame; asking clears the request.
  bool takeRedrawRequest();

  // Sees every command the movie sends, before the host handles it.
  std::function<void(const std::string& verb, const std::string& arg)> commandObserver;
  // Sees each file error as its box appears: the box's text with the path
  // and the system's reason, which the box does not show.
  std::function<void(const std::string& line)> fileErrorObserver;

  // The caption of the host's message boxes, from the program file's name.
  const std::string& title() const { return title_; }

 private:
  friend struct Inside;
  void Terminate() override { terminated_ = true; }
  const std::string& Title() const override { return title_; }
  rt::Player& player();

  // The application's default handler: an exception that ends a handler is
  // shown in an error box and the program goes on.
  void handle(const std::function<void()>& handler);
  void dispatch(const platform::Message& m);

  platform::Services svc_;
  std::string title_;
  std::unique_ptr<TForm1> form_;
  bool terminated_ = false;
};

}  // namespace host

#pragma once
// The main form: the window, its player and the handlers of its events.

#include <string>

#include "host/Application.h"
#include "host/ScoreFile.h"
#include "host/ShockwaveFlash.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

namespace host {

// What becomes of the window once FormClose has run. The main form's close
// always lets the program end; FormClose keeps the action as it is given,
// and a failure in it throws instead, which keeps the window open.
enum class TCloseAction { caHide };

class TForm1 : public HostStrings {
 public:
  TForm1(TApplication& app, platform::Services svc);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Builds ScoreFilePath, loads the score file and starts the movie.
  void FormShow();
  // Stores a sound setting changed during the run.
  void FormClose(TCloseAction& Action);
  // Refuses every size the window is asked to take, as the form is designed.
  // The shell's window (app/) never asks: it keeps the stage's shape by
  // scaling it. So only the form's tests call this.
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
  void bipitFSCommand(const std::u16string& command, const std::u16string& args);
  // Marks as handled, so that nobody sees them, Tab key-downs and right-button presses.
  void ApplicationEvents1Message(const platform::Message& Msg, bool& Handled);

  // Asks the window to close, as its close button does: FormClose runs, and
  // unless it fails or keeps the window, the application ends.
  void Close();

  TShockwaveFlash bipit;

 private:
  TApplication& app_;
  platform::Services svc_;
};

}  // namespace host

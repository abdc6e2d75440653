#pragma once
// The main form: the window, its player and the handlers of its events.

#include <string>

#include "host/Messages.h"
#include "host/ScoreFile.h"
#include "host/ShockwaveFlash.h"
#include "platform/Platform.h"

namespace host {

class Program;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm1 : public HostStrings {
 public:
  static constexpr const char* Caption = "Bipit";
  static constexpr int Left = 230, Top = 139;  // outer top-left corner
  static constexpr int ClientWidth = 770, ClientHeight = 564;

  TForm1(Program& app, platform::Services svc);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Builds ScoreFilePath, loads the score file and starts the movie.
  void FormShow();
  // Stores a sound setting changed during the run.
  void FormClose(TCloseAction& Action);
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
  void bipitFSCommand(const std::u16string& command, const std::u16string& args);
  // Marks as handled, so that nobody sees them, Tab key-downs and right-button presses.
  void ApplicationEvents1Message(const Message& Msg, bool& Handled);

  // Asks the window to close, as its close button does: FormClose runs, and
  // unless it fails or keeps the window, the application ends.
  void Close();

  TShockwaveFlash bipit;

 private:
  Program& app_;
  platform::Services svc_;
};

}  // namespace host

#include "host/fmMain.h"

#include <optional>

#include "host/Utf.h"
#include "platform/VirtualKeys.h"

namespace host {

TForm1::TForm1(TApplication& app, platform::Services svc) : bipit(svc), app_(app), svc_(svc) {}

void TForm1::FormShow() {
  // The path is built from the folder as it would be from the program file.
  ScoreFilePath = scoreFilePath(svc_.files.scoreFolder());
  const std::optional<EInOutError> notice = loadScoreFile(svc_.files, *this);
  bipit.Play();
  // Told once the game plays: it plays on without the table.
  if (notice) throw *notice;
}

void TForm1::FormClose(TCloseAction& /*Action*/) {
  std::u16string sound = bipit.GetVariable(u"soundenabled");
  std::u16string sound0 = bipit.GetVariable(u"soundenabled0");
  if (sound == sound0) return;
  rewriteSoundFlag(svc_.files, *this, sound);
}

void TForm1::FormCanResize(int& /*NewWidth*/, int& /*NewHeight*/, bool& Resize) { Resize = false; }

void TForm1::bipitFSCommand(const std::u16string& command, const std::u16string& args) {
  // Each verb is compared by itself, whole and case-sensitive.
  if (command == u"test") svc_.dialogs.show(app_.Title(), utf16ToUtf8Lossy(args), platform::DialogIcon::None);
  if (command == u"gettopten") {
    bipit.SetVariable(u"topnames1", TopNamesText);
    bipit.SetVariable(u"topscores1", TopScoresText);
    bipit.SetVariable(u"soundenabled", ScoreText);
  }
  if (command == u"exit") Close();
  if (command == u"savetopten") {
    // The table on screen takes in what another program saved meanwhile.
    if (auto merged = saveTopTen(svc_.files, *this, args))
      bipit.movie.takeTopTen(utf16ToWtf8(merged->names), utf16ToWtf8(merged->scores));
  }
}

void TForm1::ApplicationEvents1Message(const platform::Message& Msg, bool& Handled) {
  if ((Msg.message == platform::WM_KEYDOWN && Msg.wParam == vk::Tab) ||
      Msg.message == platform::WM_RBUTTONDOWN)
    Handled = true;
}

void TForm1::Close() {
  TCloseAction action = TCloseAction::caHide;
  FormClose(action);
  app_.Terminate();
}

}  // namespace host

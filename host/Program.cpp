#include "host/Program.h"

#include <exception>

#include "host/Application.h"
#include "host/Utf.h"
#include "host/fmMain.h"

namespace host {

Program::Program(platform::Services svc) : svc_(svc), title_(applicationTitle(svc.files.programPath())) {}

Program::~Program() = default;

void Program::start() {
  form_ = std::make_unique<TForm1>(*this, svc_);
  form_->bipit.OnFSCommand = [this](const std::u16string& command, const std::u16string& args) {
    if (commandObserver) commandObserver(utf16ToWtf8(command), utf16ToWtf8(args));
    handle([&] { form_->bipitFSCommand(command, args); });
  };
  handle([this] { form_->FormShow(); });
}

void Program::frame() {
  if (!form_ || terminated_) return;
  handle([this] {
    player().pollSounds();
    player().tick();
  });
}

void Program::post(const Message& m) {
  if (!form_ || terminated_) return;
  bool handled = false;
  form_->ApplicationEvents1Message(m, handled);
  if (!handled) handle([&] { dispatch(m); });
}

void Program::requestClose() {
  if (!form_ || terminated_) return;
  handle([this] { form_->Close(); });
}

bool Program::terminated() const { return terminated_; }

TForm1& Program::form() { return *form_; }
rt::Player& Program::player() { return form_->bipit.player; }
movie::Movie& Program::movie() { return form_->bipit.movie; }

void Program::handle(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    svc_.dialogs.show(title_, errorBoxText(e.what()), platform::DialogIcon::Error);
  }
}

void Program::dispatch(const Message& m) {
  rt::Player& p = player();
  switch (m.message) {
    case WM_KEYDOWN:
      p.keyDown(int(m.wParam));
      break;
    case WM_KEYUP:
      p.keyUp(int(m.wParam));
      break;
    case WM_CHAR:
      p.textInput(m.text);
      break;
    case WM_MOUSEMOVE:
      p.mouseMove(m.x, m.y);
      break;
    case WM_LBUTTONDOWN:
      p.mouseDown(m.x, m.y);
      break;
    case WM_LBUTTONUP:
      p.mouseUp(m.x, m.y);
      break;
    // The player takes no other button; their messages still say where the pointer is.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      p.mouseMove(m.x, m.y);
      break;
    case WM_CLOSE:
      form_->Close();
      break;
    default:
      break;
  }
}

}  // namespace host

/*
 * Runs the main form and its movie for an outside loop. start builds the form and connects the
 * movie's commands to it; then frame advances the player and post passes each input through the
 * form's filter before the player gets it. Handlers run inside handle, which turns an exception
 * into an error box. Once terminated_ is set, frame, post, requestClose and focusLost do nothing,
 * and stage needs a form from start.
 */
#include "host/Program.h"

#include <cstdio>
#include <exception>

#include "host/Application.h"
#include "host/Utf.h"
#include "host/fmMain.h"

namespace host {

namespace {

// The box's text says neither the path nor the system's reason; standard
// error does.
std::string withDetail(const std::exception& e) {
  std::string text = errorBoxText(e.what());
  if (const auto* io = dynamic_cast<const EInOutError*>(&e); io && !io->Detail.empty())
    text += " (" + io->Detail + ")";
  return text;
}

}  // namespace

Program::Program(platform::Services svc) : svc_(svc), title_(applicationTitle(svc.files.programPath())) {}

// Defined here because unique_ptr needs the complete TForm1 to delete it, and the header only
// declares that class.
Program::~Program() = default;

void Program::start() {
  // The cast to the private base must happen inside a member; make_unique could not convert by
  // itself.
  form_ = std::make_unique<TForm1>(static_cast<TApplication&>(*this), svc_);
  // Set before FormShow, so a command sent while the form is being shown already has its handler.
  form_->bipit.OnFSCommand = [this](const std::u16string& command, const std::u16string& args) {
    if (commandObserver) commandObserver(utf16ToWtf8(command), utf16ToWtf8(args));
    handle([&] { form_->bipitFSCommand(command, args); });
  };
  handle([this] { form_->FormShow(); });
}

void Program::setControlKeys(std::string left, std::string right, std::string rotate, std::string drop) {
  if (form_)
    form_->bipit.movie.controlKeys = {std::move(left), std::move(right), std::move(rotate), std::move(drop)};
}

void Program::frame() {
  if (!form_ || terminated_) return;
  handle([this] {
    player().pollSounds();
    player().tick();
  });
}

void Program::post(const platform::Message& m) {
  if (!form_ || terminated_) return;
  bool handled = false;
  form_->ApplicationEvents1Message(m, handled);
  if (!handled) handle([&] { dispatch(m); });
}

void Program::requestClose() {
  if (!form_ || terminated_) return;
  handle([this] { form_->Close(); });
}

void Program::focusLost() {
  if (!form_ || terminated_) return;
  TShockwaveFlash& movie = form_->bipit;
  // Running: a game is on (gamest) and not paused; P does nothing else then.
  if (movie.GetVariable(u"gamestate") != u"2" || movie.GetVariable(u"ispaused") != u"0") return;
  // Going through post lets the form's filter see this key as it sees a typed one.
  platform::Message up;
  up.message = platform::WM_KEYUP;
  up.wParam = 'P';
  post(up);
}

void Program::endNow() {
  if (form_ && !terminated_) {
    try {
      // handle is not used here, since it would open a box.
      TCloseAction action = TCloseAction::caHide;
      form_->FormClose(action);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bipit: the sound setting was not saved: %s\n", withDetail(e).c_str());
    }
  }
  terminated_ = true;
}

bool Program::terminated() const { return terminated_; }

const rt::Player& Program::stage() const { return form_->bipit.player; }
// The checks come first, so a request is neither read nor cleared without a form or after the end.
bool Program::takeRedrawRequest() { return !terminated_ && form_ && player().takeRedrawRequest(); }
rt::Player& Program::player() { return form_->bipit.player; }

void Program::handle(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    if (fileErrorObserver && dynamic_cast<const EInOutError*>(&e)) fileErrorObserver(withDetail(e));
    svc_.dialogs.show(title_, errorBoxText(e.what()), platform::DialogIcon::Error);
  }
}

// Reached only for messages the form's filter left unhandled; kinds not listed are dropped.
void Program::dispatch(const platform::Message& m) {
  rt::Player& p = player();
  switch (m.message) {
    case platform::WM_KEYDOWN:
      p.keyDown(int(m.wParam));
      break;
    case platform::WM_KEYUP:
      p.keyUp(int(m.wParam));
      break;
    case platform::WM_CHAR:
      p.textInput(m.text);
      break;
    case platform::WM_MOUSEMOVE:
      p.mouseMove(m.x, m.y);
      break;
    case platform::WM_LBUTTONDOWN:
      p.mouseDown(m.x, m.y);
      break;
    case platform::WM_LBUTTONUP:
      p.mouseUp(m.x, m.y);
      break;
    // The player takes no other button; their messages still say where the pointer is.
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP:
      p.mouseMove(m.x, m.y);
      break;
    default:
      break;
  }
}

}  // namespace host

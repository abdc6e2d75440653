/*
 * Drives the game without a window, one frame or input at a time. Starting settles the folder
 * first, then builds the host program over the headless services and runs its entry. From then on,
 * single frames and clock advances both go through runFrame(), which wraps the program's frame in
 * the caller's hooks and reports whether it still lives. Input is posted straight to the program
 * between frames, so the clock does not move for it.
 */
#include "driver/HeadlessProgram.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "host/Inside.h"
#include "host/ScoreFile.h"
#include "platform/VirtualKeys.h"

namespace driver {

HeadlessProgram::HeadlessProgram(std::ostream& events, Unstarted) : platform_(events, files_, "") {}

// The sink is a member built before the platform, so it may be named here.
HeadlessProgram::HeadlessProgram(std::ostream* events)
    : HeadlessProgram(events ? *events : discard_, Unstarted{}) {
  start();
}

// A failed attempt leaves folder_ empty, so the next call tries again. filesystem_error derives
// from system_error, so its handler has to come first or the rethrow would never be reached.
const std::string& HeadlessProgram::folder() {
  if (folder_.empty()) {
    try {
      temp_.emplace("bipit");
      folder_ = temp_->str();
    } catch (const std::filesystem::filesystem_error&) {
      throw;  // no temporary area at all: a fault of the machine, told as it is
    } catch (const std::system_error&) {
      // Left empty: the caller says so in its own words.
    }
  }
  return folder_;
}

std::string HeadlessProgram::scoreFilePath() {
  if (!program_) platform_.files.setFolder(folder());
  return host::scoreFilePath(platform_.files.scoreFolder());
}

void HeadlessProgram::start(platform::SoundDevice* sound,
                            std::function<void(const std::string& verb, const std::string& arg)> commands) {
  if (program_) throw std::logic_error("the program has already started");
  if (folder().empty()) throw std::runtime_error("cannot make a temporary folder");
  platform_.files.setFolder(folder_);
  platform::Services services = platform_.services();
  program_ = std::make_unique<host::Program>(
      platform::Services{services.clock, services.random, sound ? *sound : services.sound, services.browser,
                         services.dialogs, services.pointer, services.files});
  // Set before start(), or the commands sent during start-up would go unseen.
  program_->commandObserver = std::move(commands);
  program_->start();
}

bool HeadlessProgram::runFrame() {
  // A throw here leaves framesRun_ as it was, since the count goes up only afterwards.
  if (beforeFrame) beforeFrame();
  ++framesRun_;
  program_->frame();
  if (afterFrame) afterFrame();
  return !program_->terminated();
}

bool HeadlessProgram::frame() {
  platform_.clock.toNextFrame();
  return runFrame();
}

void HeadlessProgram::advance(int64_t units) {
  platform_.clock.advance(units, [this] { return runFrame(); });
}

void HeadlessProgram::toMenu(const std::function<void()>& afterInput) {
  for (int i = 0; i < 5 && frame(); ++i) {
  }
  // With no early end, framesRun() grows by 7 in all: five frames before these two messages and
  // two after.
  for (unsigned message : {platform::WM_KEYDOWN, platform::WM_KEYUP}) {
    if (program_->terminated()) return;
    post(message, vk::Space);
    if (afterInput) afterInput();
  }
  for (int i = 0; i < 2 && frame(); ++i) {
  }
}

void HeadlessProgram::post(unsigned message, uintptr_t wParam, double x, double y, std::string text) {
  platform::Message m;
  m.message = message;
  m.wParam = wParam;
  m.x = x;
  m.y = y;
  m.text = std::move(text);
  program_->post(m);
}

movie::Movie& HeadlessProgram::movie() { return host::Inside(*program_).movie; }
rt::Player& HeadlessProgram::player() { return host::Inside(*program_).player; }

}  // namespace driver

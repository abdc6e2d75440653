#pragma once
// The movie player: the stage, the frame clock, clips at depths, events,
// text focus, sounds and the way out to the host.
//
// One tick (one frame) runs in named phases, each over a snapshot of the
// clips taken when the phase starts:
//   1. Advance: every playing clip, in display order (parents before children,
//      lower depths first), moves to its next frame and runs that frame's
//      script.
//   2. EnterFrame: the onEnterFrame handlers that were in place when the tick
//      began, in the same order. A handler installed, replaced or deleted
//      during the tick (by a frame script or another handler) is not run this
//      frame; a new one first runs at the next.
//   3. Sweep: storage of clips removed during the tick is released.
// A clip removed during a phase is skipped when its turn comes (its handles
// already resolve to nothing); a clip attached during a phase first acts in the
// next tick. Removal frees storage only in the sweep, so a script may remove
// its own clip safely.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Wave.h"
#include "runtime/Button.h"
#include "runtime/Clip.h"
#include "runtime/Library.h"

// The movie reaches the outside world only through the player: the platform's
// interfaces are the runtime's business, not visible to those who include this.
namespace platform {
struct Services;
}

namespace rt {

constexpr int kStageWidth = geometry::kStageWidth;
constexpr int kStageHeight = geometry::kStageHeight;
constexpr double kFrameRate = 19;
// Timeline-placed objects sit below every depth a script can attach at.
constexpr int kTimelineDepthBase = -16384;

// Linkage names of symbols, the likeliest first, and texts their fields
// will show.
struct Upcoming {
  struct Text {
    std::string symbol, var, text;
    bool operator==(const Text&) const = default;
  };
  std::vector<std::string> symbols;
  std::vector<Text> texts;
  bool operator==(const Upcoming&) const = default;
};

class Player;

// A sound object of the movie (new Sound, attachSound, start, onSoundComplete).
class Sound {
 public:
  explicit Sound(Player& p) : player_(&p) {}
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  ~Sound();
  // The recording it plays; its samples stay where they are.
  void attachSound(const platform::Wave& wave) { wave_ = wave; }
  void detach() { wave_ = {}; }  // the variable deleted: it can no longer start
  void start();
  std::function<void()> onSoundComplete;

 private:
  Player* player_;
  platform::Wave wave_;
};

// The focused input field.
struct Focus {
  ClipRef clip;
  const TextField* field = nullptr;
  size_t caret = 0;  // byte offset into the text
};

class Player {
 public:
  // The library may be given later (the movie that owns it is made after the player).
  explicit Player(platform::Services svc, const Library* lib = nullptr);
  void setLibrary(const Library* lib) { lib_ = lib; }
  const Library* library() const { return lib_; }
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The main timeline. It has no symbol of its own until setRootSymbol.
  ClipRef root() const { return root_; }
  void setRootSymbol(const Symbol* s);
  // Starts the main timeline: its first frame runs at the next tick.
  void start();
  bool started() const { return started_; }

  // attachMovie on the main timeline or inside a clip.
  ClipRef attachMovie(ClipRef parent, const std::string& linkage, const std::string& name, int depth);
  // A clip by a path of instance names from the main timeline ("menu.is.d3").
  ClipRef find(const std::string& path) const { return root_.child(path); }
  // Removes every clip attached at run time to the main timeline.
  void removeAttached();

  // The clock, whole milliseconds since start.
  double getTimer() const;
  double random();

  // One frame.
  void tick();

  // Input, delivered between frames at the current clock.
  void mouseMove(double x, double y);
  void mouseDown(double x, double y);
  void mouseUp(double x, double y);
  void keyDown(int vk);
  void keyUp(int vk);
  void textInput(const std::string& utf8);
  int keyCode() const { return keyCode_; }  // Key.getCode

  // Redraw now, not at the next frame.
  void updateAfterEvent() { redrawNow_ = true; }
  bool takeRedrawRequest() {
    bool r = redrawNow_;
    redrawNow_ = false;
    return r;
  }
  // Grows with every change of what the stage shows.
  uint64_t changes() const { return changes_; }
  void touch() { ++changes_; }

  // Text focus (Selection.setFocus).
  void setFocus(ClipRef clip, const std::string& var);
  const Focus& focus() const { return focus_; }

  // getURL: "FSCommand:verb" goes to the host, anything else to the browser.
  void getURL(const std::string& url, const std::string& target);
  std::function<void(const std::string& verb, const std::string& arg)> onFSCommand;
  // What the stage shows now or may show before the next change of screen:
  // the renderer draws it ahead, in the pauses, and lets go of pictures no
  // longer among it.
  std::function<Upcoming()> upcoming;

  // Sounds.
  void stopAllSounds();
  void pollSounds();  // delivers onSoundComplete of sounds that ended

  // Called with the clip of every handler just before the handler runs; the
  // checks use it to catch a handler running on a clip that left the stage.
  std::function<void(const ClipRef&)> handlerProbe;

  // Clip storage, for handles.
  Clip* resolve(uint32_t slot, uint32_t gen) const {
    return slot < slots_.size() && gens_[slot] == gen && !dead_[slot] ? slots_[slot].get() : nullptr;
  }
  void removeClip(Clip* c);
  void placeObject(ClipRef parent, const Placement& pl);
  bool keepsPlaced(const Clip& c, const Placement& pl) const;
  void enterFrame(Clip& c, int frame);
  void markHandlers(Clip& c);

  // Every clip in display order, for the renderer and checks.
  template <class F>
  void forEachDrawn(F&& f) const {
    walk(root_.get(), f);
  }

 private:
  friend class Sound;
  template <class F>
  static void walk(Clip* c, F& f) {
    if (!c) return;
    if (!f(*c)) return;
    for (auto& [d, ref] : c->children) walk(ref.get(), f);
  }
  ClipRef newClip(const Symbol* sym, const std::string& name, ClipRef parent, int depth);
  std::vector<ClipRef> displayOrder(const std::vector<ClipRef>& set) const;
  ClipRef hitTest(double x, double y) const;
  std::vector<ClipRef> snapshot(bool (*want)(const Clip&));
  void fireAll(Event e);
  // Every public entry point holds one, so removed clips are swept only
  // after the outermost call returns.
  struct Guard {
    explicit Guard(Player& p) : p(p) { ++p.busy_; }
    ~Guard() {
      if (--p.busy_ == 0) p.sweep();
    }
    Player& p;
  };
  // The phases of tick(), in their order.
  struct DueHandler {
    ClipRef clip;
    uint32_t version;
  };
  std::vector<DueHandler> dueHandlers();
  void advanceTimelines();
  void runEnterFrame(const std::vector<DueHandler>& due);
  // One pointer input through the buttons' transition, its effects applied.
  void pointerInput(PointerInput in, const ClipRef& under = ClipRef());
  void fire(ClipRef c, Event e);
  void buttonLook(ClipRef c, int look);
  void sweep();
  void editKey(int code);
  void updateCursor();

  const Library* lib_;
  std::unique_ptr<platform::Services> svc_;
  std::vector<std::unique_ptr<Clip>> slots_;
  std::vector<uint32_t> gens_;
  std::vector<char> dead_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> graveyard_;
  ClipRef root_;
  bool started_ = false;
  int keyCode_ = 0;
  bool redrawNow_ = false;
  uint64_t changes_ = 0;
  Focus focus_;

  // Pointer and button state.
  double mx_ = -1, my_ = -1;
  PointerState<ClipRef> pointer_;

  std::vector<ClipRef> active_;  // clips that play, or carry frame, key or mouse handlers
  int busy_ = 0;                 // entry depth; the sweep waits for 0
  std::vector<std::pair<int, Sound*>> channels_;
};

}  // namespace rt

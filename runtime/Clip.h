#pragma once
// Clips on the stage and the handles that scripts hold to them.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Library.h"
#include "runtime/Value.h"

namespace rt {

class Player;
struct Clip;

enum class Event {
  EnterFrame,
  MouseDown,  // any press anywhere on the stage
  Press,
  Release,
  ReleaseOutside,
  RollOver,
  RollOut,
  DragOver,
  DragOut,
  KeyDown,
  KeyUp,
  Count
};

// A handler with the name the driver prints for it (empty for anonymous ones).
struct Handler {
  std::string name;
  Script fn;
  explicit operator bool() const { return static_cast<bool>(fn); }
};

// A reference to a clip that resolves to nothing once the clip is gone. Every
// action on nothing is ignored and every read gives 0 or empty text, which is
// the movie's value rule.
class ClipRef {
 public:
  ClipRef() = default;
  ClipRef(Player* p, uint32_t slot, uint32_t gen) : player_(p), slot_(slot), gen_(gen) {}

  Clip* get() const;
  explicit operator bool() const { return get() != nullptr; }
  // True for a handle that never named a clip (a cell set to null), as opposed
  // to one whose clip has since gone.
  bool empty() const { return player_ == nullptr; }
  bool operator==(const ClipRef& o) const { return get() == o.get(); }

  // Properties.
  double x() const;
  double y() const;
  void setX(double v) const;
  void setY(double v) const;
  void moveTo(double x, double y) const;
  double xscale() const;
  double yscale() const;
  void setXscale(double v) const;
  void setYscale(double v) const;
  bool visible() const;
  void setVisible(bool v) const;
  std::string name() const;
  int currentframe() const;
  int totalframes() const;
  int depth() const;
  void setUseHandCursor(bool v) const;

  // Timeline.
  void gotoAndStop(int frame) const;
  void gotoAndPlay(int frame) const;
  void play() const;
  void stop() const;

  // Removes the clip and its children from the stage (removeMovieClip).
  void remove() const;

  // Script variables of the clip.
  Value var(const std::string& name) const;
  void setVar(const std::string& name, Value v) const;
  double num(const std::string& name) const { return var(name).toNumber(); }

  // A child by instance name, or a path of names separated by dots.
  ClipRef child(const std::string& path) const;
  ClipRef attachMovie(const std::string& linkage, const std::string& name, int depth) const;

  void on(Event e, Handler h) const;
  void clear(Event e) const;
  const Handler* handler(Event e) const;

  Player* player() const { return player_; }
  uint32_t slot() const { return slot_; }

 private:
  Player* player_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

struct Clip {
  const Symbol* symbol = nullptr;
  std::string name;
  std::string key;  // the name in lower case: lookups ignore letter case
  ClipRef self;
  ClipRef parent;
  int depth = 0;
  bool placed = false;  // put there by its parent's timeline, not attached by a script
  double x = 0, y = 0, xscale = 100, yscale = 100;
  bool visible = true;
  bool useHandCursor = true;
  int frame = 1;
  bool playing = true;
  std::vector<std::pair<std::string, Value>> vars;
  std::map<int, ClipRef> children;  // by depth; lower depths draw first
  std::array<Handler, static_cast<size_t>(Event::Count)> handlers;
  std::array<uint32_t, static_cast<size_t>(Event::Count)> handlerVersion{};

  int totalFrames() const { return symbol ? static_cast<int>(symbol->frames.size()) : 1; }
  const FrameDef* frameDef() const {
    return symbol && frame >= 1 && frame <= totalFrames() ? &symbol->frames[frame - 1] : nullptr;
  }
  bool isButtonLike() const;
  bool tracked = false;  // in the player's list of clips that may act on their own
};

}  // namespace rt

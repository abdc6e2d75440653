/*
 * Carries out what scripts ask of a clip through handles that own nothing. Each call resolves its
 * handle afresh through the player, and a null result makes reads give zero or empty and actions
 * do nothing. Changes are written straight into the clip, while frame changes, attaching and
 * removal are passed to the player.
 */
#include "runtime/Clip.h"

#include "runtime/Player.h"

namespace rt {

Clip* ClipRef::get() const { return player_ ? player_->resolve(slot_, gen_) : nullptr; }

// Any one of the seven pointer handlers is enough; frame, key and MouseDown handlers do not count.
// Handlers are read at each call, so clearing the last one can end the button behaviour.
bool Clip::isButtonLike() const {
  if (symbol && symbol->button) return true;
  for (Event e : {Event::Press, Event::Release, Event::ReleaseOutside, Event::RollOver, Event::RollOut,
                  Event::DragOver, Event::DragOut})
    if (handlers[static_cast<size_t>(e)]) return true;
  return false;
}

double ClipRef::x() const {
  Clip* c = get();
  return c ? c->x : 0;
}
double ClipRef::y() const {
  Clip* c = get();
  return c ? c->y : 0;
}
double ClipRef::xscale() const {
  Clip* c = get();
  return c ? c->xscale : 0;
}
double ClipRef::yscale() const {
  Clip* c = get();
  return c ? c->yscale : 0;
}
bool ClipRef::visible() const {
  Clip* c = get();
  return c && c->visible;
}
std::string ClipRef::name() const {
  Clip* c = get();
  return c ? c->name : std::string();
}
int ClipRef::currentframe() const {
  Clip* c = get();
  return c ? c->frame : 0;
}
int ClipRef::totalframes() const {
  Clip* c = get();
  return c ? c->totalFrames() : 0;
}
int ClipRef::depth() const {
  Clip* c = get();
  return c ? c->depth : 0;
}

// Expects the new value in a parameter named v. Writing the value already held does not reach
// touch().
#define RT_SET(field)    \
  if (Clip* c = get()) { \
    if (c->field != v) { \
      c->field = v;      \
      player_->touch();  \
    }                    \
  }
void ClipRef::setX(double v) const { RT_SET(x) }
void ClipRef::setY(double v) const { RT_SET(y) }
void ClipRef::setXscale(double v) const { RT_SET(xscale) }
void ClipRef::setYscale(double v) const { RT_SET(yscale) }
void ClipRef::setVisible(bool v) const { RT_SET(visible) }
#undef RT_SET

void ClipRef::moveTo(double nx, double ny) const {
  setX(nx);
  setY(ny);
}

void ClipRef::setUseHandCursor(bool v) const {
  if (Clip* c = get()) c->useHandCursor = v;
}

// Frames count from 1: with five frames, 0 gives 1 and 9 gives 5. A clip without a symbol has one
// frame.
static int clampFrame(const Clip& c, int f) {
  if (f < 1) return 1;
  return f > c.totalFrames() ? c.totalFrames() : f;
}

void ClipRef::gotoAndStop(int frame) const {
  if (Clip* c = get()) {
    // Set before enterFrame(), so that a change of playing made during that call is not
    // overwritten here. It also takes effect when the clip is already on the frame and
    // enterFrame() is skipped.
    c->playing = false;
    int f = clampFrame(*c, frame);
    if (f != c->frame) player_->enterFrame(*c, f);
  }
}

void ClipRef::gotoAndPlay(int frame) const {
  if (Clip* c = get()) {
    c->playing = true;
    player_->markHandlers(*c);
    int f = clampFrame(*c, frame);
    if (f != c->frame) player_->enterFrame(*c, f);
  }
}

void ClipRef::play() const {
  if (Clip* c = get()) {
    c->playing = true;
    player_->markHandlers(*c);
  }
}

void ClipRef::stop() const {
  if (Clip* c = get()) c->playing = false;
}

void ClipRef::remove() const {
  if (Clip* c = get()) player_->removeClip(c);
}

// Names must match exactly, letter case included, unlike those in child(). An unset name gives a
// default Value.
Value ClipRef::var(const std::string& name) const {
  if (Clip* c = get())
    for (auto& [k, v] : c->vars)
      if (k == name) return v;
  return {};
}

void ClipRef::setVar(const std::string& name, Value v) const {
  Clip* c = get();
  if (!c) return;
  // Called even when the value stays the same, unlike in the property setters.
  player_->touch();
  for (auto& [k, old] : c->vars)
    if (k == name) {
      old = std::move(v);
      return;
    }
  c->vars.emplace_back(name, std::move(v));
}

// Walks one level per name: "a.B" finds a, then b among a's children, and any miss ends in an
// empty handle. Children are tried in depth order, so the lowest depth wins when names repeat.
ClipRef ClipRef::child(const std::string& path) const {
  Clip* c = get();
  size_t pos = 0;
  while (c && pos <= path.size()) {
    size_t dot = path.find('.', pos);
    std::string part = lowerAscii(path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos));
    Clip* next = nullptr;
    for (auto& [d, ref] : c->children) {
      Clip* k = ref.get();
      // Entries whose clip has gone resolve to null and are passed over.
      if (k && k->key == part) {
        next = k;
        break;
      }
    }
    c = next;
    if (dot == std::string::npos) return c ? c->self : ClipRef();
    pos = dot + 1;
  }
  return {};
}

ClipRef ClipRef::attachMovie(const std::string& linkage, const std::string& name, int depth) const {
  if (!get()) return {};
  return player_->attachMovie(*this, linkage, name, depth);
}

void ClipRef::on(Event e, Handler h) const {
  if (Clip* c = get()) {
    auto i = static_cast<size_t>(e);
    c->handlers[i] = std::move(h);
    // Counts every assignment, clearing included, so a changed number shows that the handler was
    // replaced.
    ++c->handlerVersion[i];
    player_->markHandlers(*c);
  }
}

void ClipRef::clear(Event e) const { on(e, Handler{}); }

// The pointer leads into the clip's own array: it must not outlive the clip, and a later on() for
// the same event changes what it points to.
const Handler* ClipRef::handler(Event e) const {
  Clip* c = get();
  if (!c) return nullptr;
  const Handler& h = c->handlers[static_cast<size_t>(e)];
  return h ? &h : nullptr;
}

}  // namespace rt

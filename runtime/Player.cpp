/*
 * Runs the movie: it creates and removes clips, advances their timelines, and turns pointer, key,
 * text and sound events into script calls. Clips live in numbered slots and are reached through
 * handles carrying the slot's generation; a removed clip stays in its slot until sweep() destroys
 * it and raises the generation. Clips that may act on their own are listed in active_, from which
 * snapshot() picks those concerned by a tick or an event. Scripts may remove clips or replace
 * handlers at almost any call, so loops work on copied handles and look the clip up again before
 * using it. The root symbol is to be set before start(), and ticks do nothing until then.
 */
#include "runtime/Player.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace rt {

namespace {

// Frame 0 means that no frame has been entered yet, so even a clip of one frame is due once. After
// that, only clips of several frames keep advancing.
bool wantsAdvance(const Clip& c) { return c.playing && (c.totalFrames() > 1 || c.frame == 0); }
bool wantsEnterFrame(const Clip& c) { return static_cast<bool>(c.handlers[size_t(Event::EnterFrame)]); }
bool wantsMouseDown(const Clip& c) { return static_cast<bool>(c.handlers[size_t(Event::MouseDown)]); }
bool wantsKeyDown(const Clip& c) { return static_cast<bool>(c.handlers[size_t(Event::KeyDown)]); }
bool wantsKeyUp(const Clip& c) { return static_cast<bool>(c.handlers[size_t(Event::KeyUp)]); }
bool wantsAnything(const Clip& c) {
  return wantsAdvance(c) || wantsEnterFrame(c) || wantsMouseDown(c) || wantsKeyDown(c) || wantsKeyUp(c);
}

// UTF-16 code units that a UTF-8 (or generalised UTF-8) text takes.
size_t utf16Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;
    // A lead byte of F0 or above starts a character outside the basic plane, which takes two
    // UTF-16 units; other leads count one. Two surrogates written as three bytes each also add up
    // to two.
    n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

// C0 and C1 controls, DEL and the line and paragraph separators: none of them
// is text a name can hold, and each can break a line or steer a terminal.
bool isControl(const std::string& ch) {
  unsigned char c = static_cast<unsigned char>(ch[0]);
  if (c < 0x20 || c == 0x7F) return true;
  // U+0080 to U+009F are written C2 80 to C2 9F, so C2 A0, the no-break space, is the first that
  // passes.
  if (ch.size() == 2 && c == 0xC2) return static_cast<unsigned char>(ch[1]) < 0xA0;
  return ch == "\xE2\x80\xA8" || ch == "\xE2\x80\xA9";
}

}  // namespace

// Channels hold plain pointers to sounds, so all entries for this one must go, or pollSounds()
// would call into a destroyed object. A sound started twice has two entries. The player must still
// exist here.
Sound::~Sound() {
  auto& ch = player_->channels_;
  ch.erase(std::remove_if(ch.begin(), ch.end(), [this](auto& p) { return p.second == this; }), ch.end());
}

void Sound::start() {
  if (wave_.empty()) return;
  int token = player_->svc_->sound.play(wave_);
  // Without a positive token nothing is recorded, and onSoundComplete will not be called for this
  // start.
  if (token > 0) player_->channels_.emplace_back(token, this);
}

Player::Player(platform::Services svc, const Library* lib)
    : lib_(lib), svc_(std::make_unique<platform::Services>(svc)) {
  root_ = newClip(nullptr, "_root", ClipRef(), 0);
  // Frame 0 and not playing: the main timeline waits for start().
  root_.get()->frame = 0;
  root_.get()->playing = false;
}

Player::~Player() = default;

void Player::setRootSymbol(const Symbol* s) { root_.get()->symbol = s; }

void Player::start() {
  started_ = true;
  root_.get()->playing = true;
  // Comes after playing is set, because markHandlers() lists only clips that want something. Frame
  // 1 itself is entered by the next tick, not here.
  markHandlers(*root_.get());
}

// Makes a clip in a freed slot if there is one, else in a new one, and hangs it under its parent
// at the given depth. It runs no script; the callers set the frame and do the loading. slots_,
// gens_ and dead_ grow together, as one slot number indexes all three.
ClipRef Player::newClip(const Symbol* sym, const std::string& name, ClipRef parent, int depth) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    gens_.push_back(1);
    dead_.push_back(0);
  }
  slots_[slot] = std::make_unique<Clip>();
  Clip& c = *slots_[slot];
  c.symbol = sym;
  // A button's frames are its looks, chosen by the pointer, not a timeline.
  c.playing = !(sym && sym->button);
  c.name = name;
  c.key = lowerAscii(name);
  c.self = ClipRef(this, slot, gens_[slot]);
  c.parent = parent;
  c.depth = depth;
  if (Clip* p = parent.get()) {
    auto it = p->children.find(depth);
    // A depth holds one clip, so the one already there is removed first. The iterator is not used
    // afterwards, as the removal may erase its entry.
    if (it != p->children.end()) it->second.remove();
    p->children[depth] = c.self;
  }
  touch();
  return c.self;
}

ClipRef Player::attachMovie(ClipRef parent, const std::string& linkage, const std::string& name, int depth) {
  Guard guard(*this);
  const Symbol* sym = lib_ ? lib_->find(linkage) : nullptr;
  if (!sym || !parent) return {};
  ClipRef ref = newClip(sym, name, parent, depth);
  Clip& c = *ref.get();
  // The load handler sees frame 0, and the objects of frame 1 are placed only after it, by
  // enterFrame().
  c.frame = 0;
  markHandlers(c);
  if (sym->onLoad) sym->onLoad(ref);
  // The load handler may have removed the clip, so the handle is checked again. The returned
  // handle can therefore resolve to nothing.
  if (ref) enterFrame(*ref.get(), 1);
  return ref;
}

// Places a timeline object and, recursively, the objects of its first frame. A symbol's first
// frame must not place the symbol itself, directly or through others, as nothing else would end
// the recursion.
void Player::placeObject(ClipRef parent, const Placement& pl) {
  const Symbol* sym = lib_ ? lib_->find(pl.symbol) : nullptr;
  if (!sym || !parent) return;
  ClipRef ref = newClip(sym, pl.name, parent, kTimelineDepthBase + pl.depth);
  Clip& c = *ref.get();
  c.placed = true;
  c.x = pl.x;
  c.y = pl.y;
  c.xscale = pl.xscale;
  c.yscale = pl.yscale;
  c.frame = 0;
  markHandlers(c);
  // Children first, so a load handler finds them.
  if (!sym->frames.empty()) {
    for (const Placement& sub : sym->frames[0].place) placeObject(ref, sub);
  }
  if (sym->onLoad) sym->onLoad(ref);
  if (Clip* cc = ref.get()) {
    // The frame is set directly instead of through enterFrame(), since its objects have been
    // placed above. The lookup is repeated because the load handler may have removed the clip.
    cc->frame = 1;
    if (!sym->frames.empty() && sym->frames[0].script) sym->frames[0].script(ref);
  }
}

// Moves the play head to a frame: old placed objects go if the frame asks for it, missing ones are
// placed, and the script runs last so that it finds them. A number outside the symbol's frames is
// still stored, but does nothing more.
void Player::enterFrame(Clip& c, int frame) {
  ClipRef self = c.self;
  c.frame = frame;
  touch();
  const FrameDef* fd = c.frameDef();
  if (!fd) return;
  if (fd->clearPlaced) {
    // Gathered first, since each removal erases an entry from the map being walked.
    std::vector<ClipRef> placed;
    for (auto& [d, ref] : c.children)
      if (Clip* k = ref.get(); k && k->placed) placed.push_back(ref);
    for (auto& r : placed) r.remove();
  }
  for (const Placement& pl : fd->place)
    if (!keepsPlaced(c, pl)) placeObject(self, pl);
  if (fd->script && self) fd->script(self);
}

// An object that the timeline placed stays what scripts made it when the play
// head comes back to a frame that places it again: a button's mark keeps its
// visibility across the button's roll-over and roll-out.
bool Player::keepsPlaced(const Clip& c, const Placement& pl) const {
  // Uses the same depth sum as placeObject(). If the clip found there differs in symbol or name,
  // the placement goes ahead and newClip() replaces it.
  auto it = c.children.find(kTimelineDepthBase + pl.depth);
  if (it == c.children.end()) return false;
  const Clip* k = it->second.get();
  return k && k->placed && k->symbol == (lib_ ? lib_->find(pl.symbol) : nullptr) &&
         k->key == lowerAscii(pl.name);
}

// Has to be called whenever a clip may have begun to want something, because snapshot() looks only
// at active_. The tracked flag keeps a clip from being listed twice.
void Player::markHandlers(Clip& c) {
  if (!c.tracked && wantsAnything(c)) {
    c.tracked = true;
    active_.push_back(c.self);
  }
}

void Player::removeClip(Clip* c) {
  Guard guard(*this);
  // Children go first, deepest first, so no handle to a child outlives its parent.
  std::vector<ClipRef> kids;
  // Copied because each child erases itself from this map as it goes.
  for (auto& [d, ref] : c->children) kids.push_back(ref);
  for (auto& k : kids)
    if (Clip* kc = k.get()) removeClip(kc);
  if (Clip* p = c->parent.get()) {
    auto it = p->children.find(c->depth);
    // The entry is erased only if it still names this clip, so another clip at that depth is left
    // alone.
    if (it != p->children.end() && it->second.get() == c) p->children.erase(it);
  }
  // The focus also points at a field of the clip's symbol, so it is reset as a whole.
  if (focus_.clip.get() == c) focus_ = Focus{};
  uint32_t slot = c->self.slot();
  // The clip is only marked here and its memory stays until sweep(), so a script that removes its
  // own clip does not destroy the object it is running from.
  dead_[slot] = 1;
  graveyard_.push_back(slot);
  touch();
}

// Looks only at the direct children of the main timeline; those that its frames placed stay, and
// the attached ones take their own children with them.
void Player::removeAttached() {
  Guard guard(*this);
  std::vector<ClipRef> attached;
  for (auto& [d, ref] : root_.get()->children)
    if (Clip* k = ref.get(); k && !k->placed) attached.push_back(ref);
  for (auto& r : attached) r.remove();
}

// Destroys the clips in the graveyard, so no caller may still hold a plain pointer or reference to
// one of them. The generation is raised before the slot is offered for reuse, so that old handles
// cannot come to name the slot's next clip.
void Player::sweep() {
  for (uint32_t slot : graveyard_) {
    slots_[slot].reset();
    ++gens_[slot];
    dead_[slot] = 0;
    free_.push_back(slot);
  }
  graveyard_.clear();
}

double Player::getTimer() const { return std::floor(svc_->clock.nowMs()); }

double Player::random() { return svc_->random.next(); }

// Display order of a set of clips: by the chain of depths from the main timeline.
std::vector<ClipRef> Player::displayOrder(const std::vector<ClipRef>& set) const {
  std::vector<std::pair<std::vector<int>, ClipRef>> keyed;
  keyed.reserve(set.size());
  for (const ClipRef& r : set) {
    // A clip at depth 5 in a clip at depth 2 of the main timeline gets the key 0, 2, 5. That sorts
    // after its parent's 0, 2 and before 0, 3, which is the order of drawing.
    std::vector<int> key;
    for (Clip* c = r.get(); c; c = c->parent.get()) key.push_back(c->depth);
    std::reverse(key.begin(), key.end());
    keyed.emplace_back(std::move(key), r);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<ClipRef> out;
  out.reserve(keyed.size());
  for (auto& [k, r] : keyed) out.push_back(r);
  return out;
}

// Returns the clips that satisfy `want` in display order, and on the way compacts active_,
// dropping clips that are gone or want nothing. The result is a separate list, so scripts run by
// the caller may add to active_ meanwhile.
std::vector<ClipRef> Player::snapshot(bool (*want)(const Clip&)) {
  std::vector<ClipRef> picked;
  size_t keep = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    Clip* c = active_[i].get();
    if (!c) continue;
    if (!wantsAnything(*c)) {
      // Cleared so that markHandlers() can list the clip again later.
      c->tracked = false;
      continue;
    }
    active_[keep++] = active_[i];
    if (want(*c)) picked.push_back(c->self);
  }
  active_.resize(keep);
  return picked.size() > 1 ? displayOrder(picked) : picked;
}

// A tick runs in three named phases, in this order: which clips' handlers are
// due is fixed first, then every timeline advances (running frame scripts),
// then the due handlers run. So every frame script of a frame acts before
// any onEnterFrame of that frame.
void Player::tick() {
  if (!started_) return;
  Guard guard(*this);
  std::vector<DueHandler> due = dueHandlers();
  advanceTimelines();
  runEnterFrame(due);
}

// The handlers due this frame are those in place when the frame begins: one
// installed or replaced by a frame script first runs at the next frame.
std::vector<Player::DueHandler> Player::dueHandlers() {
  std::vector<DueHandler> due;
  for (ClipRef& r : snapshot(wantsEnterFrame))
    due.push_back({r, r.get()->handlerVersion[size_t(Event::EnterFrame)]});
  return due;
}

void Player::advanceTimelines() {
  for (ClipRef& r : snapshot(wantsAdvance)) {
    Clip* c = r.get();
    // The script of a clip advanced earlier in this loop may have removed or stopped this one.
    if (!c || !wantsAdvance(*c)) continue;
    int next = c->frame + 1;
    // After the last frame comes the first: at frame 3 of 3, next is 4 and becomes 1. A clip at
    // frame 0 enters frame 1.
    if (next > c->totalFrames()) next = 1;
    if (next != c->frame) enterFrame(*c, next);
  }
}

void Player::runEnterFrame(const std::vector<DueHandler>& due) {
  for (const DueHandler& d : due) {
    Clip* c = d.clip.get();
    // A version that differs means the handler was changed after dueHandlers() noted it, by a
    // frame script or by a handler run earlier in this loop, so it is passed over this time.
    if (!c || c->handlerVersion[size_t(Event::EnterFrame)] != d.version) continue;
    Script fn = c->handlers[size_t(Event::EnterFrame)].fn;  // the handler may replace itself
    if (!fn) continue;
    if (handlerProbe) handlerProbe(d.clip);
    fn(d.clip);
  }
}

// ---- Pointer and buttons -------------------------------------------------

namespace {

// The topmost button-like clip under a point given in the parent's coordinates.
ClipRef hitIn(const Clip& c, double px, double py) {
  // A hidden clip hides its children from the pointer too, and a zero scale would make the
  // division below impossible.
  if (!c.visible || c.xscale == 0 || c.yscale == 0) return {};
  // Undoes the clip's position and scale. With x 100 and xscale 200, a point at 140 becomes 40 *
  // 100 / 200 = 20 in the clip.
  double lx = (px - c.x) * 100 / c.xscale, ly = (py - c.y) * 100 / c.yscale;
  // Highest depth first, and children before the clip's own area, because they are drawn over it.
  for (auto it = c.children.rbegin(); it != c.children.rend(); ++it)
    if (Clip* k = it->second.get())
      if (ClipRef hit = hitIn(*k, lx, ly)) return hit;
  if (c.symbol && c.isButtonLike() && c.symbol->hit.contains(lx, ly)) return c.self;
  return {};
}

}  // namespace

// Starts at the root's children, so the root's own position, scale and hit area play no part, and
// stage coordinates serve as theirs.
ClipRef Player::hitTest(double x, double y) const {
  Clip* r = root_.get();
  for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
    if (Clip* k = it->second.get())
      if (ClipRef hit = hitIn(*k, x, y)) return hit;
  return {};
}

void Player::fire(ClipRef c, Event e) {
  const Handler* h = c.handler(e);
  if (!h) return;
  Script fn = h->fn;  // the handler may replace itself
  if (handlerProbe) handlerProbe(c);
  fn(c);
}

void Player::buttonLook(ClipRef c, int look) {
  Clip* k = c.get();
  if (k && k->symbol && k->symbol->button) {
    // A button with fewer frames shows its last one: Down on a button of two frames gives frame 2.
    // A look already shown is not entered again, so its script does not run twice.
    int f = std::min(look, k->totalFrames());
    if (f != k->frame) enterFrame(*k, f);
    k->playing = false;
  }
}

void Player::pointerInput(PointerInput in, const ClipRef& under) {
  ButtonStep<ClipRef> step = buttonTransition(pointer_, in, under);
  // Stored before the effects run, so a handler that leads to more pointer input starts from the
  // new state. The effects themselves are kept in the local step.
  pointer_ = step.state;
  for (size_t i = 0; i < step.count; ++i) {
    const ButtonEffect<ClipRef>& e = step.effects[i];
    if (e.showLook) buttonLook(e.clip, static_cast<int>(e.look));
    fire(e.clip, e.event);
  }
}

void Player::updateCursor() {
  const PointerState<ClipRef>& p = pointer_;
  // While the mouse button is held, the clip that was pressed decides, and the hand shows only as
  // long as the pointer is over it. A press that began on no button keeps the arrow.
  Clip* h = (p.down ? p.pressed : p.hover).get();
  bool hand = h && (h->symbol->button || h->useHandCursor) && (!p.down || p.hover == p.pressed);
  svc_->pointer.setCursor(hand ? platform::Cursor::Hand : platform::Cursor::Arrow);
}

void Player::mouseMove(double x, double y) {
  Guard guard(*this);
  // Kept before any handler runs; mouseUp() also tests this point again after the release.
  mx_ = x;
  my_ = y;
  pointerInput(PointerInput::Move, hitTest(x, y));
  updateCursor();
}

void Player::fireAll(Event e) {
  // Meant for MouseDown, KeyDown and KeyUp only, as any other event would be matched against the
  // KeyUp handlers.
  bool (*want)(const Clip&) = e == Event::MouseDown ? wantsMouseDown
                              : e == Event::KeyDown ? wantsKeyDown
                                                    : wantsKeyUp;
  for (ClipRef& r : snapshot(want)) fire(r, e);
}

void Player::mouseDown(double x, double y) {
  Guard guard(*this);
  // Settles which button is under the pointer first, since the press goes to that one. The
  // stage-wide handlers run in between, so if one of them removes that button, no Press is fired.
  mouseMove(x, y);
  fireAll(Event::MouseDown);
  pointerInput(PointerInput::Press);
  updateCursor();
}

void Player::mouseUp(double x, double y) {
  Guard guard(*this);
  // Runs while the press is still held, so the drag state is current when the release chooses
  // between Release and ReleaseOutside.
  mouseMove(x, y);
  pointerInput(PointerInput::Release);
  // What is under the pointer now may have changed under the release; a
  // button that left the stage is no longer under it.
  if (!pointer_.hover.get()) pointer_.hover = ClipRef();
  // A held press keeps other buttons from hearing the pointer, so this one is told now. Pressing
  // A, dragging to B and letting go gives A DragOut and ReleaseOutside, then B RollOver.
  pointerInput(PointerInput::Move, hitTest(mx_, my_));
  updateCursor();
}

// ---- Keys and text -------------------------------------------------------

void Player::keyDown(int vk) {
  Guard guard(*this);
  keyCode_ = vk;
  // Handlers run before the key edits the text, so one that changes the focus also decides which
  // field gets the key.
  fireAll(Event::KeyDown);
  if (focus_.clip) editKey(vk);
}

void Player::keyUp(int vk) {
  Guard guard(*this);
  keyCode_ = vk;
  fireAll(Event::KeyUp);
}

void Player::setFocus(ClipRef clip, const std::string& var) {
  // The old focus is dropped first, so a clip that is gone or a variable without an input field
  // leaves nothing focused.
  focus_ = Focus{};
  Clip* c = clip.get();
  if (!c || !c->symbol) return;
  for (const TextField& f : c->symbol->fields)
    if (f.var == var && f.input) {
      focus_.clip = clip;
      focus_.field = &f;
      // The caret is a byte offset into the raw text and starts at its end.
      focus_.caret = clip.var(var).toText().size();
      touch();
      return;
    }
}

void Player::textInput(const std::string& utf8) {
  Guard guard(*this);
  if (!focus_.clip) return;
  std::string text = focus_.clip.var(focus_.field->var).toText();
  // A script may have shortened the text since the caret was last set.
  size_t caret = std::min(focus_.caret, text.size());
  size_t room = SIZE_MAX;
  if (focus_.field->maxChars > 0) {
    size_t used = utf16Length(text);
    // The text may already be over the limit, as scripts can set it freely, and a plain
    // subtraction would then wrap round to a huge room.
    room = used >= size_t(focus_.field->maxChars) ? 0 : focus_.field->maxChars - used;
  }
  // Character by character, so a long paste stops at the limit on a boundary.
  std::string add;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    // The lead byte gives the length; a stray continuation byte is taken alone, and substr stops
    // at the end of a truncated input.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::string ch = utf8.substr(i, len);
    i += len;
    if (isControl(ch)) continue;
    size_t units = utf16Length(ch);
    // Stops instead of skipping, so nothing after the character that did not fit slips in. With
    // one unit left, an emoji of two units ends the input.
    if (units > room) break;
    room -= units;
    add += ch;
  }
  if (add.empty()) return;
  text.insert(caret, add);
  focus_.caret = caret + add.size();
  focus_.clip.setVar(focus_.field->var, text);
}

void Player::editKey(int code) {
  std::string text = focus_.clip.var(focus_.field->var).toText();
  size_t& caret = focus_.caret;
  caret = std::min(caret, text.size());
  // Both helpers step over continuation bytes to the next character boundary. In "aé", three bytes
  // long, prev goes from 3 to 1 and next from 1 to 3. They move before testing, so prev needs i
  // above 0 and next needs i below the size.
  auto prev = [&](size_t i) {
    do --i;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    return i;
  };
  auto next = [&](size_t i) {
    do ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    return i;
  };
  switch (code) {
    case vk::Backspace:
      if (caret > 0) {
        size_t p = prev(caret);
        text.erase(p, caret - p);
        caret = p;
        focus_.clip.setVar(focus_.field->var, text);
      }
      break;
    case vk::Delete:
      if (caret < text.size()) {
        text.erase(caret, next(caret) - caret);
        focus_.clip.setVar(focus_.field->var, text);
      }
      break;
    case vk::Left:
      if (caret > 0) caret = prev(caret);
      break;
    case vk::Right:
      if (caret < text.size()) caret = next(caret);
      break;
    case vk::Home:
      caret = 0;
      break;
    case vk::End:
      caret = text.size();
      break;
    default:
      return;
  }
  // Moving the caret changes no variable, so the change is noted here.
  touch();
}

// ---- Outside -------------------------------------------------------------

void Player::getURL(const std::string& url, const std::string& target) {
  Guard guard(*this);
  static const std::string kFs = "fscommand:";
  // The prefix matches in any letter case, and such a URL never reaches the browser, even with no
  // onFSCommand set: "FSCommand:quit" passes "quit" on.
  if (lowerAscii(url.substr(0, kFs.size())) == kFs) {
    if (onFSCommand) onFSCommand(url.substr(kFs.size()), target);
    return;
  }
  svc_->browser.open(url, target);
}

void Player::stopAllSounds() {
  svc_->sound.stopAll();
  // Forgetting the channels means that stopped sounds do not report completion.
  channels_.clear();
}

void Player::pollSounds() {
  Guard guard(*this);
  for (int token : svc_->sound.takeFinished()) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](auto& p) { return p.first == token; });
    if (it == channels_.end()) continue;
    Sound* s = it->second;
    // Erased before the callback, which may start the sound again or destroy it and so change
    // channels_. If it destroys another finished sound, that sound's entries are gone and its
    // token is skipped.
    channels_.erase(it);
    if (s->onSoundComplete) s->onSoundComplete();
  }
}

}  // namespace rt

#pragma once
// A frame drawn in two passes. The first walks the player's display list and
// lists what it would draw, each item with the box of pixels it covers and
// what decides its look; comparing that list with the last frame's gives the
// damage: the boxes of items that appeared, went or changed. The second pass
// redraws only the damage, compositing the items that reach into it with
// pixman, straight, since most items are whole-pixel copies.

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "render/CachedImage.h"

namespace rt {
class Player;
struct Clip;
struct TextField;
struct Focus;
}  // namespace rt

namespace render {

class PictureCache;
class TextImages;

class DisplayList {
 public:
  DisplayList(double scale, int width, int height, PictureCache& pictures, TextImages& texts);

  // Lists what `player` shows in frame `frame` and redraws into `target` the
  // parts that changed since the last call, or all of it when `whole`;
  // `damage` gets those parts. False when nothing changed, or when a picture
  // was left unfinished (the picture cache says): then nothing is drawn.
  bool draw(const rt::Player& player, pixman_image_t* target, bool whole, uint64_t frame,
            std::vector<platform::Rect>& damage);

  // The images the last frame showed, sorted.
  std::vector<const Cached*> shown() const;
  // Those of the last listing, sorted: a frame put off lists what it waits to show.
  std::vector<const Cached*> listed() const;

  // What the walk carries down from a clip to its children.
  struct Node {
    cairo_matrix_t m;
    double alpha = 1;
  };

  // One thing a frame draws: a picture or a field's text (with its caret).
  struct Item {
    uint32_t slot = 0;  // the clip's
    int sub = 0;        // 0 its picture, 1 + i its field i
    uint32_t parent = 0;
    int depth = 0;
    const Cached* img = nullptr;
    bool plain = true;  // a whole-pixel copy with the image's top-left at (dx, dy)
    int dx = 0, dy = 0;
    cairo_matrix_t toImage{};  // otherwise: image pixel -> frame pixel
    double alpha = 1;
    pixman_box32_t box{};  // the frame pixels it may touch
    bool caret = false;
    pixman_box32_t caretBox{};
    unsigned color = 0;

    bool looksLike(const Item& o) const;
  };

 private:
  void list(const rt::Player& player);
  bool place(Item& it, const Cached& c, const cairo_matrix_t& m, bool prescaled) const;
  bool fieldItem(Item& it, const rt::Clip& c, const rt::TextField& f, const rt::Focus& focus, const Node& n);
  void diff(pixman_region32_t& dmg);
  void composite(const Item& it, pixman_image_t* target, pixman_region32_t& clip,
                 pixman_image_t* mask = nullptr);
  void compositePacked(const Item& it, pixman_image_t* target, pixman_region32_t& clip, pixman_image_t* mask);
  static void composeCaret(const Item& it, pixman_image_t* target);

  double scale_;
  int width_, height_;
  PictureCache& pictures_;
  TextImages& texts_;
  uint64_t frame_ = 0;
  std::vector<Node> nodes_;
  std::vector<Item> items_, lastItems_;
  std::vector<int> lastFirst_;  // by slot: the clip's first item in lastItems_, or -1
  std::vector<char> matched_;
  std::vector<uint32_t> scratch_;  // a strip of a packed picture
};

}  // namespace render

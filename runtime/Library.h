#pragma once
// The movie's library: symbols by linkage name, each a sequence of frames with
// a picture, a script and the objects the frame places.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Picture.h"

namespace rt {

class ClipRef;
using Script = std::function<void(ClipRef self)>;

enum class Align { Left, Center, Right };

// A text field that shows a clip variable (or, for input fields, edits it).
struct TextField {
  std::string var;
  double x = 0, y = 0, w = 0, h = 0;
  FontRole font = FontRole::Sans;
  double size = 16;
  unsigned color = 0xffffff;  // 0xRRGGBB
  Align align = Align::Left;
  bool bold = false;
  bool multiline = false;
  bool input = false;
  int maxChars = 0;  // input fields: most UTF-16 code units it holds, 0 no limit
};

// Where a clip takes mouse presses, in its own coordinates.
struct HitArea {
  enum Kind { None, Rect, Circle } kind = None;
  double x = 0, y = 0, w = 0, h = 0;  // Rect: origin and size; Circle: centre x, y and radius w
  bool contains(double px, double py) const;
};

// An object a frame places on its clip's timeline.
struct Placement {
  std::string symbol;
  std::string name;
  int depth = 0;  // timeline depth; drawn behind every clip attached at run time
  double x = 0, y = 0;
  double xscale = 100, yscale = 100;
};

struct FrameDef {
  PictureId picture = kNoPicture;
  Script script;                 // runs when the play head enters the frame
  std::vector<Placement> place;  // placed when the frame is entered
  bool clearPlaced = false;      // removes what earlier frames placed, first
};

struct Symbol {
  std::string name;
  std::vector<FrameDef> frames;  // frame k is frames[k - 1]
  std::vector<TextField> fields;
  HitArea hit;
  bool button = false;  // a button character: shows frame 1 up, 2 over, 3 down
  Script onLoad;        // runs once when an instance is created, before frame 1
  double alpha = 1.0;
};

// Symbols by linkage name, matched without regard to letter case.
class Library {
 public:
  Symbol& define(const std::string& name);
  const Symbol* find(const std::string& name) const;
  size_t size() const { return symbols_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Symbol>> symbols_;  // key: lower case
};

std::string lowerAscii(std::string s);

}  // namespace rt

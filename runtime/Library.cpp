/*
 * Keys symbols by the lower-cased linkage name, so define and find agree whatever case a script
 * uses.
 */
#include "runtime/Library.h"

#include <cctype>

namespace rt {

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HitArea::contains(double px, double py) const {
  switch (kind) {
    case Rect:
      return px >= x && px < x + w && py >= y && py < y + h;
    case Circle:
      return (px - x) * (px - x) + (py - y) * (py - y) <= w * w;
    case None:
      break;
  }
  return false;
}

Symbol& Library::define(const std::string& name) {
  auto& slot = symbols_[lowerAscii(name)];
  // Defining a name again, in any case, destroys the earlier Symbol; references and pointers to it
  // are then invalid.
  slot = std::make_unique<Symbol>();
  slot->name = name;
  return *slot;
}

const Symbol* Library::find(const std::string& name) const {
  auto it = symbols_.find(lowerAscii(name));
  return it == symbols_.end() ? nullptr : it->second.get();
}

}  // namespace rt

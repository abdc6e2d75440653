#pragma once
// Frames the library's symbols are built from.

#include "runtime/Clip.h"
#include "runtime/Library.h"

namespace movie {

// A frame that shows a picture.
inline rt::FrameDef shows(rt::PictureId pic) {
  rt::FrameDef f;
  f.picture = pic;
  return f;
}

// A frame that shows a picture and stops the clip there.
inline rt::FrameDef still(rt::PictureId pic) {
  rt::FrameDef f = shows(pic);
  f.script = [](rt::ClipRef self) { self.stop(); };
  return f;
}

// The last frame of a clip that plays once and goes.
inline rt::FrameDef removesItself() {
  rt::FrameDef f;
  f.script = [](rt::ClipRef self) { self.remove(); };
  return f;
}

}  // namespace movie

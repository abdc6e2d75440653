#pragma once
// Draws the library's pictures with Cairo. Only the renderer calls this.

#include <cairo.h>

#include "runtime/Picture.h"

namespace assets {

// Draws picture `id` with its clip's origin at the current origin of `cr`.
void drawPicture(cairo_t* cr, rt::PictureId id);

}  // namespace assets

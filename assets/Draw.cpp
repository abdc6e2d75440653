/*
 * Splits a picture id into the group, item and frame it stands for and calls that group's drawing
 * function.
 */
#include "assets/Draw.h"

#include "assets/Art.h"

namespace assets {

using namespace art;

void drawPicture(cairo_t* cr, rt::PictureId id) {
  if (id < 0 || id >= kPictureCount) return;
  // The drawing functions may leave clips and line styles set; the restore at the end drops them.
  cairo_save(cr);
  if (id < NamedCount) {
    Pic pic = static_cast<Pic>(id);
    if (pic <= EmblemDown)
      drawScreenPicture(cr, pic);
    else if (pic < TryotherPanel)
      drawPanelPicture(cr, pic);
    else
      drawPromoPicture(cr, pic);
  } else if (id < kDigitBase) {
    // Each colour has kBlockLooks ids in a row: offset 19 is colour 2, look 3.
    int i = id - kBlockBase;
    drawBlockPicture(cr, i / kBlockLooks, i % kBlockLooks);
  } else if (id < kLightningBase) {
    int i = id - kDigitBase;
    drawDigit(cr, i / kDigitLooks, i % kDigitLooks + 1);
  } else if (id < kFishBase) {
    drawLightning(cr, id - kLightningBase + 1);
  } else if (id < kTailBase) {
    int i = id - kFishBase;
    drawFish(cr, i / 2, i % 2 == 1);
  } else if (id < kProductBase) {
    int i = id - kTailBase;
    drawTail(cr, i / kTailLooks, i % kTailLooks + 1);
  } else {
    drawProduct(cr, id - kProductBase);
  }
  cairo_restore(cr);
}

}  // namespace assets

#pragma once
// One generator a recording; each fills a track of the given length, at any
// level, and the caller sets the final level and edges.

#include "tools/synth/Dsp.h"

namespace synth {

Track explodeSound(long frames);
Track fallSound(long frames);
Track moveLayerSound(long frames);
Track cannonSound(long frames);
Track gameOverSound(long frames);
Track blinkSound(long frames);
Track scoreUpSound(long frames);
Track bleepSound(long frames);

Track menuMusic(long frames);
Track gameOverMusic(long frames);
Track promotionMusic(long frames);

}  // namespace synth

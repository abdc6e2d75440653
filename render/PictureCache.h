#pragma once
// Every picture drawn once per scale it is shown at and kept, and the
// pictures of what comes next drawn ahead, in bands, in the pauses between
// frames, so that no frame draws one for the first time.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "render/CachedImage.h"
#include "runtime/Picture.h"

namespace rt {
class Library;
}

namespace render {

class PictureCache {
 public:
  using Clock = std::chrono::steady_clock;

  // Pictures of more bytes than `packAbove` are kept packed (by default,
  // those of a megabyte or more on a large screen).
  explicit PictureCache(double scale, std::optional<size_t> packAbove = {});
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Picture `id` drawn with the clip-to-image scale (sx, sy), drawn now if
  // it was not yet (a picture of the image's scale then counts as drawn in a
  // frame). Null for no picture. With a deadline set, a picture of the
  // image's scale is drawn only until then, and what is left of it waits.
  const Cached* get(rt::PictureId id, double sx, double sy, uint64_t frame);
  void startFrame(std::optional<Clock::time_point> deadline) {
    deadline_ = deadline;
    unfinished_.clear();
  }
  // Pictures get() left unfinished in this frame: it must wait for them,
  // which the next pauses draw first.
  bool unfinished() const { return !unfinished_.empty(); }

  // What comes next: the pictures of `symbols`, found through their frames
  // and placements, in that order. Pictures of the image's scale neither
  // coming nor `shown` (sorted) are let go: the one-shot screens' once they
  // have gone. True when any was.
  bool expect(const rt::Library& lib, const std::vector<std::string>& symbols,
              const std::vector<const Cached*>& shown);
  // Draws what comes next until `end`, a large picture in bands over
  // several calls. True when pictures are left to draw.
  bool drawAhead(Clock::time_point end);

  // Lets go of pictures at other scales not shown for a while.
  void evictUnused(uint64_t frame);

  bool holds(int id) const;  // drawn (wholly) at the image's scale and kept
  int drawnInFrames() const { return drawnInFrames_; }
  int cached() const;  // pictures at the image's scale held now
  size_t bytes() const;

 private:
  bool packs(rt::PictureId id) const;
  // Draws rows of `c` until `end`; false when time ran out first.
  bool drawUntil(Cached& c, rt::PictureId id, Clock::time_point end, bool drew);

  double scale_;
  size_t packAbove_;
  size_t aheadBudget_;  // bytes past which nothing new is drawn ahead
  // Pictures at the image's scale, by id; at other scales (a clip scaled or
  // mirrored), by id and scale.
  std::vector<std::unique_ptr<Cached>> pictures_;
  std::map<std::tuple<int, double, double>, Cached> scaled_;
  std::vector<rt::PictureId> ahead_;
  std::optional<Clock::time_point> deadline_;
  std::vector<rt::PictureId> unfinished_;  // drawn first in the next pause
  double msPerRow_ = 0;                    // of the picture being drawn in bands, measured
  int drawnInFrames_ = 0;
};

}  // namespace render

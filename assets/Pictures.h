#pragma once
// Ids and bounds of every picture the library's frames show. The runtime and
// the movie only handle these ids; assets/Draw.h draws them.

#include "runtime/Picture.h"

namespace assets {

// Pictures with one look. Coordinates of each picture are those of the clip
// that shows it (its origin is the clip's registration point).
enum Pic : int {
  // Main timeline, frames 4 and 5.
  PitBackground,  // 290 x 559 from x = -5
  SidePanel,      // 165 x 280
  LabelSpeed,
  LabelScore,
  LabelPieces,
  LabelLines,
  BtSoundUp,  // 60 x 24 faces with their captions
  BtSoundOver,
  BtPauseUp,
  BtPauseOver,
  BtNewUp,
  BtNewOver,
  BtHelpUp,
  BtHelpOver,
  IndicatorUp,  // the mark `s`
  IndicatorOver,
  EmblemUp,
  EmblemOver,
  EmblemDown,
  // Menu and game over.
  InitSpeedPanel,
  SpeedCellUp,   // `speedval` frame 1
  SpeedCellLit,  // frame 2
  PlayUp,
  PlayOver,
  GoverPanel,
  YesUp,
  YesOver,
  NoUp,
  NoOver,
  HelpPanel,
  CloseUp,
  CloseOver,
  // Name entry and the table.
  EnterNamePanel,
  OkUp,
  OkOver,
  ToptenPanel,
  ExitUp,
  ExitOver,
  // Promotion.
  TryotherPanel,
  Background,  // full stage, 770 x 564
  NamedCount
};

constexpr int kFishCount = 4;

// Pictures of the animated clips, by frame.
rt::PictureId blockPic(int color, int frame);  // color 0-8, frame 1-10 (11 shows nothing)
rt::PictureId digitPic(int digit, int frame);  // frame 1-7 (8 shows nothing)
rt::PictureId lightningPic(int frame);         // frame 1-7 (8 shows nothing)
rt::PictureId fishPic(int fish, int frame);    // fish 0-3, frame 1 faces left, 2 right
rt::PictureId tailPic(int fish, int frame);    // frame 1-4
rt::PictureId productPic(int tile);  // 100 x 100, tiles 0-3: top left, top right, bottom left, bottom right
int pictureCount();

struct Bounds {
  double x = 0, y = 0, w = 0, h = 0;
};
// The area a picture may paint, in its clip's coordinates.
Bounds bounds(rt::PictureId id);

}  // namespace assets

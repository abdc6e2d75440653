#pragma once
// What the runtime knows of pictures and fonts: their names. The asset
// catalogue draws them; this is the one header of the runtime it sees.

namespace rt {

// A picture is drawn by the asset catalogue; the runtime only knows its id.
using PictureId = int;
constexpr PictureId kNoPicture = -1;

// The typefaces a text field may ask for.
enum class FontRole { Display, Table, Sans };

}  // namespace rt

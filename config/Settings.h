#pragma once
// Values the game leaves to whoever ships it. Change them here and nowhere else.

#include <array>
#include <cstdint>

namespace settings {

// Offset mixed into every code unit of the score file. Changing it makes
// existing score files unreadable (they are then replaced by the default).
constexpr uint16_t kScoreFileKey = 0x4B1D;

// The publisher's home page, behind the emblem button.
constexpr const char* kPublisherUrl = "https://www.lanternfish-games.example/";

// The product pages of the promotion screen, in the order of `links`: the
// tile top right, bottom right, bottom left, top left.
constexpr std::array<const char*, 4> kProductLinks = {
    "https://www.lanternfish-games.example/tidewell/",
    "https://www.lanternfish-games.example/quarrystack/",
    "https://www.lanternfish-games.example/glimmer-loom/",
    "https://www.lanternfish-games.example/hexfall/",
};

}  // namespace settings

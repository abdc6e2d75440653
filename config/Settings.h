#pragma once
// Values the game leaves to whoever ships it.

#include <cstdint>

// The web addresses are settings of the build: BIPIT_PUBLISHER_URL and
// BIPIT_PRODUCT_URLS in CMake.
#include "config/Addresses.h"

namespace settings {

// Offset mixed into every code unit of the score file. Changing it makes
// existing score files unreadable (they are then replaced by the default).
constexpr uint16_t kScoreFileKey = 0x4B1D;

}  // namespace settings

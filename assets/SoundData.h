#pragma once
// The recordings built into the program, one WAV file each. The table is
// generated at build time together with the files it points at.

#include <span>

namespace assets {

struct EmbeddedSound {
  const char* linkage;
  const unsigned char* begin;
  const unsigned char* end;
};

std::span<const EmbeddedSound> embeddedSounds();

}  // namespace assets

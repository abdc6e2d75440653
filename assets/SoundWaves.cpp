/*
 * Finds a built-in WAV file by its linkage name and exposes its samples without decoding or
 * copying them here. soundRecording() takes the name from the sound's catalogue entry, soundWave()
 * looks up the bytes, and samplesOf() walks the chunks to the audio. An unknown name or an
 * unsuitable file ends in an empty span.
 */
#include <bit>
#include <cstdint>
#include <cstring>

#include "assets/SoundData.h"
#include "assets/Sounds.h"

namespace assets {

namespace {

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The samples of a mono 16-bit PCM file, in place: they are read as the
// host's int16_t, so only where that is little-endian and they lie aligned.
std::span<const int16_t> samplesOf(std::span<const unsigned char> file, int& rate) {
  if constexpr (std::endian::native != std::endian::little) return {};
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return {};
  bool pcm16 = false;
  for (size_t at = 12; at + 8 <= file.size();) {
    const unsigned char* chunk = file.data() + at;
    const size_t size = le32(chunk + 4);
    // Compared by subtraction, since the loop condition guarantees at + 8 fits; this keeps the
    // chunk inside the file.
    if (size > file.size() - at - 8) return {};
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      pcm16 = le16(chunk + 8) == 1 && le16(chunk + 10) == 1 && le16(chunk + 22) == 16;
      rate = int(le32(chunk + 12));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      const unsigned char* data = chunk + 8;
      // The format chunk has to come before the data, or pcm16 is still false here.
      if (!pcm16 || reinterpret_cast<uintptr_t>(data) % alignof(int16_t) != 0) return {};
      return {reinterpret_cast<const int16_t*>(data), size / 2};
    }
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace

std::span<const unsigned char> soundWave(const std::string& linkage) {
  for (const EmbeddedSound& s : embeddedSounds())
    if (linkage == s.linkage) return {s.begin, static_cast<std::size_t>(s.end - s.begin)};
  return {};
}

platform::Wave soundRecording(SoundId id) {
  const SoundInfo& info = soundInfo(id);
  platform::Wave w;
  w.name = info.linkage;
  w.role = info.role;
  w.samples = samplesOf(soundWave(info.linkage), w.rate);
  return w;
}

}  // namespace assets

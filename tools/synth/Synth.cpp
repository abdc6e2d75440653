/*
 * Renders a catalogued sound by name and packs samples into a WAVE file. renderSound finds the
 * name in the asset catalogue and uses the same index into kRecipes, so the two tables must keep
 * the same order, which is checked at compile time. The recipe's generator fills a track, and
 * finish turns it into samples with the wanted loudness and fades.
 */
#include "tools/synth/Synth.h"

#include <cmath>

#include "assets/Sounds.h"
#include "tools/synth/Generators.h"

namespace synth {

namespace {

using assets::SoundId;

// How each catalogued sound is made: its generator and its edges.
struct Recipe {
  SoundId id;
  Track (*make)(long frames);
  // In seconds; finish applies them.
  double fadeIn, fadeOut;
};

constexpr Recipe kRecipes[] = {
    {SoundId::explodesnd, explodeSound, 0.0005, 0.004},
    {SoundId::fallsnd, fallSound, 0.001, 0.01},
    {SoundId::movelayersnd, moveLayerSound, 0.002, 0.008},
    {SoundId::cannonsnd, cannonSound, 0.0005, 0.08},
    {SoundId::goversnd, gameOverSound, 0.003, 0.03},
    {SoundId::bleenksnd, blinkSound, 0.001, 0.008},
    {SoundId::scoreupsnd, scoreUpSound, 0.001, 0.03},
    {SoundId::bleep3snd, bleepSound, 0.002, 0.01},
    {SoundId::props070snd, menuMusic, 0.005, 0.4},
    {SoundId::av028snd, gameOverMusic, 0.005, 0.6},
    // Loops: only a few milliseconds of fade, as the repeat follows at once.
    {SoundId::hi001snd, promotionMusic, 0.01, 0.01},
};

constexpr bool coversTheCatalogue() {
  // The sizes are compared first so that the loop never indexes past kRecipes.
  if (std::size(kRecipes) != assets::kSoundCount) return false;
  for (std::size_t i = 0; i < assets::kSoundCount; ++i)
    if (kRecipes[i].id != assets::kSoundCatalogue[i].id) return false;
  return true;
}
static_assert(coversTheCatalogue(), "one recipe a catalogued sound, in the catalogue's order");

// Little-endian writer into a buffer sized up front.
struct Writer {
  // The caller's buffer, which must already be large enough: writes advance at but never grow it
  // or check its end.
  std::vector<unsigned char>& out;
  std::size_t at = 0;
  void u16(unsigned v) {
    out[at++] = static_cast<unsigned char>(v & 0xff);
    out[at++] = static_cast<unsigned char>((v >> 8) & 0xff);
  }
  void u32(unsigned v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void tag(const char* four) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(four[i]);
  }
};

}  // namespace

std::vector<std::int16_t> renderSound(std::string_view linkage, double seconds, double loudnessDb) {
  for (std::size_t i = 0; i < assets::kSoundCount; ++i)
    if (assets::kSoundCatalogue[i].linkage == linkage) {
      const Recipe& r = kRecipes[i];
      const long frames = std::lround(seconds * kRate);
      // A length that rounds to no frames gives the same empty result as an unknown name.
      if (frames <= 0) return {};
      return finish(r.make(frames), loudnessDb, r.fadeIn, r.fadeOut);
    }
  return {};
}

std::vector<unsigned char> waveFile(const std::vector<std::int16_t>& pcm, int rate) {
  const auto bytes = static_cast<unsigned>(pcm.size() * 2);
  // The header fields below add up to exactly 44 bytes; changing them means changing this size
  // too.
  std::vector<unsigned char> out(44 + bytes);
  Writer w{out};
  w.tag("RIFF");
  // This size leaves out the tag and itself, 8 bytes: one second at 22050 Hz has 44100 data bytes,
  // a size field of 44136 and a file of 44144.
  w.u32(36 + bytes);
  w.tag("WAVE");
  w.tag("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(1);  // mono
  w.u32(static_cast<unsigned>(rate));
  w.u32(static_cast<unsigned>(rate) * 2);
  w.u16(2);
  w.u16(16);
  w.tag("data");
  w.u32(bytes);
  // The cast keeps the two's complement bits, so -1 is written as ff ff.
  for (std::int16_t s : pcm) w.u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace synth

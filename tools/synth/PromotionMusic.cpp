// Promotion music: relaxed, as if heard under water; it repeats end to start.
//
// F major, 4/4, eight bars whose tempo (about 96 bpm) makes them fill the
// recording exactly. One chord a bar: Fmaj7 - Am7 - Bbmaj7 - Cadd9 - Fmaj7 -
// Dm7 - Gm7 - C7sus4, the last leading back to the first. A slow vibraphone
// tune over a chorused pad whose filter breathes twice a loop, a soft sine
// bass, droplets of broken chords with a long echo, and the odd bubble. Every
// tail and echo past the end wraps onto the start, so the repeat is seamless.

#include <cmath>

#include "tools/synth/Generators.h"
#include "tools/synth/Instruments.h"

namespace synth {

namespace {

constexpr double kBeatsPerLoop = 32;

constexpr const char* kTune =
    "A4:1.5 C5:.5 E5:2 | G5:1.5 E5:.5 C5:2 | D5:1.5 F5:.5 A5:2 | G5:1 E5:1 D5:2 |"
    "C5:1.5 A4:.5 E5:1 F5:1 | A5:2 F5:1 D5:1 | F5:1.5 D5:.5 Bb4:2 | G5:2 F5:1 C5:1";

constexpr const char* kPad =
    "F3+A3+C4+E4:4 E3+A3+C4+G4:4 F3+Bb3+D4+A4:4 E3+G3+C4+D4:4 "
    "F3+A3+C4+E4:4 D3+A3+C4+F4:4 F3+Bb3+D4+G4:4 F3+Bb3+C4+G4:4";

constexpr const char* kDroplets =
    "F5+A5+C6+E6:4 E5+G5+A5+C6:4 F5+A5+Bb5+D6:4 E5+G5+C6+D6:4 "
    "F5+A5+C6+E6:4 D5+F5+A5+C6:4 D5+F5+G5+Bb5:4 C5+F5+G5+Bb5:4";

constexpr const char* kBass =
    "F2:3 C3:1 | A1:3 E2:1 | Bb1:3 F2:1 | C2:3 G2:1 | F2:3 C3:1 | D2:3 A2:1 | G1:3 D2:1 | C2:3 G2:1";

// Warm pad under water: detuned saws through a low-pass that opens and closes
// twice per loop; the sweep follows the clock of the whole piece, not the note.
void pad(Track& t, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 1.2;
  const double loop = static_cast<double>(t.frames()) / kRate;
  double phases[2] = {0.13 * n.midi - std::floor(0.13 * n.midi), 0.71 * n.midi - std::floor(0.71 * n.midi)};
  const double detune[2] = {-0.003, 0.003};
  Svf lp;
  const long s0 = std::lround(n.start * kRate);
  const long len = std::lround((n.length + rel) * kRate);
  for (long i = 0; i < len; ++i) {
    const double s = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 0; k < 2; ++k) {
      const double dt = f * (1 + detune[k]) / kRate;
      v += saw(phases[k], dt);
      phases[k] += dt;
      if (phases[k] >= 1) phases[k] -= 1;
    }
    // Steps of 32 samples are smooth enough for the sweep and spare the filter.
    const double clock = (n.start + static_cast<double>(i & ~31L) / kRate) / loop;
    const double cutoff = 420 + 500 * (0.5 - 0.5 * cosine(2 * clock));
    t.add(s0 + i, lp.run(v * 0.5, cutoff, 1.1).low * attack(s, 0.8) * release(s, n.length, rel) * n.velocity);
  }
}

// A drop: a pure tone that bends up a little as it starts and fades quickly.
void droplet(Track& t, const Note& n) {
  const double f = midiHz(n.midi);
  Phase p;
  const long s0 = std::lround(n.start * kRate);
  for (long i = 0; i < std::lround(0.6 * kRate); ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double hz = f * (1.0 - 0.06 * std::exp(-s / 0.01));
    t.add(s0 + i, p.sine(hz) * std::exp(-s / 0.12) * attack(s, 0.002) * n.velocity);
  }
}

// A bubble: a quick upward sweep with a soft wobble.
void bubble(Track& t, double at, double fromHz, double toHz, double length, double level) {
  Phase p;
  const long s0 = std::lround(at * kRate);
  for (long i = 0; i < std::lround(length * kRate); ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double x = s / length;
    const double env = sine(0.5 * x);
    t.add(s0 + i, level * p.sine(glide(fromHz, toHz, x) * (1 + 0.04 * sine(40 * s))) * env * env);
  }
}

}  // namespace

Track promotionMusic(long frames) {
  const double loop = static_cast<double>(frames) / kRate;
  const double beat = loop / kBeatsPerLoop;
  Track lead(frames, true), pads(frames, true), bass(frames, true), drops(frames, true), fizz(frames, true);
  play(lead, parseScore(kTune, beat, 0, 0.9), vibes);
  play(pads, parseScore(kPad, beat), pad);
  play(bass, parseScore(kBass, beat, 0, 0.7), roundBass);

  // Droplets fall on eighths, some left out and each at its own strength, from
  // a fixed seed so every render drips the same way.
  Noise noise(0xD209u);
  std::vector<Note> drips;
  for (const Note& n :
       arpeggiate(parseScore(kDroplets, beat), beat / 2, {0, 2, 1, 3, 2, 4, 3, 1}, 0.3, 1.0)) {
    if (noise.unit() < 0.3) continue;
    drips.push_back({n.start, n.length, n.midi, 0.4 + 0.6 * noise.unit()});
  }
  play(drops, drips, droplet);
  for (int bar = 0; bar < 8; ++bar) {
    const int count = 1 + static_cast<int>(noise.unit() * 3);
    for (int b = 0; b < count; ++b) {
      const double at = (bar * 4 + noise.unit() * 4) * beat;
      const double from = 250 + 300 * noise.unit();
      bubble(fizz, at, from, from * (2.5 + noise.unit()), 0.03 + 0.04 * noise.unit(),
             0.5 + 0.5 * noise.unit());
    }
  }

  Track mix(frames, true);
  mix.mix(lead, 0.42);
  Chorus chorus(12, 4, 10 / loop);  // ten sweeps a loop, so it meets itself at the wrap
  mix.mix(processed(pads, [&](double x) { return 0.6 * x + 0.6 * chorus.run(x); }), 0.3);
  mix.mix(bass, 0.38);
  Echo echo(1.5 * beat, 0.45, 0.5);
  mix.mix(processed(drops, [&](double x) { return x + 0.6 * echo.run(x); }), 0.12);
  mix.mix(fizz, 0.06);
  Track send(frames, true);
  send.mix(lead, 0.6);
  send.mix(pads, 0.3);
  send.mix(drops, 0.4);
  send.mix(fizz, 0.3);
  Reverb deep(0.9, 0.55);
  mix.mix(processed(send, [&](double x) { return deep.run(x); }), 0.6);
  // Water takes the edge off the top.
  OnePoleLow dull1, dull2;
  process(mix, [&](double x) { return dull2.run(dull1.run(x, 4200), 4200); });
  return mix;
}

}  // namespace synth

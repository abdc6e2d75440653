// Menu music: bright and inviting.
//
// D major, 4/4 at 120 bpm, eight bars (16 s) with the last chord left ringing
// to the end. Two four-bar phrases: the first climbs through D - Bm - G - A and
// rests on the dominant; the answer reaches up to the high D over D - Bm and
// comes home through Em7 - A7 - D. Electric-piano tune with a dotted-eighth
// echo, plucked eighth-note broken chords, a bouncing root-fifth-octave bass,
// and a light kit (kick on 1 and 3, handclap on 2 and 4, shaker eighths) in a
// small room.

#include <cmath>

#include "tools/synth/Generators.h"
#include "tools/synth/Instruments.h"

namespace synth {

namespace {

constexpr double kBeat = 0.5;

constexpr const char* kTune =
    "D5:.5 F#5:.5 A5:1 A5:.5 B5:.5 A5:1 | F#5:1.5 D5:.5 B4:1 D5:1 |"
    "G5:.5 F#5:.5 E5:.5 D5:.5 B5:1 G5:1 | A5:1.5 G5:.5 F#5:.5 E5:.5 C#5:1 |"
    "D5:.5 F#5:.5 A5:1 D6:1 C#6:.5 B5:.5 | A5:1 F#5:1 B5:1.5 A5:.5 |"
    "G5:1 E5:1 C#5:.5 E5:.5 A5:.5 G5:.5 | F#5:.5 E5:.5 D5:5.5";

constexpr const char* kChords =
    "D4+F#4+A4:4 B3+D4+F#4:4 G3+B3+D4:4 A3+C#4+E4:4 D4+F#4+A4:4 B3+D4+F#4:4 E3+G3+B3+D4:2 A3+C#4+E4+G4:2";

constexpr const char* kFinalChord = "r:28 D4+F#4+A4+D5:6";

constexpr const char* kBass =
    "D2:1.5 D2:.5 A2:1 D3:1 | B1:1.5 B1:.5 F#2:1 B2:1 | G2:1.5 G2:.5 D2:1 G2:1 | A1:1.5 A1:.5 E2:1 A2:1 |"
    "D2:1.5 D2:.5 A2:1 D3:1 | B1:1.5 B1:.5 F#2:1 B2:1 | E2:1 B1:1 A1:1 C#2:1 | D2:6";

// Kick: a sine dropping from 130 to 45 Hz.
void kick(Track& t, double at, double level) {
  Phase p;
  const long s0 = std::lround(at * kRate);
  for (long i = 0; i < std::lround(0.22 * kRate); ++i) {
    const double s = static_cast<double>(i) / kRate;
    t.add(s0 + i, level * p.sine(glide(130, 45, s / 0.08)) * std::exp(-s / 0.07) * attack(s, 0.001));
  }
}

// Noise hits: band-passed seeded noise with a fast decay (clap, shaker).
void hit(Track& t, Noise& noise, double at, double hz, double q, double decay, double level) {
  Svf band;
  const long s0 = std::lround(at * kRate);
  for (long i = 0; i < std::lround(decay * 6 * kRate); ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double v = band.run(noise.next(), hz, q).band;
    t.add(s0 + i, level * v * std::exp(-s / decay) * attack(s, 0.0008));
  }
}

}  // namespace

Track menuMusic(long frames) {
  Track lead(frames, false), keys(frames, false), bass(frames, false), kit(frames, false);
  play(lead, parseScore(kTune, kBeat, 0, 0.9), electricPiano);
  play(keys, arpeggiate(parseScore(kChords, kBeat), kBeat / 2, {0, 2, 1, 2, 3, 2, 1, 2}, kBeat / 2, 0.8),
       pluck);
  play(keys, parseScore(kFinalChord, kBeat, 0, 0.8), harp);
  play(bass, parseScore(kBass, kBeat), roundBass);

  Noise noise(0x3E2Au);
  for (int bar = 0; bar < 7; ++bar) {
    const double b = bar * 4 * kBeat;
    kick(kit, b, 1.0);
    kick(kit, b + 2 * kBeat, 0.85);
    hit(kit, noise, b + kBeat, 1400, 0.9, 0.03, 0.9);
    hit(kit, noise, b + 3 * kBeat, 1400, 0.9, 0.03, 0.9);
    for (int e = 0; e < 8; ++e) hit(kit, noise, b + e * kBeat / 2, 7000, 1.5, 0.012, e % 2 ? 0.35 : 0.2);
  }
  kick(kit, 28 * kBeat, 1.0);

  Track mix(frames, false);
  mix.mix(lead, 0.5);
  Echo echo(0.75 * kBeat, 0.3, 0.4);
  mix.mix(processed(lead, [&](double x) { return echo.run(x); }), 0.15);
  mix.mix(keys, 0.2);
  mix.mix(bass, 0.42);
  mix.mix(kit, 0.32);
  Track send(frames, false);
  send.mix(lead, 0.5);
  send.mix(keys, 0.3);
  send.mix(kit, 0.15);
  Reverb room(0.5, 0.4);
  mix.mix(processed(send, [&](double x) { return room.run(x); }), 0.35);
  return mix;
}

}  // namespace synth

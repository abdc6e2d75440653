// Game-over music: wistful, in a minor key.
//
// A minor, 4/4 at 88 bpm, eight bars (21.8 s) and the last note left to die
// away. The tune falls by step from the fifth in a sequence that rises a step
// each bar (Am - F - C), sighs onto the dominant (G), then answers over Dm - Am
// and a half-diminished ii - V7 (Bm7b5 - E7) back to A. A breathy flute sings
// over harp arpeggios, low bass on the roots and a soft string pad, in a large
// hall with a one-beat echo on the flute.

#include "tools/synth/Generators.h"
#include "tools/synth/Instruments.h"

namespace synth {

namespace {

constexpr double kBeat = 60.0 / 88.0;

constexpr const char* kTune =
    "E5:1.5 D5:.5 C5:1 A4:1 | F5:1.5 E5:.5 D5:1 C5:1 | G5:1.5 F5:.5 E5:1 C5:1 | D5:1.5 C5:.5 B4:2 |"
    "A4:1 D5:1 F5:1.5 E5:.5 | E5:1 C5:1 A4:2 | B4:1 D5:.5 F5:.5 E5:1.5 D5:.5 | C5:1 B4:1 A4:4.5";

constexpr const char* kHarpChords =
    "A2+E3+A3+C4:4 F2+C3+F3+A3:4 C3+G3+C4+E4:4 G2+D3+G3+B3:4 D3+A3+D4+F4:4 A2+E3+A3+C4:4 "
    "B2+F3+A3+D4:2 E2+B2+D3+G#3:2 A2+E3+A3+C4:1";

// Rolled upwards, one string every 70 ms.
constexpr const char* kFinalChord = "r:29 A2+E3+A3+C4+E4:.5";

constexpr const char* kBass = "A1:4 F1:4 C2:4 G1:4 D2:4 A1:4 B1:2 E2:2 A1:5";

constexpr const char* kPad =
    "A3+C4+E4:4 A3+C4+F4:4 G3+C4+E4:4 G3+B3+D4:4 A3+D4+F4:4 A3+C4+E4:4 A3+B3+D4+F4:2 G#3+B3+D4+E4:2 "
    "A3+C4+E4:4.5";

}  // namespace

Track gameOverMusic(long frames) {
  Track lead(frames, false), harps(frames, false), bass(frames, false), pad(frames, false);
  play(lead, parseScore(kTune, kBeat, 0, 0.9), flute);
  play(harps, arpeggiate(parseScore(kHarpChords, kBeat), kBeat / 2, {0, 1, 2, 3, 4, 3, 2, 1}, kBeat, 0.7),
       harp);
  play(harps, arpeggiate(parseScore(kFinalChord, kBeat), 0.07, {0, 1, 2, 3, 4}, 4.0, 0.6), harp);
  play(bass, parseScore(kBass, kBeat, 0, 0.8), roundBass);
  play(pad, parseScore(kPad, kBeat), strings);

  Track mix(frames, false);
  mix.mix(lead, 0.45);
  Echo echo(kBeat, 0.25, 0.5);
  mix.mix(processed(lead, [&](double x) { return echo.run(x); }), 0.12);
  mix.mix(harps, 0.22);
  mix.mix(bass, 0.35);
  mix.mix(pad, 0.14);
  Track send(frames, false);
  send.mix(lead, 0.5);
  send.mix(harps, 0.4);
  send.mix(pad, 0.3);
  Reverb hall(0.85, 0.35);
  mix.mix(processed(send, [&](double x) { return hall.run(x); }), 0.55);
  return mix;
}

}  // namespace synth

// The eight short effects. Each is a few layers of tone and seeded noise with
// its own envelope; lengths come from the caller.

#include <cmath>

#include "tools/synth/Generators.h"
#include "tools/synth/Instruments.h"

namespace synth {

namespace {

double seconds(long i) { return static_cast<double>(i) / kRate; }

// Band-limited square from two saws half a period apart.
double square(double phase, double dt) {
  double other = phase + 0.5;
  if (other >= 1) other -= 1;
  return 0.5 * (saw(phase, dt) - saw(other, dt));
}

}  // namespace

// A block bursts: a bright crack of high-passed noise over a very short
// falling thump, all gone within 50 ms. Many overlap when a row goes.
Track explodeSound(long frames) {
  Track t(frames, false);
  Noise noise(0xB1A57u);
  Svf crackFilter, gritFilter;
  Phase thump;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double n = noise.next();
    const double crack = crackFilter.run(n, 1400, 0.7).high * std::exp(-s / 0.011);
    const double grit = 0.6 * gritFilter.run(n, 3000, 1.3).band * std::exp(-s / 0.02);
    const double low = 0.35 * thump.sine(glide(180, 70, s / 0.04)) * std::exp(-s / 0.015);
    t.at(i) = static_cast<float>((crack + grit + low) * attack(s, 0.0006));
  }
  return t;
}

// The pieces hit the floor: a low sine knocked down in pitch, a touch of its
// octave so small speakers carry it, and a dull wooden knock on the strike.
Track fallSound(long frames) {
  Track t(frames, false);
  Noise noise(0xFA11u);
  Svf knockFilter;
  Phase body, upper;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double hz = glide(170, 65, s / 0.06);
    const double thud =
        body.sine(hz) * std::exp(-s / 0.03) + 0.35 * upper.sine(2 * hz) * std::exp(-s / 0.018);
    const double knock = 0.5 * knockFilter.run(noise.next(), 650, 1.5).band * std::exp(-s / 0.006);
    t.at(i) = static_cast<float>((thud + knock) * attack(s, 0.0015));
  }
  return t;
}

// The rows above close up: a swish of noise through a band-pass sliding down,
// with a soft tone gliding along under it.
Track moveLayerSound(long frames) {
  Track t(frames, false);
  Noise noise(0x5119u);
  Svf band;
  Phase tone;
  const double len = seconds(frames);
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double x = s / len;
    const double env = attack(s, 0.012) * std::exp(-s / 0.03);
    const double swish = 1.6 * band.run(noise.next(), glide(3400, 600, x), 3.0).band;
    const double glideTone = 0.3 * tone.sine(glide(900, 420, x));
    t.at(i) = static_cast<float>((swish + glideTone) * env);
  }
  return t;
}

// Lightning: a cannon shot. A sharp crack, a deep body falling from 100 to
// 38 Hz with a punch an octave above it, a rumble of low noise, and a short
// echoing room behind it.
Track cannonSound(long frames) {
  Track t(frames, false);
  Noise noise(0xCA7707u);
  Svf crackFilter;
  OnePoleLow rumble1, rumble2;
  Phase body, upper;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double n = noise.next();
    const double crack = 0.7 * crackFilter.run(n, 2200, 0.7).high * std::exp(-s / 0.006);
    const double boom = body.sine(glide(100, 38, s / 0.3)) * std::exp(-s / 0.2);
    const double punch = 0.5 * upper.sine(glide(230, 80, s / 0.1)) * std::exp(-s / 0.07);
    const double rumble = 3.0 * rumble2.run(rumble1.run(n, 320), 320) * std::exp(-s / 0.28);
    t.at(i) = static_cast<float>((crack + boom + punch + rumble) * attack(s, 0.0008));
  }
  Reverb room(0.45, 0.5);
  process(t, [&](double x) { return x + 0.5 * room.run(x); });
  return t;
}

// Game over: a falling phrase on a soft square wave, G4 E flat4 C4, then a
// long B3 that sags towards G3 with a slow wobble.
Track gameOverSound(long frames) {
  Track t(frames, false);
  struct Step {
    double at, midi;
  };
  const Step steps[4] = {{0.0, 67}, {0.12, 63}, {0.24, 60}, {0.36, 59}};
  const double len = seconds(frames);
  double phase = 0;
  Svf tone;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    int k = 0;
    while (k < 3 && s >= steps[k + 1].at) ++k;
    const double since = s - steps[k].at;
    double midi = steps[k].midi;
    double env = attack(since, 0.004);
    if (k < 3) {
      env *= release(since, 0.095, 0.02);
    } else {
      midi -= 4.0 * std::pow(since / (len - steps[3].at), 1.5);
      midi += 0.25 * sine(6.0 * since);
      env *= 1.0 - 0.5 * since / (len - steps[3].at);
    }
    const double dt = midiHz(midi) / kRate;
    const double v = tone.run(square(phase, dt), 1800, 0.7).low;
    phase += dt;
    if (phase >= 1) phase -= 1;
    t.at(i) = static_cast<float>(v * env);
  }
  return t;
}

// A title block steps down: a light sine blip that flicks up a fourth in its
// first few milliseconds and dies quickly.
Track blinkSound(long frames) {
  Track t(frames, false);
  Phase tone;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double hz = glide(1320, 1760, s / 0.012);
    const double v = tone.sine(hz);
    t.at(i) = static_cast<float>((v + 0.15 * v * v * v) * attack(s, 0.001) * std::exp(-s / 0.025));
  }
  return t;
}

// The points fly to the score: a rising chime, four small bells on C6 E6 G6
// C7 struck in quick succession, each ringing on under the next. A bell is
// its fundamental and two inharmonic partials that fade faster.
Track scoreUpSound(long frames) {
  Track t(frames, false);
  const double notes[4] = {84, 88, 91, 96};
  const double partials[3][2] = {{1.0, 1.0}, {2.76, 0.3}, {5.4, 0.12}};
  for (int k = 0; k < 4; ++k) {
    const double f = midiHz(notes[k]);
    const long start = std::lround((0.05 * k) * kRate);
    const double decay = 0.09 + 0.02 * k;
    for (long i = 0; start + i < frames; ++i) {
      const double s = seconds(i);
      double bell = 0;
      for (int p = 0; p < 3; ++p)
        if (partials[p][0] * f < 10000)
          bell += partials[p][1] * sine(partials[p][0] * f * s) * std::exp(-s * (1 + 2 * p) / decay);
      t.add(start + i, bell * attack(s, 0.001) * (0.8 + 0.1 * k));
    }
  }
  return t;
}

// The speed goes up: one short electronic beep on C6, a sine with a little of
// its odd harmonics so it cuts through.
Track bleepSound(long frames) {
  Track t(frames, false);
  const double f = midiHz(84);
  const double held = seconds(frames) - 0.045;
  for (long i = 0; i < frames; ++i) {
    const double s = seconds(i);
    const double w = f * s;
    const double v = sine(w) + 0.25 * sine(3 * w) + 0.08 * sine(5 * w);
    t.at(i) = static_cast<float>(v * attack(s, 0.004) * release(s, held, 0.035));
  }
  return t;
}

}  // namespace synth

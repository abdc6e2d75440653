/*
 * Turns score text into timed notes and adds their sound to a track. parseScore yields the notes,
 * arpeggiate can break chords into single notes, and play hands them one by one to an instrument.
 * An instrument sets up fresh oscillators, noise and filters for the note, then gives render a
 * function of time. Render must call it once per sample in order, because several of these
 * functions carry state between samples. A note sounds for its held length plus the instrument's
 * release.
 */
#include "tools/synth/Instruments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace synth {

namespace {

// Gives the MIDI number, with octaves starting at C: Bb4 is step 11 less 1, so 12 * 5 + 10 = 70.
// The octave must run to the end of the text, or the pitch is rejected.
double parsePitch(std::string_view p) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (p.empty() || p[0] < 'A' || p[0] > 'G') throw std::invalid_argument("bad pitch: " + std::string(p));
  int pc = kSteps[p[0] - 'A'];
  std::size_t i = 1;
  if (i < p.size() && p[i] == '#') ++pc, ++i;
  if (i < p.size() && p[i] == 'b') --pc, ++i;
  int octave = 0;
  const char* end = p.data() + p.size();
  if (i == p.size() || std::from_chars(p.data() + i, end, octave).ptr != end)
    throw std::invalid_argument("bad octave: " + std::string(p));
  return 12.0 * (octave + 1) + pc;
}

long startFrame(const Note& n) { return std::lround(n.start * kRate); }

// Renders frames [0, seconds) of a note through f(t) into the track.
template <class F>
void render(Track& track, const Note& n, double seconds, F&& f) {
  const long s0 = startFrame(n);
  const long len = std::lround(seconds * kRate);
  for (long i = 0; i < len; ++i) track.add(s0 + i, f(static_cast<double>(i) / kRate) * n.velocity);
}

// Decaying sine partials, each turned by a rotation and damped by a constant
// factor per sample: no sine or exponential per sample, so long notes are cheap.
class Partials {
 public:
  // A partial at `hz` starting at `amp` and falling to 1/e in `tau` seconds;
  // those that would fold over the top of the band are left out.
  void add(double hz, double amp, double tau) {
    // This limit is 9922.5 Hz at the present rate, so the 9.0 partial of vibes drops out for notes
    // from 1102.5 Hz up.
    if (hz >= kRate * 0.45) return;
    const double w = hz / kRate;
    p_.push_back({0.0, cosine(w), sine(w), std::exp(-1.0 / (tau * kRate)), amp});
  }
  double next() {
    double v = 0;
    for (P& p : p_) {
      v += p.im * p.amp;
      // Both new values need the old p.re, so it is replaced only after p.im is done. Starting
      // from re = 1 and im = 0, the first output is 0 and the partial enters as a sine.
      const double re = (p.re * p.cosStep - p.im * p.sinStep) * p.damp;
      p.im = (p.re * p.sinStep + p.im * p.cosStep) * p.damp;
      p.re = re;
    }
    return v;
  }

 private:
  struct P {
    double im, cosStep, sinStep, damp, amp;
    double re = 1;
  };
  std::vector<P> p_;
};

// A plucked tone from up to ten harmonics, the higher dying the faster.
template <class F>
void additivePluck(Track& track, const Note& n, double baseDecay, double rolloff, double rel, F&& shape) {
  const double f = midiHz(n.midi);
  Partials partials;
  // At 880 Hz all ten harmonics fit (8800 Hz), at 1760 Hz only five. The tenth decays 7.3 times as
  // fast as the first.
  for (int k = 1; k <= 10 && k * f < 9000; ++k)
    partials.add(k * f, shape(k) / std::pow(k, rolloff), baseDecay / (1.0 + 0.7 * (k - 1)));
  render(track, n, n.length + rel,
         [&](double t) { return partials.next() * attack(t, 0.002) * release(t, n.length, rel); });
}

}  // namespace

std::vector<Note> parseScore(std::string_view text, double beatSeconds, double startBeat, double velocity) {
  std::vector<Note> notes;
  double beat = startBeat;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '|')) ++pos;
    if (pos >= text.size()) break;
    // Bar lines count as spaces: they only help the reader, and nothing checks that a bar adds up.
    std::size_t end = text.find_first_of(" \n|", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) throw std::invalid_argument("no length: " + std::string(token));
    double beats = 0;
    const char* last = token.data() + token.size();
    // A missing length, as in "A4:", parses nothing and still ends at last, so it is the test on
    // beats that catches it.
    if (std::from_chars(token.data() + colon + 1, last, beats).ptr != last || beats <= 0)
      throw std::invalid_argument("bad length: " + std::string(token));
    const std::string_view pitches = token.substr(0, colon);
    if (pitches != "r") {
      std::size_t p = 0;
      // The <= lets an empty pitch, as in "C4+:1", reach parsePitch and throw. After the last
      // pitch p is size + 1, which ends the loop.
      while (p <= pitches.size()) {
        std::size_t plus = pitches.find('+', p);
        if (plus == std::string_view::npos) plus = pitches.size();
        notes.push_back(
            {beat * beatSeconds, beats * beatSeconds, parsePitch(pitches.substr(p, plus - p)), velocity});
        p = plus + 1;
      }
    }
    // Rests advance the beat too. The notes of a chord get their start from the same beat value,
    // so the starts are exactly equal, which arpeggiate relies on to group them.
    beat += beats;
  }
  return notes;
}

std::vector<Note> arpeggiate(const std::vector<Note>& chords, double step, const std::vector<int>& pattern,
                             double noteSeconds, double velocity) {
  std::vector<Note> out;
  std::size_t i = 0;
  while (i < chords.size()) {
    std::vector<double> tones;
    const Note& first = chords[i];
    for (; i < chords.size() && chords[i].start == first.start; ++i) tones.push_back(chords[i].midi);
    std::sort(tones.begin(), tones.end());
    const int size = static_cast<int>(tones.size());
    // Rounding keeps the last step when the length falls just short: half a beat at 88 bpm is
    // 0.341 s, which at 0.07 s a step is 4.87 and gives 5 notes.
    const long steps = std::lround(first.length / step);
    for (long k = 0; k < steps; ++k) {
      // The pattern starts over with each chord and must not be empty. With four tones, index 4
      // gives octave 1 and tone 0: the lowest tone, 12 semitones up.
      const int idx = pattern[static_cast<std::size_t>(k) % pattern.size()];
      const int octave = idx / size;
      out.push_back({first.start + k * step, noteSeconds,
                     tones[static_cast<std::size_t>(idx % size)] + 12 * octave, velocity});
    }
  }
  return out;
}

double attack(double t, double seconds) {
  // Returning here first also means that a rise of zero seconds never divides by zero. The curve
  // below is flat at both ends, so no corner is heard.
  if (t >= seconds) return 1.0;
  const double x = t / seconds;
  return x * x * (3 - 2 * x);
}

double release(double t, double held, double seconds) {
  if (t <= held) return 1.0;
  if (t >= held + seconds) return 0.0;
  return 1.0 - attack(t - held, seconds);
}

void electricPiano(Track& track, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 0.15;
  // Higher notes die sooner, as on the real thing.
  const double decay = 1.1 * std::pow(2.0, -(n.midi - 60) / 24.0);
  render(track, n, n.length + rel, [&](double t) {
    // The modulation index falls from 1.2 towards 0.2, so the tone starts bright and mellows. It
    // is in radians, while sine counts in whole turns, hence the division by 2 * kPi.
    const double index = 1.0 * std::exp(-t / 0.2) + 0.2;
    const double body = sine(f * t + index / (2 * kPi) * sine(f * t));
    const double strike = 0.3 * std::exp(-t / 0.05) * sine(4 * f * t);
    return (body + strike) * std::exp(-t / decay) * attack(t, 0.003) * release(t, n.length, rel);
  });
}

void pluck(Track& track, const Note& n) {
  additivePluck(track, n, 0.55, 1.1, 0.08, [](int k) { return k % 2 ? 1.0 : 0.7; });
}

void harp(Track& track, const Note& n) {
  additivePluck(track, n, 1.6, 1.8, 0.3, [](int) { return 1.0; });
}

void roundBass(Track& track, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 0.09;
  render(track, n, n.length + rel, [&](double t) {
    const double w = f * t;
    const double s = sine(w), c = cosine(w);
    // The second and third harmonics come from s and c by the double and triple angle formulas,
    // which saves further sine calls.
    const double tone = s + 0.35 * 2 * s * c * std::exp(-t / 0.3) + 0.12 * s * (3 - 4 * s * s);
    const double env = 0.55 + 0.45 * std::exp(-t / 0.25);
    return tone * env * attack(t, 0.006) * release(t, n.length, rel);
  });
}

void flute(Track& track, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 0.35;
  double phase = 0;
  // Seeding from the start frame gives notes that start at different times their own breath noise,
  // yet the same noise in every render.
  Noise noise(static_cast<std::uint32_t>(startFrame(n)) * 2654435761u + 1u);
  Svf breath;
  render(track, n, n.length + rel, [&](double t) {
    // The clamp matters: attack expects t >= 0, and at -0.25 it would return about 1.66, giving
    // vibrato from the outset. As it stands, vibrato begins at 0.25 s and is full at 0.65 s.
    const double depth = 0.006 * attack(std::max(0.0, t - 0.25), 0.4);
    // The pitch varies, so the phase is summed sample by sample; f * t would be right only for a
    // steady frequency.
    phase += f * (1.0 + depth * sine(5.0 * t)) / kRate;
    const double w = phase;
    const double s = sine(w), c = cosine(w);
    const double s2 = 2 * s * c, c2 = 1 - 2 * s * s;
    const double tone = s + 0.3 * s2 + 0.12 * s * (3 - 4 * s * s) + 0.05 * 2 * s2 * c2;
    const double air = breath.run(noise.next(), 2 * f, 3.0).band * 0.1;
    const double swell = 1.0 - 0.15 * (1.0 - std::exp(-t / 1.5));
    return (tone + air) * swell * attack(t, 0.07) * release(t, n.length, rel);
  });
}

void strings(Track& track, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 0.9;
  // The seed depends on pitch alone, so a repeated note starts with the same three phases.
  Noise noise(static_cast<std::uint32_t>(n.midi * 977) + 7u);
  double phases[3] = {noise.unit(), noise.unit(), noise.unit()};
  const double detune[3] = {-0.0046, 0.0, 0.0046};  // about 8 cents
  Svf lp;
  render(track, n, n.length + rel, [&](double t) {
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double dt = f * (1.0 + detune[k]) / kRate;
      v += saw(phases[k], dt);
      phases[k] += dt;
      if (phases[k] >= 1) phases[k] -= 1;
    }
    // The cutoff follows the fifth harmonic up to 2200 Hz: 1100 Hz for A3, and the ceiling from A4
    // upwards.
    const double bowed = lp.run(v / 3, std::min(2200.0, 5 * f), 0.7).low;
    return bowed * attack(t, 0.45) * release(t, n.length, rel);
  });
}

void vibes(Track& track, const Note& n) {
  const double f = midiHz(n.midi);
  const double rel = 0.3;
  Partials bar;
  bar.add(f, 1.0, 1.8);
  bar.add(3.92 * f, 0.3, 0.35);
  bar.add(9.0 * f, 0.08, 0.08);
  render(track, n, n.length + rel, [&](double t) {
    // The level swings between 1.0 and 0.7, 4.2 times a second, and starts at 1.0 so that the
    // strike is not weakened.
    const double tremolo = 1.0 - 0.3 * (0.5 - 0.5 * cosine(4.2 * t));
    return bar.next() * tremolo * attack(t, 0.002) * release(t, n.length, rel);
  });
}

void play(Track& t, const std::vector<Note>& notes, Voice voice) {
  for (const Note& n : notes) voice(t, n);
}

}  // namespace synth

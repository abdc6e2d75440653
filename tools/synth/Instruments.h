#pragma once
// Notes written as text, and the instruments that play them into a track.

#include <string_view>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

struct Note {
  double start;   // seconds
  double length;  // seconds held
  double midi;    // pitch, 69 = A4
  double velocity;
};

// Reads a line of notes such as "E5:1.5 D5:.5 r:1 C4+E4+G4:2": pitch and octave,
// "r" for a rest, "+" for notes struck together, and after ":" the length in
// beats. Notes start at startBeat and follow one another.
std::vector<Note> parseScore(std::string_view text, double beatSeconds, double startBeat = 0,
                             double velocity = 1.0);

// Broken chords: the notes of each chord (those struck together) are played
// one after another every `step` seconds for as long as the chord lasts, in the
// order of `pattern`, which counts chord tones from the lowest; an index past
// the top takes the tones again an octave higher.
std::vector<Note> arpeggiate(const std::vector<Note>& chords, double step, const std::vector<int>& pattern,
                             double noteSeconds, double velocity);

// Smooth rise from 0 to 1 over the first `seconds`.
double attack(double t, double seconds);
// 1 while held, then a smooth fall to 0 over `seconds`.
double release(double t, double held, double seconds);

using Voice = void (*)(Track&, const Note&);

// Bright two-operator FM keys with a bell-like strike.
void electricPiano(Track& t, const Note& n);
// A plucked string: harmonics dying away faster the higher they are.
void pluck(Track& t, const Note& n);
// A softer, longer-ringing pluck.
void harp(Track& t, const Note& n);
// Rounded bass: fundamental with a little second and third harmonic.
void roundBass(Track& t, const Note& n);
// Breathy flute-like lead with a vibrato that grows on long notes.
void flute(Track& t, const Note& n);
// String section: three detuned saws through a gentle low-pass, slow bow.
void strings(Track& t, const Note& n);
// Vibraphone: struck bar partials with the motor's tremolo.
void vibes(Track& t, const Note& n);

void play(Track& t, const std::vector<Note>& notes, Voice voice);

}  // namespace synth

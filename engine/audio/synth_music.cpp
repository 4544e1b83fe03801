// The two music loops: a bright major-key tune for the menu and a driving
// minor-key one for the races. A tiny sequencer renders notes (band-limited
// pulse and saw voices with soft envelopes) and drum hits into a buffer that
// is one loop long; whatever rings past the loop's end is added at its start,
// so the loop is one continuous signal and the last sample flows into the
// first.
//
// The race tune is in C minor, which has no A: nothing in it sits at the
// countdown's 880 Hz or its GO at 1760 Hz (no note, no low harmonic), so the
// beeps stand out over the music.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/audio/synth_noise.h"

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;


double midi_hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

/// The correction that takes the click out of a naive wave's jump (PolyBLEP): `t` is the
/// phase (0…1) relative to the jump, `dt` the phase step per sample.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

enum class Wave { Pulse25, Square, Saw, Triangle };

/// One sample of a band-limited wave at phase `p` (0…1) with phase step `dt`.
double wave_at(Wave w, double p, double dt) {
  switch (w) {
    case Wave::Saw:
      return 2.0 * p - 1.0 - blep(p, dt);
    case Wave::Square:
    case Wave::Pulse25: {
      const double duty = w == Wave::Square ? 0.5 : 0.25;
      double v = p < duty ? 1.0 : -1.0;
      v += blep(p, dt);
      v -= blep(std::fmod(p + 1.0 - duty, 1.0), dt);
      return v - (2.0 * duty - 1.0);  // no offset for the narrow pulse
    }
    case Wave::Triangle:
      return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
  }
  return 0.0;
}

/// A melodic voice: its wave, level, envelope and a gentle one-pole low-pass.
struct Instrument {
  Wave wave;
  double level;
  double attack = 0.005;   ///< seconds to full level
  double decay = 0.12;     ///< seconds from full level down to the sustain level
  double sustain = 0.7;    ///< share of full level held until the note ends
  double release = 0.06;   ///< seconds from the note's end to silence
  double cutoff_hz = 6000; ///< one-pole low-pass on the voice
  double vibrato = 0.0;    ///< depth in semitones (5.5 Hz), after the attack
};

struct Note {
  double beat;    ///< start, in beats from the loop's start
  double length;  ///< in beats
  int midi;       ///< MIDI note number (69 = A4)
};

/// A loop being rendered: `beats` beats of `frames_per_beat` frames each.
class Loop {
 public:
  Loop(int beats, int frames_per_beat)
      : frames_per_beat_(frames_per_beat), out_(static_cast<size_t>(beats) * frames_per_beat, 0.0) {}

  size_t frame_of(double beat) const { return static_cast<size_t>(std::lround(beat * frames_per_beat_)); }
  double beat_seconds() const { return frames_per_beat_ / kRate; }

  /// Adds `value` at `frame`, wrapping past the loop's end to its start.
  void add(size_t frame, double value) { out_[frame % out_.size()] += value; }

  void play(const Instrument& in, const std::vector<Note>& notes) {
    for (const Note& n : notes) play_note(in, n);
  }

  /// Adds a pre-rendered hit (a drum) at each of `beats`.
  void hits(const std::vector<double>& hit, double level, const std::vector<double>& beats) {
    for (double b : beats) {
      const size_t start = frame_of(b);
      for (size_t i = 0; i < hit.size(); ++i) add(start + i, level * hit[i]);
    }
  }

  const std::vector<double>& signal() const { return out_; }

 private:
  void play_note(const Instrument& in, const Note& n) {
    const double hz = midi_hz(n.midi);
    const double held = n.length * beat_seconds();
    const size_t frames = static_cast<size_t>((held + in.release) * kRate);
    const size_t start = frame_of(n.beat);
    const double lp = 1.0 - std::exp(-kTwoPi * in.cutoff_hz / kRate);
    double phase = 0.0, filtered = 0.0;
    for (size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double env;
      if (t < in.attack) {
        env = t / in.attack;
      } else {
        const double d = std::min(1.0, (t - in.attack) / in.decay);
        env = 1.0 - (1.0 - in.sustain) * d;
      }
      if (t > held) env *= std::max(0.0, 1.0 - (t - held) / in.release);
      double f = hz;
      if (in.vibrato > 0 && t > 0.15) f *= std::pow(2.0, in.vibrato * std::sin(kTwoPi * 5.5 * (t - 0.15)) / 12.0);
      const double dt = f / kRate;
      filtered += lp * (wave_at(in.wave, phase, dt) - filtered);
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
      add(start + i, in.level * env * filtered);
    }
  }

  int frames_per_beat_;
  std::vector<double> out_;
};

// ------------------------------------------------------------------ drums

/// A kick: a sine falling from 150 Hz to 48 Hz with a click of attack.
std::vector<double> kick() {
  std::vector<double> out(static_cast<size_t>(0.32 * kRate));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (48.0 + 102.0 * std::exp(-t / 0.03)) / kRate;
    const double env = (1.0 - std::exp(-t / 0.001)) * std::exp(-t / 0.11);
    out[i] = env * std::sin(phase);
  }
  return out;
}

/// A snare: a short 190 Hz body under a burst of brightened noise.
std::vector<double> snare(Noise& noise) {
  std::vector<double> out(static_cast<size_t>(0.22 * kRate));
  double phase = 0, previous = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * 190.0 / kRate;
    const double n = noise.next();
    const double bright = n - 0.6 * previous;  // tilts the noise up
    previous = n;
    const double attack = 1.0 - std::exp(-t / 0.0008);
    out[i] = attack * (0.5 * std::sin(phase) * std::exp(-t / 0.04) + 0.8 * bright * std::exp(-t / 0.06));
  }
  return out;
}

/// A closed hi-hat: a few milliseconds of high noise.
std::vector<double> hat(Noise& noise, double decay) {
  std::vector<double> out(static_cast<size_t>(std::max(0.06, 6 * decay) * kRate));
  double previous = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.next();
    out[i] = (n - previous) * 0.5 * (1.0 - std::exp(-t / 0.0005)) * std::exp(-t / decay);
    previous = n;
  }
  return out;
}

std::vector<double> every(double first, double step, double end) {
  std::vector<double> out;
  for (double b = first; b < end - 1e-9; b += step) out.push_back(b);
  return out;
}

/// Notes built from a chord per bar: `pattern` lists (beat in the bar, length, chord tone
/// index, octave shift), the chord tones are semitones above the bar's root.
std::vector<Note> from_chords(const std::vector<int>& roots, const std::vector<std::vector<int>>& chords,
                              const std::vector<std::array<double, 4>>& pattern) {
  std::vector<Note> out;
  for (size_t bar = 0; bar < roots.size(); ++bar)
    for (const auto& p : pattern) {
      const std::vector<int>& chord = chords[bar];
      const int tone = chord[static_cast<size_t>(p[2]) % chord.size()];
      out.push_back({4.0 * static_cast<double>(bar) + p[0], p[1], roots[bar] + tone + 12 * static_cast<int>(p[3])});
    }
  return out;
}

/// 16-bit samples of a mix whose largest sample becomes `peak` (0…1). The drum hits are far
/// above the mix's body, so the mix is first rounded off (tanh) to bring the body up.
std::vector<int16_t> to_pcm(const std::vector<double>& s, double peak) {
  auto largest = [](const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::fabs(v));
    return p;
  };
  const double p = largest(s);
  std::vector<double> soft(s.size());
  for (size_t i = 0; i < s.size(); ++i) soft[i] = p > 0 ? std::tanh(2.0 * s[i] / p) : 0.0;
  const double gain = peak / std::max(largest(soft), 1e-9);
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(soft[i] * gain, -1.0, 1.0) * 32767.0));
  return out;
}

// Note names used in the melodies (MIDI numbers).
enum : int { C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71 };
constexpr int oct(int note, int octaves) { return note + 12 * octaves; }

}  // namespace

std::vector<int16_t> menu_music() {
  // 120 beats a minute, four bars of C - Am - F - G: 8 s.
  constexpr int kFramesPerBeat = kSampleRate * 60 / 120;
  Loop loop(16, kFramesPerBeat);
  Noise noise(0x5EED0101);

  const Instrument lead{Wave::Pulse25, 0.30, 0.006, 0.15, 0.65, 0.07, 4200, 0.12};
  const Instrument arp{Wave::Square, 0.07, 0.003, 0.08, 0.4, 0.04, 3000};
  const Instrument bass{Wave::Triangle, 0.42, 0.004, 0.1, 0.8, 0.05, 1200};

  const int E5 = oct(E4, 1), G5 = oct(G4, 1), C6 = oct(C4, 2), B5 = oct(B4, 1), A5 = oct(A4, 1), C5 = oct(C4, 1),
            D5 = oct(D4, 1), F5 = oct(F4, 1), D6 = oct(D4, 2);
  loop.play(lead, {
                      {0.0, 0.45, E5}, {0.5, 0.45, G5}, {1.0, 0.9, C6}, {2.0, 0.45, B5}, {2.5, 0.45, G5},
                      {3.0, 0.9, E5},  // C
                      {4.0, 0.45, A5}, {4.5, 0.45, G5}, {5.0, 0.45, E5}, {5.5, 0.45, C5}, {6.0, 1.4, E5},
                      {7.5, 0.45, D5},  // Am
                      {8.0, 0.45, F5}, {8.5, 0.45, A5}, {9.0, 0.9, C6}, {10.0, 0.45, A5}, {10.5, 0.45, G5},
                      {11.0, 0.9, F5},  // F
                      {12.0, 0.45, G5}, {12.5, 0.45, B5}, {13.0, 0.45, D6}, {13.5, 0.45, B5}, {14.0, 0.9, G5},
                      {15.0, 0.45, D5}, {15.5, 0.45, B4},  // G
                  });
  const std::vector<int> roots = {C4, A4 - 12, F4, G4};
  const std::vector<std::vector<int>> triads = {{0, 4, 7}, {0, 3, 7}, {0, 4, 7}, {0, 4, 7}};
  std::vector<std::array<double, 4>> arp_pattern;
  for (int i = 0; i < 16; ++i) arp_pattern.push_back({0.25 * i, 0.2, static_cast<double>(i % 3), i % 6 < 3 ? 0.0 : 1.0});
  loop.play(arp, from_chords(roots, triads, arp_pattern));
  loop.play(bass, from_chords({C4 - 24, A4 - 36, F4 - 24, G4 - 24}, triads,
                              {{0.0, 0.4, 0, 0}, {0.5, 0.4, 0, 1}, {1.0, 0.4, 0, 0}, {1.5, 0.4, 2, 0},
                               {2.0, 0.4, 0, 0}, {2.5, 0.4, 0, 1}, {3.0, 0.4, 1, 0}, {3.5, 0.4, 2, 0}}));

  loop.hits(kick(), 0.55, {0, 2, 2.5, 4, 6, 6.5, 8, 10, 10.5, 12, 14, 14.5, 15.5});
  loop.hits(snare(noise), 0.28, every(1, 2, 16));
  loop.hits(hat(noise, 0.012), 0.20, every(0.5, 1, 16));
  return to_pcm(loop.signal(), 0.5);
}

std::vector<int16_t> race_music() {
  // 150 beats a minute, eight bars of Cm - Ab - Eb - Bb | Cm - Ab - Bb - G: 12.8 s.
  constexpr int kFramesPerBeat = kSampleRate * 60 / 150;
  Loop loop(32, kFramesPerBeat);
  Noise noise(0x5EED0102);

  const Instrument lead{Wave::Pulse25, 0.26, 0.005, 0.1, 0.6, 0.05, 3800, 0.15};
  const Instrument bass{Wave::Saw, 0.30, 0.003, 0.09, 0.55, 0.03, 900};
  const Instrument stab{Wave::Square, 0.06, 0.004, 0.12, 0.3, 0.05, 2500};

  // C minor: C D Eb F G Ab Bb. Eb, Ab and Bb are written as the note below plus one.
  const int C5 = oct(C4, 1), D5 = oct(D4, 1), Eb5 = oct(E4, 1) - 1, F5 = oct(F4, 1), G5 = oct(G4, 1),
            Ab5 = oct(A4, 1) - 1, Bb4 = B4 - 1, C6 = oct(C4, 2), D6 = oct(D4, 2);
  const std::vector<Note> phrase = {
      {0.0, 0.4, C5},   {0.5, 0.4, Eb5},  {1.0, 0.4, G5},  {1.5, 0.9, C6},  {2.5, 0.4, G5},  {3.0, 0.4, Eb5},
      {3.5, 0.4, G5},                                                                             // Cm
      {4.0, 0.4, Ab5},  {4.5, 0.4, G5},   {5.0, 0.4, Eb5}, {5.5, 0.9, C5},  {6.5, 0.4, Eb5}, {7.0, 0.9, F5},  // Ab
      {8.0, 0.4, G5},   {8.5, 0.4, Eb5},  {9.0, 0.4, Bb4}, {9.5, 0.9, Eb5}, {10.5, 0.4, F5}, {11.0, 0.9, G5},  // Eb
      {12.0, 0.4, F5},  {12.5, 0.4, D5},  {13.0, 0.4, Bb4}, {13.5, 0.9, D5}, {14.5, 0.4, F5}, {15.0, 0.9, Bb4 + 12},  // Bb
  };
  loop.play(lead, phrase);
  const std::vector<Note> answer = {
      {16.0, 0.4, C6},  {16.5, 0.4, Bb4 + 12}, {17.0, 0.4, G5}, {17.5, 0.9, Eb5}, {18.5, 0.4, G5}, {19.0, 0.9, C6},
      {20.0, 0.4, Ab5}, {20.5, 0.4, G5},  {21.0, 0.4, F5},  {21.5, 0.9, Eb5}, {22.5, 0.4, F5}, {23.0, 0.9, Ab5},
      {24.0, 0.4, Bb4 + 12}, {24.5, 0.4, Ab5}, {25.0, 0.4, G5}, {25.5, 0.9, F5}, {26.5, 0.4, D5}, {27.0, 0.9, Bb4},
      {28.0, 0.4, G5},  {28.5, 0.4, D6}, {29.0, 0.4, B4 + 12}, {29.5, 0.9, G5}, {30.5, 0.4, D5},
      {31.0, 0.4, B4}, {31.5, 0.4, G4},
  };
  loop.play(lead, answer);

  const std::vector<int> roots = {C4 - 24, A4 - 1 - 36, E4 - 1 - 24, B4 - 1 - 36,
                                  C4 - 24, A4 - 1 - 36, B4 - 1 - 36, G4 - 36};
  const std::vector<std::vector<int>> chords = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7},
                                                {0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};
  // The bass drives in eighths, jumping to the octave on the off-beats of beats 2 and 4.
  std::vector<std::array<double, 4>> bass_pattern;
  for (int i = 0; i < 8; ++i) bass_pattern.push_back({0.5 * i, 0.38, i == 7 ? 2.0 : 0.0, i == 3 || i == 7 ? 1.0 : 0.0});
  loop.play(bass, from_chords(roots, chords, bass_pattern));
  // Off-beat chord stabs an octave and a half above the bass.
  std::vector<std::array<double, 4>> stab_pattern;
  for (int i = 0; i < 4; ++i)
    for (int tone = 0; tone < 3; ++tone) stab_pattern.push_back({i + 0.5, 0.3, static_cast<double>(tone), 3.0});
  loop.play(stab, from_chords(roots, chords, stab_pattern));

  loop.hits(kick(), 0.6, every(0, 1, 32));
  loop.hits(snare(noise), 0.3, every(1, 2, 32));
  loop.hits(hat(noise, 0.01), 0.18, every(0.5, 1, 32));
  loop.hits(hat(noise, 0.006), 0.08, every(0.25, 0.5, 32));
  return to_pcm(loop.signal(), 0.5);
}

}  // namespace engine::synth

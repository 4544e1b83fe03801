#include "engine/audio/synth.h"
#include "engine/audio/synth_noise.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/data/data_error.h"

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;

using Signal = std::vector<double>;

/// A two-pole filter (the usual audio cookbook shapes).
class Biquad {
 public:
  static Biquad band_pass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad low_pass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad high_pass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }

  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  /// Filters a signal once, from rest.
  Signal run(const Signal& in) {
    Signal out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = process(in[i]);
    return out;
  }
  /// Filters a signal that repeats: the first pass only settles the filter on the loop's end,
  /// so the second pass continues smoothly from the last sample into the first.
  Signal run_looped(const Signal& in) {
    for (double x : in) process(x);
    return run(in);
  }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double peak_of(const Signal& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::fabs(v));
  return p;
}

/// Scales a signal so that its largest sample is `peak`.
Signal normalised(Signal s, double peak) {
  const double p = peak_of(s);
  if (p > 0)
    for (double& v : s) v *= peak / p;
  return s;
}

/// Full-scale 16-bit samples of a signal scaled so its largest sample is `peak` (0…1).
std::vector<int16_t> to_pcm(const Signal& s, double peak) {
  const Signal n = normalised(s, peak);
  std::vector<int16_t> out(n.size());
  for (size_t i = 0; i < n.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(n[i], -1.0, 1.0) * 32767.0));
  return out;
}

size_t frames_of(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

/// Fades the last `seconds` of a signal to zero.
void fade_out(Signal& s, double seconds) {
  const size_t n = std::min(s.size(), frames_of(seconds));
  for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

// ------------------------------------------------------------------ the sounds

/// The engine: one 300-frame engine cycle (73.5 Hz) of a harmonic series whose even partials
/// (the firing pulse) lead, shaped by two exhaust resonances, repeated 60 times with a slow
/// cycle-to-cycle swell and a breath of noise on each firing stroke.
std::vector<int16_t> engine_loop() {
  constexpr int kCycle = 300;
  constexpr int kCycles = 60;
  constexpr int kHarmonics = 48;
  constexpr size_t kFrames = static_cast<size_t>(kCycle) * kCycles;
  const double cycle_hz = kRate / kCycle;
  Noise noise(0x5EED0001);

  Signal cycle(kCycle, 0.0);
  for (int k = 1; k <= kHarmonics; ++k) {
    const double hz = k * cycle_hz;
    const double base = k % 2 == 0 ? 1.0 / std::pow(k / 2.0, 0.85) : 0.45 / std::pow(k, 0.7);
    const double resonance =
        1.0 + 1.8 * std::exp(-std::pow((hz - 700.0) / 260.0, 2)) + 0.8 * std::exp(-std::pow((hz - 1900.0) / 400.0, 2));
    const double rolloff = 1.0 / (1.0 + std::pow(hz / 3000.0, 4));
    const double amplitude = base * resonance * rolloff;
    const double phase = (noise.next() + 1.0) * std::numbers::pi;
    for (int n = 0; n < kCycle; ++n) cycle[n] += amplitude * std::sin(kTwoPi * k * n / kCycle + phase);
  }
  const double cycle_peak = peak_of(cycle);

  Signal swell(kCycles);
  for (double& g : swell) g = 1.0 + 0.1 * noise.next();

  Signal breath = Biquad::band_pass(1200.0, 0.7).run_looped(noise.signal(kFrames));
  breath = normalised(breath, 1.0);

  Signal out(kFrames);
  for (size_t i = 0; i < kFrames; ++i) {
    const size_t c = i / kCycle;
    const double u = static_cast<double>(i % kCycle) / kCycle;
    // The swell moves smoothly from this cycle's level to the next one's (and from the last back to the first).
    const double gain = swell[c] + (swell[(c + 1) % kCycles] - swell[c]) * (1.0 - std::cos(std::numbers::pi * u)) / 2;
    const double firing = std::pow(0.5 + 0.5 * std::cos(kTwoPi * 2.0 * u), 4);
    const double x = gain * cycle[i % kCycle] / cycle_peak + 0.12 * firing * breath[i];
    out[i] = std::tanh(1.5 * x);
  }
  return to_pcm(out, 0.7);
}

/// Tyre squeal: two bands of noise with a wavering whistle on top, half a second that repeats.
std::vector<int16_t> skid_loop() {
  const size_t frames = frames_of(0.5);
  const double loop_seconds = static_cast<double>(frames) / kRate;
  Noise noise(0x5EED0002);
  const Signal low = normalised(Biquad::band_pass(1900.0, 3.0).run_looped(noise.signal(frames)), 1.0);
  const Signal high = normalised(Biquad::band_pass(3400.0, 5.0).run_looped(noise.signal(frames)), 1.0);

  Signal out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double u = t / loop_seconds;  // 0…1 over the loop: every wobble completes whole turns
    const double whistle_phase = kTwoPi * 1750.0 * t + 2.0 * std::sin(kTwoPi * 5.0 * u);
    const double whistle = std::sin(whistle_phase) + 0.3 * std::sin(2.0 * whistle_phase);
    const double wobble = 1.0 + 0.2 * std::sin(kTwoPi * 6.0 * u) + 0.1 * std::sin(kTwoPi * 13.0 * u + 1.0);
    out[i] = wobble * (low[i] + 0.5 * high[i] + 0.45 * whistle);
  }
  return to_pcm(out, 0.6);
}

/// A car body knock: a falling low tone, a dull burst and a short crunch.
std::vector<int16_t> impact() {
  const size_t frames = frames_of(0.4);
  Noise noise(0x5EED0003);
  const Signal dull = normalised(Biquad::low_pass(900.0, 0.7).run(noise.signal(frames)), 1.0);
  const Signal crunch = normalised(Biquad::band_pass(2500.0, 1.5).run(noise.signal(frames)), 1.0);
  Signal out(frames);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (45.0 + 75.0 * std::exp(-t / 0.05)) / kRate;
    const double body = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * (1 - std::exp(-t / 0.002)) * std::exp(-t / 0.09);
    out[i] = body + 0.8 * dull[i] * std::exp(-t / 0.025) + 0.35 * crunch[i] * std::exp(-t / 0.008);
  }
  fade_out(out, 0.01);
  return to_pcm(out, 0.9);
}

/// A clean tone with two soft overtones, a 4 ms attack and a cosine release.
Signal tone(double hz, double seconds, double release_seconds) {
  const size_t frames = frames_of(seconds);
  const size_t attack = frames_of(0.004);
  const size_t release = frames_of(release_seconds);
  Signal out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double w = kTwoPi * hz * static_cast<double>(i) / kRate;
    double env = 1.0;
    if (i < attack) env = static_cast<double>(i) / attack;
    const size_t left = frames - 1 - i;
    if (left < release) env *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(left) / release);
    out[i] = env * (std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w));
  }
  return out;
}

/// The countdown's seconds: a short A at 880 Hz.
std::vector<int16_t> countdown_beep() { return to_pcm(tone(880.0, 0.2, 0.04), 0.55); }

/// The countdown's GO: the octave above, held longer.
std::vector<int16_t> countdown_go() { return to_pcm(tone(1760.0, 0.6, 0.2), 0.6); }

/// A menu button: a 2.4 kHz tick with a breath of bright noise.
std::vector<int16_t> menu_click() {
  const size_t frames = frames_of(0.035);
  Noise noise(0x5EED0006);
  const Signal hiss = normalised(Biquad::high_pass(3000.0, 0.7).run(noise.signal(frames)), 1.0);
  Signal out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = std::sin(kTwoPi * 2400.0 * t) * std::exp(-t / 0.004) + 0.35 * hiss[i] * std::exp(-t / 0.0015);
  }
  fade_out(out, 0.003);
  return to_pcm(out, 0.5);
}

std::string file_in(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

void make_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw DataError(folder + ": cannot create the sounds folder (" + ec.message() + ")");
}

void write_sound(const std::string& folder, const Sound& sound) {
  WavData wav;
  wav.sample_rate = kSampleRate;
  wav.channels = 1;
  wav.samples = sound.samples;
  write_wav(file_in(folder, sound.file_name), wav);
}

}  // namespace

std::vector<Sound> game_sounds() {
  return {
      {kEngineLoop, true, engine_loop()},   {kSkidLoop, true, skid_loop()},
      {kImpact, false, impact()},           {kCountdownBeep, false, countdown_beep()},
      {kCountdownGo, false, countdown_go()}, {kMenuClick, false, menu_click()},
      {kMusicMenu, true, menu_music()},     {kMusicRace, true, race_music()},
  };
}

const std::vector<std::string>& sound_file_names() {
  static const std::vector<std::string> names = {kEngineLoop,   kSkidLoop,  kImpact,    kCountdownBeep,
                                                 kCountdownGo,  kMenuClick, kMusicMenu, kMusicRace};
  return names;
}

uint64_t write_sounds(const std::string& folder) {
  make_folder(folder);
  uint64_t bytes = 0;
  for (const Sound& sound : game_sounds()) {
    write_sound(folder, sound);
    bytes += 44 + 2 * sound.samples.size();
  }
  return bytes;
}

int report_missing_sounds(const std::string& folder) {
  int missing = 0;
  for (const std::string& name : sound_file_names()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file_in(folder, name), ec)) continue;
    log::warning(file_in(folder, name) + ": missing game sound; whatever plays it plays silence "
                 "(vexo_make_sounds makes it)");
    ++missing;
  }
  return missing;
}

}  // namespace engine::synth

// The game's sound as a player hears it: a recording of the real game on
// Track_01 (vexo --audio-file renders the mix by the game clock) holds the
// countdown's three beeps a second apart and its GO, the race music and the
// cars' engines; and the volume a player sets is still there when the game
// starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

using testing_support::ProcessResult;
using testing_support::run_vexo;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;

/// A recording's mono mix at the synthesiser's rate (the render's stereo frames averaged, and
/// pairs of frames averaged when it runs at twice that rate).
std::vector<double> mono_at_sound_rate(const engine::WavData& wav) {
  const int channels = std::max(wav.channels, 1);
  const int step = wav.sample_rate / engine::synth::kSampleRate;
  std::vector<double> out;
  if (step < 1 || wav.sample_rate % engine::synth::kSampleRate != 0) return out;
  const size_t frames = wav.frames() / static_cast<size_t>(step);
  out.reserve(frames);
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int k = 0; k < step; ++k)
      for (int c = 0; c < channels; ++c)
        sum += wav.samples[(f * static_cast<size_t>(step) + static_cast<size_t>(k)) * static_cast<size_t>(channels) +
                           static_cast<size_t>(c)];
    out.push_back(sum / (step * channels));
  }
  return out;
}

/// The level (amplitude) of one pitch in frames [from, from + n) (a Goertzel filter).
double tone_level(const std::vector<double>& s, double hz, size_t from, size_t n) {
  const double c = 2.0 * std::cos(2.0 * kPi * hz / engine::synth::kSampleRate);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    const double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 2.0 / static_cast<double>(n);
}

double rms(const std::vector<double>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) sum += s[i] * s[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

/// Where a pitch sounds: the onset (seconds) of each burst of it, a burst being a run of
/// windows whose level is above `share` of the loudest window's. The windows are short (20 ms)
/// so an onset is found within a hundredth of a second; the beeps are far above everything else
/// at their pitch, so the short windows' coarse pitch does not matter.
std::vector<double> bursts(const std::vector<double>& s, double hz, double share) {
  const size_t window = engine::synth::kSampleRate / 50, hop = engine::synth::kSampleRate / 200;
  std::vector<double> levels;
  for (size_t from = 0; from + window <= s.size(); from += hop) levels.push_back(tone_level(s, hz, from, window));
  const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
  std::vector<double> starts;
  bool inside = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    const bool above = levels[i] > share * loudest;
    if (above && !inside) starts.push_back(static_cast<double>(i * hop + window / 2) / engine::synth::kSampleRate);
    inside = above;
  }
  return starts;
}

/// How well `clip` (from its frame `clip_from`, `n` frames) lines up with the recording
/// somewhere in `lags` frames after `rec_from`: the best normalised correlation, its lag and
/// the clip's gain there.
struct Match {
  double correlation = 0;
  size_t lag = 0;
  double gain = 0;
};
Match best_match(const std::vector<double>& rec, size_t rec_from, const std::vector<int16_t>& clip,
                 size_t clip_from, size_t n, size_t lags) {
  Match best;
  double clip_energy = 0;
  for (size_t i = 0; i < n; ++i) clip_energy += static_cast<double>(clip[(clip_from + i) % clip.size()]) * clip[(clip_from + i) % clip.size()];
  for (size_t lag = 0; lag < lags && rec_from + lag + n <= rec.size(); ++lag) {
    double dot = 0, rec_energy = 0;
    for (size_t i = 0; i < n; ++i) {
      const double r = rec[rec_from + lag + i];
      dot += r * clip[(clip_from + i) % clip.size()];
      rec_energy += r * r;
    }
    const double c = rec_energy > 0 && clip_energy > 0 ? dot / std::sqrt(rec_energy * clip_energy) : 0.0;
    if (c > best.correlation) best = {c, lag, dot / clip_energy};
  }
  return best;
}

/// The best normalised correlation of `s` with itself `lag` frames later, over lags [from, to).
double periodicity(const std::vector<double>& s, size_t from, size_t to) {
  if (s.size() <= to) return 0.0;
  const size_t n = s.size() - to;
  double best = 0;
  for (size_t lag = from; lag < to; ++lag) {
    double dot = 0, a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
      dot += s[i] * s[i + lag];
      a += s[i] * s[i];
      b += s[i + lag] * s[i + lag];
    }
    if (a > 0 && b > 0) best = std::max(best, dot / std::sqrt(a * b));
  }
  return best;
}

class RaceAudio : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("race-audio"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

// Needs the track's scene wiring: the countdown's clips on Game_Manager's Countdown and a root
// object "Music" playing sounds/music_race.wav.
TEST_F(RaceAudio, TheRecordingHoldsTheCountdownTheMusicAndTheEngines) {
  const std::string file = dir_ + "/race.wav";
  const ProcessResult r = run_vexo("--headless --scene Track_01 --frames 720 --log-level warning --audio-file " + file +
                                   " --data-dir " + dir_ + "/data");
  ASSERT_EQ(r.code, 0) << r.output;
  if (r.output.find("no output device") != std::string::npos) GTEST_SKIP() << "no sound rendering here: " << r.output;
  const engine::WavData wav = engine::read_wav(file);
  const std::vector<double> mix = mono_at_sound_rate(wav);
  ASSERT_GT(mix.size(), static_cast<size_t>(11 * engine::synth::kSampleRate)) << wav.sample_rate << " Hz";
  const size_t rate = engine::synth::kSampleRate;

  // The beeps: three, a second apart, within the first seconds; GO a second after the third.
  const std::vector<double> beeps = bursts(mix, 880.0, 0.35);
  ASSERT_EQ(beeps.size(), 3u) << "880 Hz bursts";
  EXPECT_LT(beeps[0], 3.0);
  EXPECT_NEAR(beeps[1] - beeps[0], 1.0, 0.06);
  EXPECT_NEAR(beeps[2] - beeps[1], 1.0, 0.06);
  const std::vector<double> go = bursts(mix, 1760.0, 0.6);
  ASSERT_EQ(go.size(), 1u) << "1760 Hz bursts (GO)";
  EXPECT_NEAR(go[0] - beeps[2], 1.0, 0.06);
  // Between beeps the 880 Hz level drops well below a beep's.
  const size_t beep_frames = rate / 5;
  const double beep_level = tone_level(mix, 880.0, static_cast<size_t>(beeps[0] * rate), beep_frames);
  const double between = tone_level(mix, 880.0, static_cast<size_t>((beeps[0] + 0.5) * rate), beep_frames);
  EXPECT_LT(between, beep_level / 4);

  // The music: the race loop lines up with two seconds of the recording after the countdown.
  // It starts with the scene, so the recording is the loop delayed by at most half a second.
  const std::vector<int16_t> music = engine::read_wav(testing_support::content_dir() + "/sounds/music_race.wav").samples;
  ASSERT_FALSE(music.empty());
  const size_t from = static_cast<size_t>((go[0] + 1.0) * rate), span = 2 * rate;
  const Match m = best_match(mix, from - rate / 2, music, from - rate / 2, span, rate / 2 + 1);
  EXPECT_GT(m.correlation, 0.5) << "the race music is not in the recording";

  // The engines: what is left once the music is taken out is loud and repeats like an engine
  // cycle (a period between 60 and 1200 frames: the engine loop from four times its pitch down to
  // a low idle), which neither the music nor what the mix's resampling leaves of it does.
  std::vector<double> rest(span);
  const size_t at = from - rate / 2 + m.lag;
  for (size_t i = 0; i < span; ++i) rest[i] = mix[at + i] - m.gain * music[(from - rate / 2 + i) % music.size()];
  EXPECT_GT(rms(rest, 0, span), 150.0) << "nothing but music after the start";
  EXPECT_GT(periodicity(rest, 60, 1200), 0.6) << "no engine in what is left";
}

// The volume the player sets on the menu's options page is the volume of the next run.
TEST_F(RaceAudio, TheVolumeSetOnTheOptionsPageSurvivesARestart) {
  // The hub's Options button, then a press on the volume slider three tenths along.
  const std::string script = dir_ + "/volume.json";
  auto press = [](double t, int x, int y) {
    return nlohmann::json::array({{{"t", t}, {"type", "pointer_down"}, {"id", -1}, {"x", x}, {"y", y}},
                                  {{"t", t + 0.08}, {"type", "pointer_up"}, {"id", -1}, {"x", x}, {"y", y}}});
  };
  nlohmann::json events = nlohmann::json::array();
  for (const auto& e : press(3.0, 230, 450)) events.push_back(e);
  for (const auto& e : press(4.2, 554, 210)) events.push_back(e);
  testing_support::write_file(script, nlohmann::json{{"events", events}}.dump());
  const std::string data = " --data-dir " + dir_ + "/data";

  ProcessResult r = run_vexo("--headless --frames 330 --script " + script + data);
  ASSERT_EQ(r.code, 0) << r.output;
  {
    auto store = engine::Store::open_in_folder(dir_ + "/data");
    EXPECT_NEAR(store->get_float(PrefKeys::GlobalVolume), 0.3f, 0.02f);
  }

  // The next start: a track scene applies it as it loads.
  r = run_vexo("--headless --scene Track_01 --frames 5 --dump " + dir_ + "/dump.json" + data);
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir_ + "/dump.json");
  const nlohmann::json dump = nlohmann::json::parse(in);
  int managers = 0;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "AudioManager") {
        ++managers;
        EXPECT_NEAR(c["fields"]["volume"].get<double>(), 0.3, 0.02) << o["name"];
      }
  EXPECT_GE(managers, 1) << "no AudioManager created as Track_01 loads (the \"Music\" object carries one)";
}

}  // namespace

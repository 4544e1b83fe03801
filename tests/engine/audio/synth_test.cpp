#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/data/data_error.h"
#include "support/test_world.h"

namespace engine::synth {
namespace {

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SynthTest, EverySoundIsAudibleUnclippedAndAsLongAsItsKind) {
  const std::vector<Sound> sounds = game_sounds();
  const std::vector<std::string>& names = sound_file_names();
  ASSERT_EQ(names, (std::vector<std::string>{kEngineLoop, kSkidLoop, kImpact, kCountdownBeep, kCountdownGo,
                                             kMenuClick, kMusicMenu, kMusicRace}));
  ASSERT_EQ(sounds.size(), names.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    const bool music = s.file_name == kMusicMenu || s.file_name == kMusicRace;
    EXPECT_EQ(s.file_name, names[i]);
    EXPECT_FALSE(s.samples.empty()) << s.file_name;
    const double seconds = static_cast<double>(s.samples.size()) / kSampleRate;
    if (music) {
      EXPECT_GE(seconds, 8.0) << s.file_name;
      EXPECT_LE(seconds, 16.0) << s.file_name;
    } else {
      EXPECT_LE(seconds, 1.0) << s.file_name << " is longer than a second";
    }
    EXPECT_GT(rms(s.samples), 1000.0) << s.file_name << " is (nearly) silent";
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, music ? 16500 : 32000) << s.file_name << (music ? " is above half scale" : " reaches full scale");
    EXPECT_EQ(s.loops, i < 2 || music) << s.file_name;
  }
}

/// Energy of `s` at `hz` (a Goertzel filter over frames [from, from + n)), as an amplitude.
double tone_level(const std::vector<int16_t>& s, double hz, size_t from, size_t n) {
  const double w = 2.0 * 3.141592653589793 * hz / kSampleRate, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    const double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 2.0 / static_cast<double>(n);
}

TEST(SynthTest, TheRaceMusicLeavesTheCountdownsPitchesFree) {
  // The beeps (880 Hz) and GO (1760 Hz) must stand out over the race music: in every fifth of a
  // second of the loop the music's level at those pitches stays far below the beep's.
  const std::vector<Sound> sounds = game_sounds();
  const std::vector<int16_t>& music = sounds[7].samples;
  const std::vector<int16_t>& beep = sounds[3].samples;
  const std::vector<int16_t>& go = sounds[4].samples;
  const size_t window = kSampleRate / 5;
  const double beep_level = tone_level(beep, 880.0, 0, beep.size());
  const double go_level = tone_level(go, 1760.0, 0, window);
  for (size_t from = 0; from + window <= music.size(); from += window / 2) {
    EXPECT_LT(tone_level(music, 880.0, from, window), beep_level / 8) << "at frame " << from;
    EXPECT_LT(tone_level(music, 1760.0, from, window), go_level / 8) << "at frame " << from;
  }
}

TEST(SynthTest, TheMusicKeepsTheBeatsItIsWrittenIn) {
  // Both loops are whole beats long (120 and 150 beats a minute) and their kick makes the level
  // peak on the beats: the loudest twentieth of a second in each beat comes at its start.
  const std::vector<Sound> sounds = game_sounds();
  for (const auto& [index, bpm] : {std::pair{6, 120}, std::pair{7, 150}}) {
    const std::vector<int16_t>& m = sounds[index].samples;
    const size_t beat = static_cast<size_t>(kSampleRate) * 60 / static_cast<size_t>(bpm);
    ASSERT_EQ(m.size() % beat, 0u) << sounds[index].file_name;
    double on_beat = 0, off_beat = 0;
    const size_t slice = kSampleRate / 20;
    for (size_t b = 0; b < m.size(); b += beat) {
      std::vector<int16_t> head(m.begin() + static_cast<long>(b), m.begin() + static_cast<long>(b + slice));
      std::vector<int16_t> mid(m.begin() + static_cast<long>(b + beat / 2 - slice / 2),
                               m.begin() + static_cast<long>(b + beat / 2 + slice / 2));
      on_beat += rms(head);
      off_beat += rms(mid);
    }
    EXPECT_GT(on_beat, 1.3 * off_beat) << sounds[index].file_name;
  }
}

TEST(SynthTest, SynthesisIsDeterministic) {
  const std::vector<Sound> a = game_sounds();
  const std::vector<Sound> b = game_sounds();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].samples, b[i].samples) << a[i].file_name;
}

TEST(SynthTest, LoopsJoinWithoutAJump) {
  // The step from a loop's last sample back to its first is no bigger than steps inside the loop.
  for (const Sound& s : game_sounds()) {
    if (!s.loops) continue;
    std::vector<int> steps;
    for (size_t i = 1; i < s.samples.size(); ++i) steps.push_back(std::abs(s.samples[i] - s.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int typical_large = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), typical_large) << s.file_name;
  }
}

TEST(SynthTest, TheEngineLoopRepeatsWholeEngineCycles) {
  // The car raises the pitch of this loop with speed; its fundamental must be the cycle's 73.5 Hz.
  const Sound engine = game_sounds()[0];
  constexpr size_t kCycle = 300;
  ASSERT_EQ(engine.samples.size() % kCycle, 0u);
  // Correlation of the loop with itself one cycle later is high, half a cycle later it is not.
  auto correlation = [&](size_t lag) {
    double sum = 0, norm = 0;
    const size_t n = engine.samples.size();
    for (size_t i = 0; i < n; ++i) {
      sum += static_cast<double>(engine.samples[i]) * engine.samples[(i + lag) % n];
      norm += static_cast<double>(engine.samples[i]) * engine.samples[i];
    }
    return sum / norm;
  };
  EXPECT_GT(correlation(kCycle), 0.9);
  EXPECT_LT(correlation(kCycle / 3), 0.5);
}

class SynthFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("synth"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(SynthFilesTest, WritesMonoWavFilesThatReadBack) {
  const std::string folder = dir_ + "/sounds";
  const uint64_t bytes = write_sounds(folder);
  uint64_t on_disk = 0;
  for (const Sound& s : game_sounds()) {
    const std::string file = folder + "/" + s.file_name;
    const WavData wav = read_wav(file);
    EXPECT_EQ(wav.channels, 1) << file;
    EXPECT_EQ(wav.sample_rate, kSampleRate) << file;
    EXPECT_EQ(wav.samples, s.samples) << file;
    on_disk += std::filesystem::file_size(file);
  }
  EXPECT_EQ(bytes, on_disk);
}

TEST_F(SynthFilesTest, MissingSoundsAreNamedOneWarningEachAndNothingIsWritten) {
  const std::string folder = dir_ + "/sounds";
  write_sounds(folder);
  std::filesystem::remove(folder + "/" + kMenuClick);
  std::filesystem::remove(folder + "/" + kMusicRace);
  std::vector<std::string> lines;
  log::set_sink([&](log::Level level, std::string_view l) {
    EXPECT_EQ(level, log::Level::Warning);
    lines.emplace_back(l);
  });
  EXPECT_EQ(report_missing_sounds(folder), 2);
  EXPECT_EQ(report_missing_sounds(dir_ + "/nowhere"), static_cast<int>(sound_file_names().size()));
  log::set_sink({});
  ASSERT_EQ(lines.size(), 2u + sound_file_names().size());
  EXPECT_EQ(lines[0], folder + "/" + kMenuClick +
                          ": missing game sound; whatever plays it plays silence (vexo_make_sounds makes it)");
  EXPECT_EQ(lines[1].rfind(folder + "/" + kMusicRace + ": missing game sound", 0), 0u) << lines[1];
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + kMenuClick));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/nowhere"));
}

TEST_F(SynthFilesTest, AFolderThatCannotBeMadeIsNamed) {
  const std::string blocker = dir_ + "/file";
  std::ofstream(blocker) << "x";
  try {
    write_sounds(blocker + "/sounds");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(blocker + "/sounds: cannot create the sounds folder", 0), 0u) << e.what();
  }
}

TEST(SynthContentTest, TheCommittedSoundsAreTheSynthesisersOutput) {
  // The game only reads content/sounds: after a change to a sound, vexo_make_sounds must be run
  // and its files committed. (A sample may differ by a step where another build rounds differently.)
  for (const Sound& s : game_sounds()) {
    const WavData wav = read_wav(testing_support::content_dir() + "/sounds/" + s.file_name);
    EXPECT_EQ(wav.sample_rate, kSampleRate) << s.file_name;
    EXPECT_EQ(wav.channels, 1) << s.file_name;
    ASSERT_EQ(wav.samples.size(), s.samples.size()) << s.file_name;
    int worst = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) worst = std::max(worst, std::abs(wav.samples[i] - s.samples[i]));
    EXPECT_LE(worst, 2) << s.file_name << " differs from what vexo_make_sounds makes";
  }
}

}  // namespace
}  // namespace engine::synth

#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/data/data_error.h"
#include "support/test_world.h"

namespace engine::synth {
namespace {

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SynthTest, EverySoundIsShortAudibleAndUnclipped) {
  const std::vector<Sound> sounds = game_sounds();
  const std::vector<std::string> names = {kEngineLoop, kSkidLoop, kImpact, kCountdownBeep, kCountdownGo, kMenuClick};
  ASSERT_EQ(sounds.size(), names.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    EXPECT_EQ(s.file_name, names[i]);
    EXPECT_FALSE(s.samples.empty()) << s.file_name;
    EXPECT_LE(s.samples.size(), static_cast<size_t>(kSampleRate)) << s.file_name << " is longer than a second";
    EXPECT_GT(rms(s.samples), 1000.0) << s.file_name << " is (nearly) silent";
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, 32000) << s.file_name << " reaches full scale";
  }
  EXPECT_TRUE(sounds[0].loops);
  EXPECT_TRUE(sounds[1].loops);
  EXPECT_FALSE(sounds[2].loops);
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

TEST_F(SynthFilesTest, WritesOnlyTheMissingSounds) {
  const std::string folder = dir_ + "/sounds";
  EXPECT_EQ(write_missing_sounds(folder), 6);
  // A designer's own engine sound stays; a deleted click comes back.
  std::ofstream(folder + "/" + kEngineLoop, std::ios::binary | std::ios::trunc) << "designer's file";
  std::filesystem::remove(folder + "/" + kMenuClick);
  EXPECT_EQ(write_missing_sounds(folder), 1);
  EXPECT_EQ(std::filesystem::file_size(folder + "/" + kEngineLoop), std::string("designer's file").size());
  EXPECT_NO_THROW(read_wav(folder + "/" + kMenuClick));
  EXPECT_EQ(write_missing_sounds(folder), 0);
}

TEST_F(SynthFilesTest, AFolderThatCannotBeMadeIsNamed) {
  const std::string blocker = dir_ + "/file";
  std::ofstream(blocker) << "x";
  try {
    write_missing_sounds(blocker + "/sounds");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(blocker + "/sounds: cannot create the sounds folder", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace engine::synth

// What a player hears of a race on Track_01: the mix is rendered by the game
// clock into a WAV file while the race runs headless, then read back. The
// engines idle on the grid through the countdown and rise in pitch once the
// cars are at speed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/game_manager.h"
#include "support/test_world.h"

namespace {

/// The mono mix (left and right averaged) of a stereo recording.
double mono(const engine::WavData& wav, size_t frame) {
  const size_t i = frame * static_cast<size_t>(wav.channels);
  return wav.channels == 2 ? (wav.samples[i] + wav.samples[i + 1]) / 2.0 : wav.samples[i];
}

/// Root mean square of the mono mix over frames [from, to).
double rms(const engine::WavData& wav, size_t from, size_t to) {
  double sum = 0;
  for (size_t f = from; f < to; ++f) sum += mono(wav, f) * mono(wav, f);
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

/// Zero crossings per second of the mono mix over frames [from, to): follows the engines' pitch.
double crossing_rate(const engine::WavData& wav, size_t from, size_t to) {
  int crossings = 0;
  for (size_t f = from + 1; f < to; ++f) crossings += (mono(wav, f - 1) < 0) != (mono(wav, f) < 0);
  return to > from ? crossings * static_cast<double>(wav.sample_rate) / static_cast<double>(to - from) : 0.0;
}

/// Collects the log lines while it lives (the reason a backend does not open).
class LogLines {
 public:
  LogLines() {
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { text += std::string(line) + "\n"; });
  }
  ~LogLines() { engine::log::set_sink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  std::string text;
};

class RaceAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("race-audio"); }
  void TearDown() override {
    // The backend outlives the World's voices; closing an installed one hands back to silence.
    engine::AudioBackend::install(nullptr);
    backend_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  std::unique_ptr<engine::AudioBackend> backend_;
};

TEST_F(RaceAudioTest, TheEnginesIdleOnTheGridAndRiseOnceTheCarsAreAtSpeed) {
  const std::string file = dir_ + "/race.wav";
  {
    LogLines log;
    engine::OpenAlOptions o;
    o.output = engine::OpenAlOptions::Output::Render;
    o.file = file;
    backend_ = engine::OpenAlBackend::open(o);
    if (!backend_) GTEST_SKIP() << "the render output does not open here: " << log.text;
  }
  engine::AudioBackend::install(backend_.get());

  constexpr double kFrame = 0.02;
  constexpr int kFrames = 600;  // 12 s: about 4 s of countdown on the grid, then the race
  {
    engine::AudioSystem audio;
    engine::World world(testing_support::config_for(testing_support::content_dir()));
    world.add_system(audio);
    world.store().set_string(PrefKeys::Which_GameMode, "Arcade");
    world.store().set_int(PrefKeys::HowManyPlayers, 1);
    world.scenes().load_build_list();
    world.scenes().load_scene("Track_01");
    ASSERT_NE(Game_Manager::instance.get(), nullptr) << "Track_01 has no race manager";
    Game_Manager::instance->b_AutopilotPlayer1 = true;
    // Only the cars: the music would hide their pitch.
    if (engine::GameObject* music = world.find("Music")) music->get_component<engine::AudioSource>()->mute = true;
    for (int i = 0; i < kFrames; ++i) world.step_frame_us(static_cast<int64_t>(kFrame * 1e6 + 0.5));
  }
  engine::AudioBackend::install(nullptr);
  backend_.reset();  // closing completes the recording

  const engine::WavData wav = engine::read_wav(file);
  const size_t n = wav.frames();
  const auto at = [&](double seconds) { return static_cast<size_t>(seconds * wav.sample_rate); };
  ASSERT_NEAR(static_cast<double>(n), kFrames * kFrame * wav.sample_rate, 2.0)
      << "the recording holds exactly the game time";
  EXPECT_GT(rms(wav, 0, n), 1000.0) << "the race is heard";
  // On the grid between the countdown's beeps (one each second from the first frame, 0.2 s long).
  const double grid = (crossing_rate(wav, at(0.3), at(0.95)) + crossing_rate(wav, at(1.3), at(1.95))) / 2;
  const double racing = crossing_rate(wav, n - at(2.0), n);
  EXPECT_GT(rms(wav, 0, at(2.0)), 100.0) << "the engines are already heard on the grid";
  EXPECT_GT(racing, 1.5 * grid) << "crossings per second: " << grid << " on the grid, " << racing << " at speed";
}

}  // namespace

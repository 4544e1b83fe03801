#include "engine/audio/openal_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

// ------------------------------------------------------------------ reading a recording

/// A recording's mono mix (left and right averaged) and its channels.
struct Recording {
  WavData wav;

  size_t frames() const { return wav.frames(); }
  double sample(size_t frame, int channel) const {
    const size_t i = frame * static_cast<size_t>(wav.channels);
    if (channel >= 0) return wav.samples[i + static_cast<size_t>(channel)];
    return wav.channels == 2 ? (wav.samples[i] + wav.samples[i + 1]) / 2.0 : wav.samples[i];
  }
  /// Root mean square of frames [from, to) of a channel (-1: the mono mix).
  double rms(size_t from, size_t to, int channel = -1) const {
    double sum = 0;
    for (size_t f = from; f < to; ++f) sum += sample(f, channel) * sample(f, channel);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
  }
  double rms() const { return rms(0, frames()); }
  /// Zero crossings per second of the mono mix over frames [from, to): follows the pitch.
  double crossing_rate(size_t from, size_t to) const {
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f) crossings += (sample(f - 1, -1) < 0) != (sample(f, -1) < 0);
    return crossings * static_cast<double>(wav.sample_rate) / static_cast<double>(to - from);
  }
  /// The frame `seconds` into the recording.
  size_t at(double seconds) const { return static_cast<size_t>(seconds * wav.sample_rate); }
};

/// Collects the log lines of a test.
class LogLines {
 public:
  LogLines() {
    log::set_sink([this](log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogLines() { log::set_sink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  std::string joined() const {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }
  std::vector<std::string> lines;
};

VoiceParams looped(float pitch = 1.0f) {
  VoiceParams p;
  p.loop = true;
  p.pitch = pitch;
  return p;
}

// ------------------------------------------------------------------ OpenAL Soft's wave writer
//
// OpenAL Soft chooses its drivers once per process, on the first call into it, so this suite
// comes first in the file: every later test opens other outputs.

TEST(OpenAlWaveWriterTest, RecordsTheEngineHigherAtPitchTwo) {
  const std::string dir = testing_support::make_temp_dir("wave-writer");
  synth::write_sounds(dir);
  // One file per process: a second wave writer in the same run (--gtest_repeat) writes there again.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("vexo-wave-writer-" + std::to_string(::getpid()) + ".wav")).string();
  std::unique_ptr<AudioBackend> backend;
  {
    LogLines log;
    OpenAlOptions o;
    o.output = OpenAlOptions::Output::WaveWriter;
    o.file = file;
    backend = OpenAlBackend::open(o);
    if (!backend) {
      std::filesystem::remove_all(dir);
      GTEST_SKIP() << "OpenAL Soft's wave writer does not open here: " << log.joined();
    }
  }
  const VoiceId voice = backend->create_voice(dir + "/" + synth::kEngineLoop);
  backend->set_params(voice, looped(1.0f));
  backend->play(voice);
  // The wave writer records in real time: the recording holds what plays while we wait.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  backend->set_params(voice, looped(2.0f));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  backend->stop(voice);
  backend->destroy_voice(voice);
  backend.reset();  // closing completes the file

  const Recording rec{read_wav(file)};
  std::filesystem::remove(file);
  std::filesystem::remove_all(dir);
  ASSERT_GT(rec.frames(), rec.at(1.5)) << "the recording is shorter than the two seconds played";
  EXPECT_GT(rec.rms(), 1000.0);
  // The pitch changed half way; leave a margin either side of the change.
  const size_t n = rec.frames();
  const double low = rec.crossing_rate(n / 20, n * 2 / 5);
  const double high = rec.crossing_rate(n * 3 / 5, n * 19 / 20);
  EXPECT_GT(high, 1.5 * low) << "crossings per second: " << low << " at pitch 1, " << high << " at pitch 2";
}

// ------------------------------------------------------------------ the mix rendered by the game clock

class OpenAlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("openal");
    synth::write_sounds(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string clip(const char* name) const { return dir_ + "/" + name; }

  /// A backend that renders into `name` (under the test's folder); fails the test when it does not open.
  std::unique_ptr<AudioBackend> open(const std::string& name, int rate = 44100) {
    OpenAlOptions o;
    o.output = OpenAlOptions::Output::Render;
    o.file = dir_ + "/" + name;
    o.render_rate = rate;
    auto backend = OpenAlBackend::open(o);
    EXPECT_NE(backend, nullptr) << "the render output does not open";
    return backend;
  }
  /// Runs `seconds` of 60 Hz frames.
  static void run(AudioBackend& backend, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) backend.update(1.0f / 60.0f);
  }
  /// Closes the backend and reads what it recorded.
  Recording finish(std::unique_ptr<AudioBackend>& backend, const std::string& name) {
    backend.reset();
    return Recording{read_wav(dir_ + "/" + name)};
  }

  std::string dir_;
};

TEST_F(OpenAlRenderTest, TheRecordingFollowsTheGameClockAndThePitch) {
  auto backend = open("pitch.wav");
  ASSERT_TRUE(backend);
  const VoiceId voice = backend->create_voice(clip(synth::kEngineLoop));
  backend->set_params(voice, looped(1.0f));
  backend->play(voice);
  run(*backend, 1.0);
  backend->set_params(voice, looped(2.0f));
  run(*backend, 1.0);
  const Recording rec = finish(backend, "pitch.wav");

  EXPECT_NEAR(static_cast<double>(rec.frames()), 2.0 * 44100, 1.0);
  EXPECT_GT(rec.rms(), 3000.0);
  const double low = rec.crossing_rate(rec.at(0.1), rec.at(0.9));
  const double high = rec.crossing_rate(rec.at(1.1), rec.at(1.9));
  EXPECT_GT(high / low, 1.8) << low << " and " << high << " crossings per second";
  EXPECT_LT(high / low, 2.2) << low << " and " << high << " crossings per second";
}

TEST_F(OpenAlRenderTest, SpatialBlendMovesTheSoundFromTheListenerToItsPlace) {
  // The listener stands at the origin looking along +z (or turned round); the source 4 m away.
  struct Case {
    const char* name;
    float blend;
    Quaternion listener;
    Vector3 source;
  };
  const Quaternion ahead{1, 0, 0, 0};
  const Quaternion turned = glm::angleAxis(kPi, Vector3(0, 1, 0));  // now looking along −z
  const Vector3 right(4, 0, 0), in_front(0, 0, 4);
  const std::vector<Case> cases = {
      {"flat", 0.0f, ahead, right},           {"half_right", 0.5f, ahead, right},
      {"right", 1.0f, ahead, right},          {"turned", 1.0f, turned, right},
      {"half_in_front", 0.5f, ahead, in_front}, {"in_front", 1.0f, ahead, in_front},
  };
  std::vector<double> level, right_over_left;
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ".wav";
    auto backend = open(name);
    ASSERT_TRUE(backend);
    backend->set_listener_pose(Vector3(0, 0, 0), c.listener);
    const VoiceId voice = backend->create_voice(clip(synth::kEngineLoop));
    VoiceParams p = looped();
    p.spatial_blend = c.blend;
    p.position = c.source;
    backend->set_params(voice, p);
    backend->play(voice);
    run(*backend, 0.5);
    const Recording rec = finish(backend, name);
    const double left = rec.rms(0, rec.frames(), 0), right_level = rec.rms(0, rec.frames(), 1);
    level.push_back(rec.rms());
    right_over_left.push_back(right_level / std::max(left, 1.0));
  }
  EXPECT_NEAR(right_over_left[0], 1.0, 0.02) << "a flat voice is centred";
  EXPECT_GT(right_over_left[1], 1.2) << "half way to its place it leans right";
  EXPECT_GT(right_over_left[2], 2 * right_over_left[1]) << "at its place it is further right";
  EXPECT_LT(right_over_left[3], 1.0 / 1.2) << "behind a turned listener it is on the left";
  EXPECT_NEAR(right_over_left[5], 1.0, 0.02) << "straight ahead it is centred";
  // Full level up to 1 m, then inversely with distance: 4 m away a quarter; half blended 0.625.
  EXPECT_NEAR(level[4] / level[0], 0.625, 0.03);
  EXPECT_NEAR(level[5] / level[0], 0.25, 0.02);
}

TEST_F(OpenAlRenderTest, GlobalVolumeVolumeAndMuteScaleTheMix) {
  // One recording in quarter-second segments, each with other settings.
  struct Segment {
    float global;
    float volume;
    bool mute;
    double level;  // expected level relative to the first segment
  };
  const std::vector<Segment> segments = {
      {1.0f, 1.0f, false, 1.0}, {0.0f, 1.0f, false, 0.0}, {1.0f, 1.0f, true, 0.0},
      {1.0f, 0.5f, false, 0.5}, {0.5f, 1.0f, false, 0.5},
  };
  auto backend = open("levels.wav");
  ASSERT_TRUE(backend);
  const VoiceId voice = backend->create_voice(clip(synth::kEngineLoop));
  backend->set_params(voice, looped());
  backend->play(voice);
  for (const Segment& s : segments) {
    backend->set_global_volume(s.global);
    VoiceParams p = looped();
    p.volume = s.volume;
    p.mute = s.mute;
    backend->set_params(voice, p);
    run(*backend, 0.25);
    EXPECT_EQ(backend->state(voice), VoiceState::Playing) << "a silent voice goes on playing";
  }
  EXPECT_FLOAT_EQ(backend->global_volume(), 0.5f);
  const Recording rec = finish(backend, "levels.wav");
  const double seg = 0.25;
  const double first = rec.rms(rec.at(0.02), rec.at(seg - 0.02));
  for (size_t i = 0; i < segments.size(); ++i) {
    const double level = rec.rms(rec.at(seg * i + 0.02), rec.at(seg * (i + 1) - 0.02)) / first;
    EXPECT_NEAR(level, segments[i].level, 0.05) << "segment " << i;
  }
}

TEST_F(OpenAlRenderTest, PauseHoldsResumeContinuesAndTheClipEnds) {
  auto backend = open("states.wav");
  ASSERT_TRUE(backend);
  const VoiceId voice = backend->create_voice(clip(synth::kImpact));  // 0.4 s, not looping
  backend->play(voice);
  run(*backend, 0.2);
  EXPECT_NEAR(backend->time(voice), 0.2f, 0.01f);
  backend->pause(voice);
  EXPECT_EQ(backend->state(voice), VoiceState::Paused);
  run(*backend, 0.5);
  EXPECT_NEAR(backend->time(voice), 0.2f, 0.01f) << "a paused voice holds its place";
  backend->resume(voice);
  EXPECT_EQ(backend->state(voice), VoiceState::Playing);
  run(*backend, 0.1);
  EXPECT_NEAR(backend->time(voice), 0.3f, 0.01f);
  run(*backend, 0.2);
  EXPECT_EQ(backend->state(voice), VoiceState::Stopped) << "the clip has ended";
  backend->resume(voice);
  EXPECT_EQ(backend->state(voice), VoiceState::Stopped) << "resume starts nothing that ended";

  // Play restarts, also from a pause; stop rewinds; the position moves at pitch × game time.
  VoiceParams fast = looped(2.0f);
  backend->set_params(voice, fast);
  backend->play(voice);
  run(*backend, 0.1);
  backend->pause(voice);
  backend->play(voice);
  EXPECT_NEAR(backend->time(voice), 0.0f, 0.01f);
  run(*backend, 0.15);
  EXPECT_NEAR(backend->time(voice), 0.3f, 0.01f);
  backend->set_time(voice, 0.1f);
  EXPECT_NEAR(backend->time(voice), 0.1f, 0.01f);
  backend->stop(voice);
  EXPECT_EQ(backend->state(voice), VoiceState::Stopped);
  EXPECT_EQ(backend->time(voice), 0.0f);
  backend->pause(voice);
  EXPECT_EQ(backend->state(voice), VoiceState::Stopped) << "pausing a stopped voice does nothing";
  backend->destroy_voice(voice);
}

TEST_F(OpenAlRenderTest, OneShotsPlayOnceAndFreeTheirSources) {
  auto backend = open("shots.wav", 8000);
  ASSERT_TRUE(backend);
  LogLines log;
  VoiceParams p;
  backend->play_one_shot(clip(synth::kCountdownBeep), p);  // 0.2 s
  run(*backend, 0.1);
  run(*backend, 0.2);
  // More one-shots than the device has sources: each frees its source when it ends.
  for (int i = 0; i < 300; ++i) {
    backend->play_one_shot(clip(synth::kMenuClick), p);
    run(*backend, 1.0 / 15);
  }
  EXPECT_TRUE(log.lines.empty()) << log.joined();
  const Recording rec = finish(backend, "shots.wav");
  EXPECT_GT(rec.rms(0, rec.at(0.1)), 1000.0) << "the beep is heard";
  EXPECT_LT(rec.rms(rec.at(0.22), rec.at(0.3)), 1.0) << "and it has ended";
}

TEST_F(OpenAlRenderTest, AnUnreadableClipIsReportedOnceAndPlaysAsSilence) {
  testing_support::write_file(dir_ + "/broken.wav", "RIFF but nothing else");
  auto backend = open("broken_mix.wav");
  ASSERT_TRUE(backend);
  LogLines log;
  const VoiceId a = backend->create_voice(dir_ + "/broken.wav");
  const VoiceId b = backend->create_voice(dir_ + "/broken.wav");
  const VoiceId none = backend->create_voice("");
  ASSERT_EQ(log.lines.size(), 1u) << log.joined();
  EXPECT_NE(log.lines[0].find(dir_ + "/broken.wav: not a WAV file"), std::string::npos) << log.lines[0];
  // Such voices still go through their states and advance, as on the silent backend.
  for (VoiceId v : {a, b, none}) {
    backend->set_params(v, looped(2.0f));
    backend->play(v);
  }
  run(*backend, 0.5);
  for (VoiceId v : {a, b, none}) {
    EXPECT_EQ(backend->state(v), VoiceState::Playing);
    EXPECT_NEAR(backend->time(v), 1.0f, 0.01f);
  }
  backend->pause(a);
  EXPECT_EQ(backend->state(a), VoiceState::Paused);
  // A working clip makes the voice heard.
  backend->set_clip(b, clip(synth::kEngineLoop));
  EXPECT_EQ(backend->state(b), VoiceState::Stopped);
  backend->play(b);
  run(*backend, 0.25);
  const Recording rec = finish(backend, "broken_mix.wav");
  EXPECT_LT(rec.rms(0, rec.at(0.5)), 1.0);
  EXPECT_GT(rec.rms(rec.at(0.5), rec.frames()), 1000.0);
}

TEST_F(OpenAlRenderTest, AWorldsSourcesAreMixedAtTheEndOfEachFrame) {
  auto backend = open("world.wav");
  ASSERT_TRUE(backend);
  AudioBackend::install(backend.get());
  {
    World world(testing_support::config_for(dir_));
    AudioSystem audio;
    world.add_system(audio);
    auto& engine_sound = world.create_object("a_Engine").add_component<AudioSource>();
    engine_sound.clip = synth::kEngineLoop;  // the clips are in the content folder's top level here
    engine_sound.loop = true;
    engine_sound.pitch = 0.5f;
    engine_sound.play();
    world.run_frames(60, 1.0 / 60);
    engine_sound.pitch = 1.4f;  // as a car at top speed sets it
    world.run_frames(60, 1.0 / 60);
  }
  const Recording rec = finish(backend, "world.wav");
  EXPECT_NEAR(static_cast<double>(rec.frames()), 2.0 * 44100, 1.0);
  const double idle = rec.crossing_rate(rec.at(0.1), rec.at(0.9));
  const double top = rec.crossing_rate(rec.at(1.1), rec.at(1.9));
  EXPECT_GT(top / idle, 2.0) << idle << " and " << top << " crossings per second";
}

// ------------------------------------------------------------------ opening

TEST_F(OpenAlRenderTest, ANamedDeviceThatIsNotThereRunsSilentAndSaysSoOnce) {
  LogLines log;
  OpenAlOptions o;
  o.device = "vexo-no-such-device";
  ::testing::internal::CaptureStderr();
  auto backend = OpenAlBackend::open(o);
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(backend, nullptr);
  EXPECT_EQ(log.lines, std::vector<std::string>{"audio: no output device, running silent"});
  EXPECT_EQ(stderr_text, "") << "the sound libraries' own lines are held back";
}

TEST_F(OpenAlRenderTest, ARecordingThatCannotBeWrittenIsNamed) {
  LogLines log;
  OpenAlOptions o;
  o.output = OpenAlOptions::Output::Render;
  o.file = dir_ + "/no_such_folder/mix.wav";
  EXPECT_EQ(OpenAlBackend::open(o), nullptr);
  ASSERT_EQ(log.lines.size(), 1u) << log.joined();
  EXPECT_EQ(log.lines[0], "audio: " + o.file + ": cannot create the sound file, running silent");
}

TEST_F(OpenAlRenderTest, ClosingAnInstalledBackendFallsBackToSilence) {
  auto backend = open("installed.wav");
  ASSERT_TRUE(backend);
  AudioBackend::install(backend.get());
  EXPECT_EQ(&AudioBackend::current(), backend.get());
  backend.reset();
  EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&AudioBackend::current()), nullptr) << "the silent backend serves";
}

}  // namespace
}  // namespace engine

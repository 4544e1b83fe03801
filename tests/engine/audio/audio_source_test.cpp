/*
 * Checks that an audio source turns its public fields and operations into the state of a voice on
 * the backend. The fixture installs a silent backend before it builds the world, and the tests
 * then set fields, call operations and read back the voice, the play time or the logged lines.
 * Play time moves on when a test updates the backend itself or runs frames with an AudioSystem in
 * the world. The last two tests need no world and check the backend's own settings and how one is
 * installed.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Every test plays on a silent backend of its own, so it can look at the voices.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("audio");
    // Four bytes are no playable sound; these tests need the file to exist, not to decode.
    testing_support::write_file(dir_ + "/sounds/skid.wav", "RIFF");
    AudioBackend::install(&backend_);
    world_ = std::make_unique<World>(testing_support::config_for(dir_));
  }
  void TearDown() override {
    // The world goes first, while the backend is still installed, because destroyed sources free
    // their voices there. The backend is uninstalled next, before the fixture member it points to
    // is gone.
    world_.reset();
    AudioBackend::install(nullptr);
    // A sink set by a test refers to that test's local variables, so it must not stay in place for
    // later tests.
    log::set_sink({});
    std::filesystem::remove_all(dir_);
  }

  // The world owns the object, so the reference is good until the object is destroyed or the world
  // is reset. The clip path is relative to the content folder, here the temporary one.
  AudioSource& make_source(const std::string& name = "a_Skid") {
    auto& source = world_->create_object(name).add_component<AudioSource>();
    source.clip = "sounds/skid.wav";
    return source;
  }
  const SilentAudioBackend::Voice& voice_of(const AudioSource& s) {
    const auto* v = backend_.find_voice(s.voice());
    // An ASSERT needs a function that returns void, so a missing voice is recorded as a failure
    // and an empty static voice keeps the returned reference valid.
    EXPECT_NE(v, nullptr);
    static const SilentAudioBackend::Voice none;
    return v ? *v : none;
  }

  std::string dir_;
  SilentAudioBackend backend_;
  std::unique_ptr<World> world_;
};

// One operation of the state machine and the state it must leave behind.
struct Step {
  // Matched by text in the test's loop; a name it does not know would run nothing and only check
  // the state again.
  const char* op;
  // Both flags false means stopped; no step expects both true.
  bool playing;
  bool paused;
};

TEST_F(AudioSourceTest, StateMachineFollowsPlayPauseResumeStop) {
  const std::vector<std::vector<Step>> scripts = {
      {{"play", true, false}, {"pause", false, true}, {"resume", true, false}, {"stop", false, false}},
      // Pausing or resuming a silent source never starts it (a paused car resumes only what played).
      {{"pause", false, false}, {"resume", false, false}, {"play", true, false}, {"resume", true, false}},
      {{"play", true, false}, {"stop", false, false}, {"pause", false, false}, {"resume", false, false}},
      // Play while paused starts over and plays; a second pause is harmless.
      {{"play", true, false}, {"pause", false, true}, {"pause", false, true}, {"play", true, false}},
  };
  for (size_t s = 0; s < scripts.size(); ++s) {
    // Each script gets a new source, so no state carries over from the one before.
    AudioSource& source = make_source("source" + std::to_string(s));
    for (const Step& step : scripts[s]) {
      const std::string op = step.op;
      if (op == "play") source.play();
      if (op == "pause") source.pause();
      if (op == "resume") source.resume();
      if (op == "stop") source.stop();
      EXPECT_EQ(source.is_playing(), step.playing) << "script " << s << " after " << op;
      EXPECT_EQ(source.is_paused(), step.paused) << "script " << s << " after " << op;
    }
  }
}

TEST_F(AudioSourceTest, PlayPositionAdvancesWithPitchHoldsWhilePausedAndRewinds) {
  AudioSource& source = make_source();
  source.pitch = 2.0f;
  source.play();
  // Position moves by elapsed time times pitch: 0.5 s at pitch 2 gives 1.0. The later 0.25 s adds
  // 0.5, giving 1.5.
  backend_.update(0.5f);
  EXPECT_FLOAT_EQ(source.time(), 1.0f);
  source.pause();
  backend_.update(0.5f);
  EXPECT_FLOAT_EQ(source.time(), 1.0f);
  source.resume();
  backend_.update(0.25f);
  EXPECT_FLOAT_EQ(source.time(), 1.5f);
  // Play on a source that is already playing starts it again from 0.
  source.play();
  EXPECT_EQ(source.time(), 0.0f);
  source.set_time(3.0f);
  source.stop();
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, FieldChangesReachTheVoiceByTheEndOfTheFrameOrTheNextOperation) {
  AudioSource& source = make_source();
  source.play();
  source.volume = 0.3f;
  source.pitch = 1.4f;
  source.mute = true;
  source.spatialBlend = 0.25f;
  source.loop = true;
  source.transform().set_position({1, 2, 3});
  // One frame is enough to pass the fields on, with no AudioSystem in the world and no further
  // operation on the source.
  world_->step_frame(1.0 / 60);
  VoiceParams expected{0.3f, 1.4f, true, true, 0.25f, {1, 2, 3}};
  EXPECT_EQ(voice_of(source).params, expected);
  EXPECT_EQ(voice_of(source).clip_file, dir_ + "/sounds/skid.wav");

  // A muted source still plays and advances; unmuting it takes effect with the next operation.
  EXPECT_TRUE(source.is_playing());
  source.mute = false;
  source.volume = 0.0f;
  // No frame runs after these changes, so it is pause or resume that must carry them to the voice.
  source.pause();
  source.resume();
  EXPECT_FALSE(voice_of(source).params.mute);
  EXPECT_EQ(voice_of(source).params.volume, 0.0f);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSourceOnTheNewFile) {
  testing_support::write_file(dir_ + "/sounds/bump.wav", "RIFF");
  AudioSource& source = make_source();
  source.play();
  // The clip is a plain field, so the switch is looked for after a frame. Playing does not carry
  // over to the new file; it takes another play to start it.
  source.clip = "sounds/bump.wav";
  world_->step_frame(1.0 / 60);
  EXPECT_EQ(voice_of(source).clip_file, dir_ + "/sounds/bump.wav");
  EXPECT_FALSE(source.is_playing());
}

TEST_F(AudioSourceTest, CopiesGetVoicesOfTheirOwnAndPlayOnAwakeStartsThem) {
  // This template is built outside the world and only its copies are placed in it.
  GameObject engine_sound("a_Engine");
  auto& authored = engine_sound.add_component<AudioSource>();
  authored.playOnAwake = true;
  authored.volume = 0.5f;
  GameObject& first = world_->instantiate(engine_sound);
  GameObject& second = world_->instantiate(engine_sound);
  auto* a = first.get_component<AudioSource>();
  auto* b = second.get_component<AudioSource>();
  ASSERT_TRUE(a && b);
  // Neither play nor a frame has run: instantiating is enough to start a copy with playOnAwake
  // set.
  EXPECT_TRUE(a->is_playing());
  EXPECT_TRUE(b->is_playing());
  EXPECT_NE(a->voice(), b->voice());
  EXPECT_EQ(voice_of(*a).params.volume, 0.5f);
  // Voice 0 stands for no voice at all.
  EXPECT_EQ(authored.voice(), 0u) << "the template itself never plays";

  a->stop();
  EXPECT_TRUE(b->is_playing()) << "stopping one copy leaves the other";

  world_->destroy(first);
  world_->flush_destroyed();
  // Two copies held two voices, so one must be left once the flush is done. A voice held by the
  // template would make it 2.
  EXPECT_EQ(backend_.voice_count(), 1u) << "a destroyed source frees its voice";
}

TEST_F(AudioSourceTest, AMissingClipFileIsReportedAndTheSourcePlaysSilence) {
  std::vector<std::string> lines;
  log::set_sink([&](log::Level level, std::string_view line) {
    // Only errors are collected, so lines of other levels do not disturb the counts below.
    if (level == log::Level::Error) lines.emplace_back(line);
  });
  AudioSource& source = make_source("a_Impact");
  source.clip = "sounds/missing.wav";
  source.play();
  // Stops the test here if nothing was logged, since the next checks read the first line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("a_Impact"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("clip"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("sounds/missing.wav"), std::string::npos) << lines[0];
  EXPECT_TRUE(source.is_playing());

  // No clip at all is not a fault: the source runs its states in silence.
  AudioSource& quiet = make_source("a_Quiet");
  quiet.clip.clear();
  quiet.play();
  EXPECT_TRUE(quiet.is_playing());
  // Still the one line from the missing file, so the empty clip added none.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioSourceTest, OneShotsPlayOnTheBackendWithTheScaledVolume) {
  testing_support::write_file(dir_ + "/sounds/click.wav", "RIFF");
  AudioSource& source = make_source();
  source.volume = 0.8f;
  source.loop = true;
  source.play_one_shot("sounds/click.wav", 0.5f);
  EXPECT_EQ(backend_.one_shot_count(), 1);
  EXPECT_EQ(backend_.last_one_shot_clip(), dir_ + "/sounds/click.wav");
  // The source's volume times the scale: 0.8 × 0.5 = 0.4.
  EXPECT_FLOAT_EQ(backend_.last_one_shot_params().volume, 0.4f);
  // The source's own loop flag is not passed on; a looping one-shot would never end.
  EXPECT_FALSE(backend_.last_one_shot_params().loop);
  EXPECT_FALSE(source.is_playing()) << "a one-shot does not start the source itself";
}

TEST_F(AudioSourceTest, SceneBindingsReachTheOperationsByName) {
  AudioSource& source = make_source();
  EXPECT_TRUE(source.invoke_operation("Play", OpArg{}));
  EXPECT_TRUE(source.invoke_operation("Pause", OpArg{}));
  EXPECT_TRUE(source.is_paused());
  // The binding name differs from the method: UnPause reaches what the code calls resume.
  EXPECT_TRUE(source.invoke_operation("UnPause", OpArg{}));
  EXPECT_TRUE(source.is_playing());
  EXPECT_TRUE(source.invoke_operation("Stop", OpArg{}));
  EXPECT_FALSE(source.is_playing());
}

TEST_F(AudioSourceTest, TheAudioSystemAdvancesPlayPositionsByTheFrameTime) {
  AudioSystem system;
  world_->add_system(system);
  AudioSource& source = make_source();
  source.play();
  // 30 frames of 0.02 s at normal pitch come to 0.6 s; the tolerance allows for rounding in the
  // repeated float additions.
  world_->run_frames(30, 0.02);
  EXPECT_NEAR(source.time(), 0.6f, 1e-5f);
  // The system is a local while the world lives until TearDown, so it has to be taken out before
  // it goes out of scope.
  world_->remove_system(system);
}

TEST(SilentAudioBackend, GlobalVolumeIsClampedAndListenerPoseKept) {
  SilentAudioBackend backend;
  EXPECT_EQ(backend.global_volume(), 1.0f);
  // Values outside 0 to 1 are pulled to the nearer end: 1.5 becomes 1 and -0.5 becomes 0.
  backend.set_global_volume(1.5f);
  EXPECT_EQ(backend.global_volume(), 1.0f);
  backend.set_global_volume(-0.5f);
  EXPECT_EQ(backend.global_volume(), 0.0f);
  backend.set_global_volume(0.5f);
  EXPECT_EQ(backend.global_volume(), 0.5f);
  const Quaternion turned = glm::angleAxis(1.0f, Vector3(0, 1, 0));
  backend.set_listener_pose({4, 5, 6}, turned);
  EXPECT_EQ(backend.listener_position(), Vector3(4, 5, 6));
  EXPECT_EQ(backend.listener_rotation(), turned);
}

TEST(AudioBackendInstall, CurrentFallsBackToTheSilentBackend) {
  // Taken before anything is installed here, so the address can be compared once the test's own
  // backend is removed.
  AudioBackend& fallback = AudioBackend::current();
  SilentAudioBackend mine;
  AudioBackend::install(&mine);
  EXPECT_EQ(&AudioBackend::current(), &mine);
  AudioBackend::install(nullptr);
  EXPECT_EQ(&AudioBackend::current(), &fallback);
}

}  // namespace
}  // namespace engine

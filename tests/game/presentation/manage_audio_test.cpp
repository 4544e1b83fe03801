// Fades and one-shots of a music or jingle source: where fades end, that a new
// fade replaces a running one, the fade-in at scene start, and the bound
// indexes that point past their lists.
#include "game/presentation/manage_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

class ManageAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AudioBackend::install(&backend_);
    engine::log::set_sink([this](engine::log::Level, std::string_view l) { lines_.emplace_back(l); });
    // Set before the first frame, so the source has its clip when the components start.
    source_.clip = "sounds/music_menu.wav";
    source_.loop = true;
  }
  void TearDown() override {
    engine::log::set_sink({});
    engine::AudioBackend::install(nullptr);
  }
  void frame() { world_.step_frame(1.0 / 60.0); }
  /// Steps until no fade runs (at most a minute); returns the volumes seen, one per frame.
  std::vector<float> run_fade() {
    std::vector<float> seen;
    // 3600 frames of 1/60 s are the minute's limit; a fade that never ends then fails the checks
    // instead of hanging the test.
    for (int i = 0; i < 3600 && (manage_.is_sequence_running("FadeIn") || manage_.is_sequence_running("FadeOut"));
         ++i) {
      frame();
      // Read after the step, so the last entry is the volume the fade ended on.
      seen.push_back(source_.volume);
    }
    return seen;
  }

  // The order matters: the backend outlives the world, the world exists before the objects made in
  // it, and the source is on the object before ManageAudio is added.
  engine::SilentAudioBackend backend_;
  engine::World world_{testing_support::config_for(testing_support::content_dir())};
  engine::GameObject& music_ = world_.create_object("Music");
  engine::AudioSource& source_ = music_.add_component<engine::AudioSource>();
  ManageAudio& manage_ = music_.add_component<ManageAudio>();
  std::vector<std::string> lines_;
};

TEST_F(ManageAudioTest, FadeInStartsTheSourceAndEndsExactlyAtTheAuthoredVolume) {
  // Set before the first frame, because that is when ManageAudio takes the volume its fades rise
  // to.
  source_.volume = 0.8f;
  frame();
  EXPECT_EQ(manage_.AudioRefVolume, 0.8f);
  EXPECT_EQ(manage_._audio.get(), &source_);
  source_.volume = 0.0f;
  manage_.audioFadeIn();
  EXPECT_TRUE(source_.is_playing());
  const std::vector<float> seen = run_fade();
  ASSERT_GT(seen.size(), 5u) << "a fade, not a jump";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Exact equality: the fade has to land on the authored volume, not within one step of it.
  EXPECT_EQ(source_.volume, 0.8f);
  EXPECT_TRUE(source_.is_playing());
}

TEST_F(ManageAudioTest, FadeOutEndsSilentAndStopped) {
  source_.volume = 0.8f;
  frame();
  source_.play();
  manage_.audioFadeOut();
  const std::vector<float> seen = run_fade();
  ASSERT_GT(seen.size(), 5u);
  // Sorted when read backwards means the volume never rose on the way down.
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  EXPECT_EQ(source_.volume, 0.0f);
  EXPECT_FALSE(source_.is_playing());
}

TEST_F(ManageAudioTest, ANewFadeReplacesTheRunningOne) {
  source_.volume = 0.6f;
  frame();
  source_.play();
  manage_.audioFadeOut();
  // One second, long enough to be under way but not finished; the ASSERT below confirms that the
  // volume has moved.
  for (int i = 0; i < 60; ++i) frame();
  ASSERT_LT(source_.volume, 0.6f);
  manage_.audioFadeIn();
  // Checked before another frame runs, so the old fade must be gone as soon as audioFadeIn
  // returns. Two running fades would pull the volume both ways.
  EXPECT_FALSE(manage_.is_sequence_running("FadeOut"));
  run_fade();
  EXPECT_EQ(source_.volume, 0.6f);
  EXPECT_TRUE(source_.is_playing()) << "the replaced fade-out never stopped the source";
}

TEST_F(ManageAudioTest, FadeInOnStartRisesFromSilenceToTheAuthoredVolume) {
  source_.volume = 0.5f;
  manage_.fadeInOnStart = true;
  frame();
  EXPECT_TRUE(source_.is_playing());
  // The fade has only just begun after one frame, so the authored 0.5 must not be heard first.
  EXPECT_LT(source_.volume, 0.1f);
  run_fade();
  EXPECT_EQ(source_.volume, 0.5f);
  // The reference must be taken before the volume is dropped for the fade; otherwise the fade
  // would rise to 0.
  EXPECT_EQ(manage_.AudioRefVolume, 0.5f);
}

TEST_F(ManageAudioTest, PlayASoundPlaysTheListedClipOnceAndRefusesIndexesPastTheList) {
  manage_.list_Sounds = {"sounds/menu_click.wav", ""};
  frame();
  manage_.PlayASound(0);
  EXPECT_EQ(backend_.one_shot_count(), 1);
  EXPECT_NE(backend_.last_one_shot_clip().find("sounds/menu_click.wav"), std::string::npos);
  // One-shots follow the source's current volume, so a faded source also plays them quieter.
  EXPECT_EQ(backend_.last_one_shot_params().volume, source_.volume);
  manage_.PlayASound(1);  // empty entry: nothing
  EXPECT_EQ(backend_.one_shot_count(), 1);
  EXPECT_TRUE(lines_.empty());
  // Index 2 equals the list size, the first one out of range, and -1 covers the other end. Each is
  // logged and plays nothing.
  manage_.PlayASound(2);
  manage_.PlayASound(-1);
  EXPECT_EQ(backend_.one_shot_count(), 1);
  ASSERT_EQ(lines_.size(), 2u) << lines_[0];
  EXPECT_EQ(lines_[0], "ManageAudio on 'Music': field 'list_Sounds': PlayASound(2) but the list has 2 entries");
}

TEST_F(ManageAudioTest, PlayASoundFromAudioSourceStartsTheListedSource) {
  engine::AudioSource& jingle = world_.create_object("Jingle").add_component<engine::AudioSource>();
  // A null entry is a slot left empty and is skipped silently, as an empty clip name is in
  // PlayASound; only an index past the list is reported.
  manage_.list_AudioSource = {&jingle, nullptr};
  frame();
  manage_.PlayASoundFromAudioSource(1);
  EXPECT_FALSE(jingle.is_playing());
  manage_.PlayASoundFromAudioSource(0);
  EXPECT_TRUE(jingle.is_playing());
  EXPECT_TRUE(lines_.empty());
  manage_.PlayASoundFromAudioSource(5);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("field 'list_AudioSource': PlayASoundFromAudioSource(5)"), std::string::npos);
}

TEST(ManageAudioAlone, WithoutASourceItSaysSoOnceAndDoesNothing) {
  std::vector<std::string> lines;
  engine::log::set_sink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
  engine::World world;
  ManageAudio& m = world.create_object("Jingle").add_component<ManageAudio>();
  m.list_Sounds = {"sounds/menu_click.wav"};
  // Makes the scene start try a fade too, so the missing source is met there as well as in the
  // three calls below.
  m.fadeInOnStart = true;
  world.step_frame(1.0 / 60.0);
  m.audioFadeIn();
  m.audioFadeOut();
  m.PlayASound(0);
  world.step_frame(1.0 / 60.0);
  // Removed before the checks, since a failed ASSERT returns at once and the sink would be left
  // holding a reference to the local lines.
  engine::log::set_sink({});
  // One line in all for the start, both fades and PlayASound, so a missing source does not flood
  // the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ManageAudio on 'Jingle': no AudioSource on the object; fades and PlayASound do nothing");
}

}  // namespace

/*
 * Runs Countdown inside a small race scene and checks its texts, the release of the cars, pausing,
 * very long frames and the refusal of bad scene data. Open builds and starts the race, then Run
 * steps it and records when the text changes and when the first car is freed; the tests read that
 * record. Open must come before Run, which steps the world that Open creates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/pref_keys.h"
#include "game/race/countdown.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

// One new text and the simulated time at the end of the frame that brought it.
struct Change {
  double time;
  std::string text;
};

/// The race in Arcade with one player, started; the countdown is armed.
class CountdownRace : public ::testing::Test {
 protected:
  void Open(const RaceSceneOptions& o) {
    race_ = std::make_unique<RaceTestWorld>(o);
    // Mode and player count are stored before start(), so they are already in place when the race
    // reads them.
    race_->store().set_string(PrefKeys::Which_GameMode, "Arcade");
    race_->store().set_int(PrefKeys::HowManyPlayers, 1);
    race_->start();
    countdown_ = race_->object("Game_Manager").get_component<Countdown>();
  }
  /// Steps `frames` frames of `dt`, noting every change of the countdown text and the
  /// moment the cars were released.
  void Run(int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
      race_->world->step_frame(dt);
      now_ += dt;
      const std::string t = race_->text("Txt_Countdown");
      // The previous text survives between calls of Run, so a second call continues the same
      // record. It begins empty, so a label that stays empty from the start records nothing.
      if (t != last_) changes_.push_back({now_, t});
      last_ = t;
      // Only the first release is kept; a negative time means the cars are still held.
      if (releasedAt_ < 0 && !race_->manager().list_Cars[0]->b_CountdownActivate) releasedAt_ = now_;
    }
  }

  std::unique_ptr<RaceTestWorld> race_;
  Countdown* countdown_ = nullptr;
  double now_ = 0.0;
  std::string last_;
  std::vector<Change> changes_;
  double releasedAt_ = -1.0;
};

TEST(CountdownLabel, WholeSecondsLeftAsText) {
  // The label is the timer rounded down, then taken within the minute: 2.999 gives 2, -0.3 gives
  // -1, and 61.5 gives 61, which shows as 1.
  const std::pair<float, const char*> cases[] = {{3.5f, "3"}, {3.0f, "3"}, {2.999f, "2"}, {0.2f, "0"},
                                                 {0.0f, "0"}, {-0.3f, "-1"}, {61.5f, "1"}};
  for (const auto& [timer, label] : cases) EXPECT_EQ(Countdown::SecondsLabel(timer), label) << timer;
}

TEST_F(CountdownRace, OneTextPerSecondAndTheCarsGoWithTheLast) {
  Open(RaceSceneOptions{});
  Run(250, 0.02);
  ASSERT_EQ(changes_.size(), 5u);
  const char* texts[] = {"3", "2", "1", "GO", ""};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(changes_[i].text, texts[i]);
    // The first text comes with the first frame, at 0.02 s, and text i comes at i seconds. The
    // tolerance is one frame plus a little for rounding.
    EXPECT_NEAR(changes_[i].time, i == 0 ? 0.02 : i * 1.0, 0.021) << texts[i];
  }
  EXPECT_NEAR(releasedAt_, changes_[3].time, 1e-9) << "released together with GO";
  EXPECT_TRUE(race_->manager().lapcounter->startTimer);
  EXPECT_LE(countdown_->Timer, 0.0f);
  const float stopped = countdown_->Timer;
  Run(10, 0.02);
  EXPECT_EQ(countdown_->Timer, stopped) << "a finished countdown stops advancing";
}

TEST_F(CountdownRace, PauseHoldsTextTimeAndSound) {
  RaceSceneOptions o;
  o.countdownClips = {"sounds/beep3.wav", "sounds/beep2.wav", "sounds/beep1.wav", "sounds/go.wav"};
  Open(o);
  Run(75, 0.02);  // 1.5 s: "2" is showing and its sound plays
  engine::AudioSource& audio = *race_->object("Game_Manager").get_component<engine::AudioSource>();
  EXPECT_EQ(race_->text("Txt_Countdown"), "2");
  EXPECT_EQ(audio.clip, "sounds/beep2.wav");
  ASSERT_TRUE(audio.is_playing());

  ASSERT_TRUE(countdown_->invoke_operation("Pause", {}));
  const float held = countdown_->Timer;
  EXPECT_TRUE(audio.is_paused());
  Run(500, 0.02);  // ten seconds paused
  EXPECT_EQ(countdown_->Timer, held);
  EXPECT_EQ(race_->text("Txt_Countdown"), "2");
  EXPECT_LT(releasedAt_, 0.0);

  countdown_->Pause();
  EXPECT_TRUE(audio.is_playing());
  const double resumedAt = now_;
  Run(200, 0.02);
  ASSERT_GE(changes_.size(), 5u);
  // The remaining texts come as if the pause had not happened: "1" half a second after the resume.
  EXPECT_EQ(changes_[2].text, "1");
  // The pause came at 1.5 s with 2.5 s on the timer. "1" appears once it drops below 2, half a
  // second on, and "GO" follows a second later.
  EXPECT_NEAR(changes_[2].time - resumedAt, 0.5, 0.021);
  EXPECT_NEAR(changes_[3].time - resumedAt, 1.5, 0.021);
  EXPECT_NEAR(releasedAt_, changes_[3].time, 1e-9);
}

TEST_F(CountdownRace, LongFramesThatSkipLabelZeroStillReleaseTheCars) {
  Open(RaceSceneOptions{});
  Run(3, 1.5);  // timer 2.5, 1.0, −0.5: the label "0" never comes
  // The labels run 2, 1, -1 here, so the release must depend on the timer having passed the point,
  // not on meeting one exact label.
  EXPECT_GT(releasedAt_, 0.0);
  EXPECT_EQ(race_->text("Txt_Countdown"), "");
}

TEST_F(CountdownRace, NeverArmedShowsNothing) {
  RaceSceneOptions o;
  o.countdownInAsset = false;
  Open(o);
  Run(250, 0.02);
  EXPECT_TRUE(changes_.empty());
  // The timer still holds its starting value, so an unarmed countdown does not even run silently.
  EXPECT_EQ(countdown_->Timer, 4.0f);
}

TEST(CountdownData, TooFewClipsAreRefusedAtLoad) {
  RaceTestWorld race(RaceSceneOptions{});
  // Four texts are paired with only two clips, and the error has to name list_Audio so that the
  // scene's author can find the faulty field.
  race.write("scenes/bad.json", R"({"scene": "Bad", "objects": [{"id": 1, "name": "Game_Manager",
      "components": [{"type": "Countdown", "fields": {"list_Txt": ["3", "2", "1", "GO"], "list_Audio": ["", ""]}}]}]})");
  try {
    race.world->scenes().load_scene_file("scenes/bad.json", "Bad");
    // FAIL records the failure and returns from the test, so a wrongly accepted scene does not end
    // up in the handler below.
    FAIL() << "accepted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("list_Audio"), std::string::npos) << e.what();
  }
}

}  // namespace

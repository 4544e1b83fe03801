/*
 * Checks the race clock's text, the progress total and the lap counter's ranking, timing and
 * finish in a race scene built in code. Open stores the game mode and player count, starts the
 * race and fetches the LapCounter; it must come first, since the other helpers use what it sets.
 * Progress writes the cars' distances and Cross reports a car at the start line, so the tests need
 * no real driving. After some frames, or a direct call, the results are read from the counter's
 * lists, the screen texts, the store and the menu page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

TEST(RaceClock, TextDropsOrShortensTheMinutes) {
  const std::pair<float, const char*> cases[] = {
      {7.042f, "07:042"},    {59.9996f, "59:999"}, {60.0f, "1:00:000"},   {67.042f, "1:07:042"},
      {600.5f, "10:00:500"}, {720.5f, "12:00:500"}, {754.25f, "12:34:250"}, {0.0f, "00:000"},
  };
  // The milliseconds do not carry: 59.9996 s reads "59:999" and not a full minute. The minutes
  // appear only from 60 s on and have no leading zero.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(LapCounter::RaceClockText(seconds), text) << seconds;
}

TEST(RaceProgress, TotalIsThousandthsWithHalvesToEven) {
  // Distance plus laps times track length, in thousandths: (10 + 2 × 100) × 1000 = 210000.
  EXPECT_EQ(LapCounter::ProgressTotal(10.0f, 100.0f, 2), 210000);
  EXPECT_EQ(LapCounter::ProgressTotal(0.0025f, 0.0f, 0), 2);  // 2.5 → 2
  EXPECT_EQ(LapCounter::ProgressTotal(0.0035f, 0.0f, 0), 4);  // 3.5 → 4
}

/// A started race (four cars) with the lap counter initialised.
class LapCounterRace : public ::testing::Test {
 protected:
  void Open(int players, RaceSceneOptions o = {}) {
    race_ = std::make_unique<RaceTestWorld>(o);
    race_->store().set_string(PrefKeys::Which_GameMode, "Arcade");
    race_->store().set_int(PrefKeys::HowManyPlayers, players);
    race_->start();
    lc_ = race_->object("StartLine_lapCounter").get_component<LapCounter>();
    // A failed ASSERT leaves only this helper; the body of the test that called it goes on.
    ASSERT_TRUE(lc_->initDone);
  }
  CarPathFollow& Follow(int i) { return *lc_->car[i]; }
  /// The car `i` enters the start line with lap count `lap`.
  void Cross(int i, int lap) {
    // The lap count is set by hand before the collider is handed over, as the counter reads it on
    // entry. In a race of three laps, 4 means the car has finished.
    Follow(i).iLapCounter = lap;
    lc_->on_trigger_enter(*Follow(i).game_object().get_component<engine::BoxCollider>());
  }
  void Progress(std::vector<float> distances) {
    // Cars beyond the end of the list keep their distance; the list must not be longer than the
    // grid.
    for (size_t i = 0; i < distances.size(); ++i) Follow(static_cast<int>(i)).progressDistance = distances[i];
  }
  // The tests read page 5 while the race is on and page 10 once its end has begun.
  int Page() const { return race_->pages().CurrentPage; }

  std::unique_ptr<RaceTestWorld> race_;
  LapCounter* lc_ = nullptr;
};

TEST_F(LapCounterRace, InitialisationRegistersEveryCarByNumber) {
  Open(1);
  ASSERT_EQ(lc_->car.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // Car number, controller and path follower have to share one index, because the ranking and
    // finish lists are read by that number.
    EXPECT_EQ(lc_->carController[i].get(), race_->manager().list_Cars[i].get());
    EXPECT_EQ(&lc_->car[i]->game_object(), &race_->manager().list_Cars[i]->game_object());
  }
  for (const auto* list : {&lc_->carPosition}) EXPECT_EQ(list->size(), 4u);
  EXPECT_TRUE(lc_->player2IsManageByCPU);
  EXPECT_EQ(race_->text("Txt_P1_Lap"), "Lap 1/3");
  EXPECT_EQ(race_->text("Txt_P2_Lap"), "Lap 1/3");
}

TEST_F(LapCounterRace, BeforeTheClockThePlayersReadLastAndSecondToLast) {
  Open(2);
  EXPECT_FALSE(lc_->player2IsManageByCPU);
  // Car 0 is furthest ahead, yet it reads 4/4 below: while Timer is 0 the progress does not decide
  // the players' places.
  Progress({30, 20, 10, 5});
  race_->world->run_frames(10, 0.05);
  EXPECT_EQ(race_->text("Txt_P1"), "4/4");
  EXPECT_EQ(race_->text("Txt_P2"), "3/4");
}

TEST_F(LapCounterRace, RankingByProgressWithTheHigherIndexAheadOnEqualTotals) {
  Open(2);
  lc_->Timer = 1.0f;  // the clock has started
  struct Case {
    std::vector<float> progress;
    std::vector<int> places;
  };
  const Case cases[] = {
      {{10, 30, 20, 5}, {3, 1, 2, 4}},
      {{20, 5, 20, 1}, {2, 3, 1, 4}},  // cars 0 and 2 level: car 2 ranks ahead
  };
  for (const Case& c : cases) {
    Progress(c.progress);
    race_->world->run_frames(4, 0.05);  // the texts refresh every 0.2 s
    // Entry i is the place of car i, not the car in place i. With progress 10, 30, 20, 5 car 1
    // leads, car 2 is second, car 0 third and car 3 last.
    EXPECT_EQ(lc_->carPosition, c.places);
    EXPECT_EQ(race_->text("Txt_P1"), std::to_string(c.places[0]) + "/4");
    EXPECT_EQ(race_->text("Txt_P2"), std::to_string(c.places[1]) + "/4");
  }
}

TEST_F(LapCounterRace, PlayersArePlacedEvenWithoutTheirPositionTexts) {
  Open(2);
  lc_->Txt_P1 = nullptr;  // a track scene without the position widgets
  lc_->Txt_P2 = nullptr;
  lc_->Timer = 1.0f;
  Progress({10, 30, 20, 5});
  race_->world->run_frames(4, 0.05);
  EXPECT_EQ(lc_->carPosition, (std::vector<int>{3, 1, 2, 4}));
}

TEST_F(LapCounterRace, AnEightCarGridIsRankedWhole) {
  RaceSceneOptions o;
  o.howManyCarsInRace = 8;
  o.startPositions.assign(8, true);
  o.difficultyValues = 7;
  Open(2, o);
  ASSERT_EQ(lc_->car.size(), 8u);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(lc_->car[i]) << i;
  lc_->Timer = 1.0f;
  Progress({10, 80, 20, 70, 30, 60, 40, 50});
  race_->world->run_frames(4, 0.05);
  EXPECT_EQ(lc_->carPosition, (std::vector<int>{8, 1, 7, 2, 6, 3, 5, 4}));
  EXPECT_EQ(race_->text("Txt_P1"), "8/8");
  EXPECT_EQ(race_->text("Txt_P2"), "1/8");
  // The last car of the grid finishes like any other: its row is there.
  Cross(7, 4);
  EXPECT_TRUE(lc_->raceFinished[7]);
  EXPECT_EQ(lc_->carTime[7], lc_->Timer);
}

TEST_F(LapCounterRace, LapsCountInTheRanking) {
  Open(1);
  lc_->Timer = 1.0f;
  lc_->trackLengthReference = 100.0f;  // no circuit in this scene: set the loop length by hand
  Progress({90, 10, 50, 60});
  // The extra lap is worth 100, more than the 80 by which car 0's distance exceeds car 1's, so car
  // 1 leads.
  Follow(1).iLapCounter = 2;  // a lap ahead
  race_->world->run_frames(1, 0.05);
  EXPECT_EQ(lc_->carPosition, (std::vector<int>{2, 1, 4, 3}));
}

TEST_F(LapCounterRace, TiesAmongFinishedCarsAreRepairedWithoutPlaceZero) {
  Open(1);
  struct Case {
    std::vector<int> places;
    std::vector<float> times;
    std::vector<int> repaired;
  };
  const Case cases[] = {
      {{3, 1, 3, 4}, {50, 30, 40, 60}, {3, 1, 2, 4}},  // nobody holds 2: the faster moves up
      {{3, 2, 3, 1}, {50, 30, 40, 20}, {4, 2, 3, 1}},  // 2 is held: the slower moves down
      {{1, 1, 3, 4}, {50, 40, 60, 70}, {2, 1, 3, 4}},  // a shared first place: the slower moves down
  };
  for (const Case& c : cases) {
    lc_->raceFinished.assign(4, true);
    lc_->carPosition = c.places;
    lc_->carTime = c.times;
    // Called directly, so no frame ranks the cars anew in between. In the second case cars 0 and 2
    // share place 3 with 50 s and 40 s; car 1 holds 2, so car 0 drops to 4.
    lc_->positionOnRace();
    EXPECT_EQ(lc_->carPosition, c.repaired);
  }
}

TEST_F(LapCounterRace, TheClockRunsOnceStartedAndHoldsWhilePaused) {
  Open(1);
  // Quarter seconds are exact in binary, so the sums below can be compared without a tolerance.
  race_->world->run_frames(4, 0.25);
  EXPECT_EQ(lc_->Timer, 0.0f);
  lc_->startTimer = true;
  race_->world->run_frames(4, 0.25);
  EXPECT_EQ(lc_->Timer, 1.0f);
  EXPECT_EQ(race_->text("Txt_Timer"), "01:000");
  // Called once by name and once directly: the same operation pauses the clock and sets it going
  // again.
  ASSERT_TRUE(lc_->invoke_operation("Pause", {}));
  race_->world->run_frames(8, 0.25);
  EXPECT_EQ(lc_->Timer, 1.0f);
  lc_->Pause();
  race_->world->run_frames(1, 0.25);
  EXPECT_EQ(lc_->Timer, 1.25f);
}

TEST_F(LapCounterRace, StartLineShowsLapsThenFinishesTheOneHuman) {
  Open(1);
  Cross(0, 2);
  EXPECT_EQ(race_->text("Txt_P1_Lap"), "Lap 2/3");
  Cross(0, 3);
  EXPECT_EQ(race_->text("Txt_P1_Lap"), "Lap 3/3");
  Cross(2, 4);  // a computer car finishing ends nothing
  EXPECT_TRUE(lc_->raceFinished[2]);
  EXPECT_EQ(Page(), 5);
  EXPECT_FALSE(race_->store().has_key(PrefKeys::CurrentScore));

  lc_->Timer = 83.4567f;
  Cross(0, 4);
  EXPECT_EQ(race_->text("Txt_P1_Lap"), "Lap 3/3");
  EXPECT_TRUE(lc_->raceFinished[0]);
  EXPECT_EQ(lc_->carTime[0], 83.4567f);
  EXPECT_TRUE(lc_->carController[0]->raceIsFinished);
  // The stored score is rounded to whole milliseconds: 83.4567 s is 83456.7 ms and becomes 83457.
  EXPECT_EQ(race_->store().get_int(PrefKeys::CurrentScore), 83457);
  EXPECT_EQ(Page(), 10) << "the race end began";

  // A later time is set so that a second finish, if it were counted, would show in both the car's
  // time and the score.
  lc_->Timer = 90.0f;
  Cross(0, 5);  // crossing again changes nothing
  EXPECT_EQ(lc_->carTime[0], 83.4567f);
  EXPECT_EQ(race_->store().get_int(PrefKeys::CurrentScore), 83457);
}

TEST_F(LapCounterRace, TwoHumansEndTheRaceWhenTheSecondCrosses) {
  Open(2);
  lc_->Timer = 50.0f;
  Cross(1, 4);
  EXPECT_EQ(Page(), 5);
  // A computer car crossing between the two players must not count as the second human.
  Cross(3, 4);
  EXPECT_EQ(Page(), 5);
  Cross(0, 4);
  EXPECT_EQ(Page(), 10);
  EXPECT_FALSE(race_->store().has_key(PrefKeys::CurrentScore));
}

TEST_F(LapCounterRace, WithoutLapCountingTheLineNeverFinishes) {
  RaceSceneOptions o;
  o.lapCounterInAsset = false;
  Open(1, o);
  EXPECT_FALSE(lc_->b_ActivateLapCounter);
  // Laps run well past the three of the race, so a finish would have shown by now.
  for (int lap = 2; lap <= 6; ++lap) Cross(0, lap);
  EXPECT_FALSE(lc_->raceFinished[0]);
  EXPECT_EQ(race_->text("Txt_P1_Lap"), "Lap 1/3");
  EXPECT_EQ(Page(), 5);
}

TEST_F(LapCounterRace, OnlyObjectsTaggedCarCount) {
  Open(1);
  engine::GameObject& other = race_->world->create_object("Ball");
  auto& box = other.add_component<engine::BoxCollider>();
  lc_->on_trigger_enter(box);
  // A real car of the race without its tag is ignored as well, even on a lap that would finish it.
  Follow(0).game_object().tag = "Untagged";
  Cross(0, 4);
  EXPECT_FALSE(lc_->raceFinished[0]);
}

}  // namespace

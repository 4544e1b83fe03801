// Championship points: totals over two races, the order among equal totals,
// cars without a total, and how the first scoring counts the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/championship/championship_state.h"
#include "game/championship/time_result.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "tests/game/championship/championship_test_world.h"

namespace {

using championship_test::ChampionshipTest;
using Ints = std::vector<int>;

// Each test gets a manager with no totals yet. In a race, order[i] is the car that finished in
// place i + 1 and points[i] is what that place earns; listScore is indexed by car, while cars and
// totals are sorted for display.
class ChampionshipPointsTest : public ChampionshipTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because AddManager needs its world and inventory.
    ChampionshipTest::SetUp();
    manager = &AddManager();
  }
  /// One race through AddPointsAndRank; the standings land in cars and totals.
  void Race(const Ints& order, const Ints& points, int carCount = 4) {
    manager->AddPointsAndRank(order, points, carCount, cars, totals);
  }
  championshipM* manager = nullptr;
  Ints cars;
  Ints totals;
};

TEST_F(ChampionshipPointsTest, TwoRacesAddUpAndEqualTotalsListTheHigherCarFirst) {
  // Car 2 wins 4 points, car 0 gets 3, car 3 gets 2 and car 1 gets 1, which read by car number
  // gives {3, 1, 4, 2}.
  Race({2, 0, 3, 1}, {4, 3, 2, 1});
  EXPECT_EQ(manager->listScore, (Ints{3, 1, 4, 2}));
  EXPECT_EQ(cars, (Ints{2, 0, 3, 1}));
  EXPECT_EQ(totals, (Ints{4, 3, 2, 1}));

  // Cars 0 and 2 reach 3 + 4 and 4 + 3, cars 1 and 3 reach 1 + 2 and 2 + 1. Both ties put the
  // higher number first, though car 0 won this race. The list already has four entries, so the 9
  // adds none.
  Race({0, 2, 1, 3}, {4, 3, 2, 1}, /*carCount ignored once sized*/ 9);
  EXPECT_EQ(manager->listScore, (Ints{7, 3, 7, 3}));
  EXPECT_EQ(cars, (Ints{2, 0, 3, 1}));
  EXPECT_EQ(totals, (Ints{7, 7, 3, 3}));
}

// Car 0 has 2 + 1 and car 1 has 1 + 2, so the higher number leads.
TEST_F(ChampionshipPointsTest, AHumanTyingAComputerCarForTheLeadIsListedSecond) {
  Race({0, 1}, {2, 1}, 2);
  Race({1, 0}, {2, 1}, 2);
  EXPECT_EQ(cars, (Ints{1, 0}));
  EXPECT_EQ(totals, (Ints{3, 3}));
}

// With two totals, cars 5 and -1 have no entry. Their 3 and 1 points are lost; car 1 keeps the 2
// points of place 3 and does not move up. The log counts places from 1.
TEST_F(ChampionshipPointsTest, ACarWithoutATotalIsReportedAndSkipped) {
  Race({0, 5, 1, -1}, {4, 3, 2, 1}, 2);
  EXPECT_EQ(manager->listScore, (Ints{4, 2}));
  EXPECT_EQ(log.count("car 5 of place 2 has no total"), 1);
  EXPECT_EQ(log.count("car -1 of place 4 has no total"), 1);
  EXPECT_EQ(cars, (Ints{0, 1}));
  EXPECT_EQ(totals, (Ints{4, 2}));
}

TEST_F(ChampionshipPointsTest, TheFirstScoringCountsTheGrid) {
  // The race manager's list when there is one; the lap counter's in a scene without it.
  world->create_object(std::string(LapCounter::kObjectName)).add_component<LapCounter>().carController.resize(3);
  // Car 1 earns 3 and car 0 earns 2; car 2 is on the grid but not in the result, and still gets a
  // total of 0.
  manager->Vexo_CalculateResult({1, 0}, {3, 2});
  EXPECT_EQ(manager->listScore, (Ints{2, 3, 0}));

  // The grid is counted only while the list is empty, so it must be cleared for the race manager's
  // five cars to be used. The lap counter with its three is still in the world and is passed over.
  manager->listScore.clear();
  world->create_object(std::string(Game_Manager::kObjectName)).add_component<Game_Manager>().list_Cars.resize(5);
  manager->Vexo_CalculateResult({1, 0}, {3, 2});
  EXPECT_EQ(manager->listScore, (Ints{2, 3, 0, 0, 0}));
}

TEST_F(ChampionshipPointsTest, WithoutTheStandingsPageThePointsStillCount) {
  world->create_object(std::string(LapCounter::kObjectName)).add_component<LapCounter>().carController.resize(2);
  // Lines from setting up the scene are dropped, so that the final check proves the absent page is
  // the single complaint.
  log.clear();
  manager->Vexo_CalculateResult({1, 0}, {2, 1});
  EXPECT_EQ(manager->listScore, (Ints{1, 2}));
  EXPECT_EQ(log.count("no active object 'Result_Championship'"), 1);
  EXPECT_EQ(static_cast<int>(log.lines.size()), 1);
}

// The page is found by its object name during the call, so the position moves from 0 to 1 without
// a frame being run.
TEST_F(ChampionshipPointsTest, TheStandingsGoToTheResultPage) {
  world->create_object(std::string(LapCounter::kObjectName)).add_component<LapCounter>().carController.resize(2);
  world->create_object(std::string(TimeResult::kChampionshipPage)).add_component<TimeResult>();
  manager->Vexo_CalculateResult({1, 0}, {2, 1});
  EXPECT_EQ(manager->currentTrackInTheList, 1) << "the page showed the standings and moved to the next track";
  EXPECT_EQ(log.count("no active object 'Result_Championship'"), 0);
}

// The three cars in the result give three totals: car 2 earns 3, car 0 earns 2 and car 1 earns 1.
TEST_F(ChampionshipPointsTest, WithNeitherRaceManagerNorLapCounterTheRaceSizesTheTotals) {
  manager->Vexo_CalculateResult({2, 0, 1}, {3, 2, 1});
  EXPECT_EQ(manager->listScore, (Ints{2, 1, 3}));
  EXPECT_EQ(log.count("field 'listScore': no 'Game_Manager' race manager"), 1);
}

}  // namespace

/*
 * Checks how a race scene sets itself up for its game mode, player count, stored car choices and
 * grid size. A test fills in RaceSceneOptions, builds a RaceTestWorld from them, writes the mode
 * and players to the store, and then calls load() or start(). load() leaves the scene as it is
 * before its first frame, while start() goes on until the grid is built and the countdown, if
 * used, is armed. The order matters because the set-up reads the options and the store, so later
 * changes would miss it. Results are read from Game_Manager and its list_Cars, the scene objects,
 * the store and the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "game/common/pref_keys.h"
#include "game/race/countdown.h"
#include "game/track/car_ai.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

// True when the car's CarAI is enabled, so the computer drives it. A null pointer gives false too,
// so a false result alone does not prove that a player's car stands in the slot. A car passed in
// must carry a CarAI, because the component is used without a check.
bool Driven(const CarController* car) { return car && car->game_object().get_component<CarAI>()->enabled(); }

// Touches only the store, so it has to run before load() or start(). Tests about a missing or
// damaged count write the mode themselves instead, to keep control of what HowManyPlayers holds.
void Arcade(RaceTestWorld& race, int players) {
  race.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  race.store().set_int(PrefKeys::HowManyPlayers, players);
}

TEST(RaceBootstrap, CreationShowsPage7StoresOnTrackAndWritesBindingsOnce) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.load();
  // Page 7 belongs to the moment after load(). Once start() has built the grid the page is 5, as
  // the one-player test below expects.
  EXPECT_EQ(race.pages().CurrentPage, 7);
  EXPECT_EQ(race.store().get_int(PrefKeys::WeAreOnTrack), 1);
  EXPECT_EQ(race.store().get_string("PP_1_Desktop_Left"), "LeftArrow");
  EXPECT_EQ(Game_Manager::instance.get(), &race.manager());
  EXPECT_EQ(race.manager().countdown.get(), race.object("Game_Manager").get_component<Countdown>());
  EXPECT_EQ(race.manager().lapcounter.get(), race.object("StartLine_lapCounter").get_component<LapCounter>());
}

// A marker without the other bindings is a first run cut short: the race fills in what is
// missing and keeps what the player stored.
TEST(RaceBootstrap, ExistingBindingMarkerKeepsTheStoredBindingsAndRepairsTheRest) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.store().set_string("PP_1_Desktop_Left", "Q");
  race.load();
  EXPECT_EQ(race.store().get_string("PP_1_Desktop_Left"), "Q");
  // This test stored a key for player 1 only, so finding one for player 2 shows that the set-up
  // looks at the bindings one by one and does not stop at the first it finds.
  EXPECT_TRUE(race.store().has_key("PP_2_Desktop_Respawn"));
}

TEST(RaceBootstrap, ArcadeOnePlayerFillsTheGrid) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  // Selections count from zero, so 1 means the second car of slot 0, Car_B. The other slots have
  // no stored choice and take their first car, which for slot 1 is Car_B as well; that is why the
  // name appears twice below.
  race.store().set_int(PrefKeys::PlayerCarLastSelection(0), 1);
  race.start();
  Game_Manager& gm = race.manager();

  // An assertion that ends the test, because the loop below indexes four entries and would read
  // past a shorter list.
  ASSERT_EQ(gm.list_Cars.size(), 4u);
  const char* names[] = {"Car_B", "Car_B", "Car_C", "Car_D"};  // slot 0 takes its choice 1
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(gm.list_Cars[i]) << i;
    EXPECT_EQ(gm.list_Cars[i]->playerNumber, i + 1);
    EXPECT_EQ(gm.list_Cars[i]->game_object().name, names[i]);
    EXPECT_EQ(Driven(gm.list_Cars[i].get()), i != 0) << i;
  }
  EXPECT_FALSE(race.object("Player2Position").active_self());
  EXPECT_FALSE(race.object("Player2PositionPart2").active_self());
  EXPECT_FALSE(race.object("Player2LapCounter").active_self());
  EXPECT_TRUE(race.object("Player1Position").active_self());

  Cam_Follow& cam1 = *race.object("Cam_P1").get_component<Cam_Follow>();
  EXPECT_EQ(cam1.target.get(), gm.list_Cars[0]->camTarget.get());
  EXPECT_EQ(cam1.viewport, (ViewportRect{0, 0, 1, 1}));
  EXPECT_FALSE(race.object("Cam_P2").active_self());
  EXPECT_FALSE(race.object("Line_01").active_self());
  EXPECT_FALSE(race.object("Line_02").active_self());

  EXPECT_TRUE(gm.b_initDone);
  EXPECT_EQ(race.pages().CurrentPage, 5);
  EXPECT_EQ(race.text("Player1LapCounter"), "Lap 1/3");
  // start() returns while the countdown is still armed, so the cars are expected to be held here.
  // RaceStart() is what lets them go, as a later test checks.
  EXPECT_TRUE(race.object("Game_Manager").get_component<Countdown>()->b_ActivateCountdown);
  for (const auto& car : gm.list_Cars) EXPECT_TRUE(car->b_CountdownActivate) << "held until the countdown ends";
}

// A track opened without the menu (a fresh store) or a damaged count races one player: the
// second car is computer driven and player 2's texts are hidden, never a car without a driver.
TEST(RaceBootstrap, MissingOrDamagedPlayerCountRacesOnePlayer) {
  // 0 lies below and 3 above the counts of one and two that the other tests race with. Each value
  // gets its own world, so one case cannot leave its store or cars to the next.
  for (int stored : {-1, 0, 3}) {  // -1: nothing stored
    RaceTestWorld race(RaceSceneOptions{});
    race.store().set_string(PrefKeys::Which_GameMode, "Arcade");
    if (stored >= 0) race.store().set_int(PrefKeys::HowManyPlayers, stored);
    race.start();
    Game_Manager& gm = race.manager();
    ASSERT_GE(gm.list_Cars.size(), 2u);
    EXPECT_FALSE(Driven(gm.list_Cars[0].get())) << stored;
    EXPECT_TRUE(Driven(gm.list_Cars[1].get())) << stored;
    EXPECT_FALSE(race.object("Player2LapCounter").active_self()) << stored;
    if (stored >= 0) EXPECT_EQ(race.store().get_int(PrefKeys::HowManyPlayers), stored) << "the stored value stays";
  }
}

TEST(RaceBootstrap, EverySpawnedCarStands015AboveItsStartWithItsRotation) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.start();
  for (int i = 0; i < 4; ++i) {
    const CarController& car = *race.manager().list_Cars[i];
    // The names count from one, so list entry 0 belongs to Start_Position_01. Writing the leading
    // zero by hand works for these four places; longer grids use Game_Manager::StartPositionName,
    // which handles two digits.
    const engine::Transform& start = race.object("Start_Position_0" + std::to_string(i + 1)).transform;
    const engine::Vector3 p = car.transform().position();
    EXPECT_FLOAT_EQ(p.x, start.position().x);
    EXPECT_FLOAT_EQ(p.y, start.position().y + 0.15f);
    EXPECT_FLOAT_EQ(p.z, start.position().z);
    // The expected yaw is a fixed number and not read from the start position, so it holds only
    // while the test scene's starts are turned by 90 degrees. The tolerance absorbs rounding when
    // a rotation is turned back into angles.
    EXPECT_NEAR(car.transform().euler_angles().y, 90.0f, 1e-3f);
  }
}

TEST(RaceBootstrap, ArcadeTwoPlayersSplitsTheScreen) {
  struct Case {
    bool vertical;
    ViewportRect p1, p2;
    bool lines;
  };
  // Viewports are x, y, width and height as fractions of the screen, measured from the bottom
  // left. In the second case both keep full height and are shifted: player 1 covers 0.5 to 1.5, so
  // the upper half is visible, and player 2 covers -0.5 to 0.5, so the lower half is.
  const Case cases[] = {
      {true, {0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, true},   // side by side; P2 keeps its scene viewport
      {false, {0, 0.5f, 1, 1}, {0, -0.5f, 1, 1}, true},   // one above the other; the lines stay as authored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
    RaceSceneOptions o;
    o.splitScreenVertical = c.vertical;
    RaceTestWorld race(o);
    Arcade(race, 2);
    race.start();
    Game_Manager& gm = race.manager();
    EXPECT_FALSE(Driven(gm.list_Cars[0].get()));
    EXPECT_FALSE(Driven(gm.list_Cars[1].get()));
    EXPECT_TRUE(Driven(gm.list_Cars[2].get()));
    EXPECT_TRUE(race.object("Player2Position").active_self());
    EXPECT_TRUE(race.object("Player2LapCounter").active_self());

    Cam_Follow& cam1 = *race.object("Cam_P1").get_component<Cam_Follow>();
    Cam_Follow& cam2 = *race.object("Cam_P2").get_component<Cam_Follow>();
    EXPECT_TRUE(race.object("Cam_P2").active_self());
    EXPECT_EQ(cam1.target.get(), gm.list_Cars[0]->camTarget.get());
    EXPECT_EQ(cam2.target.get(), gm.list_Cars[1]->camTarget.get());
    EXPECT_EQ(cam1.viewport, c.p1);
    EXPECT_EQ(cam2.viewport, c.p2);
    EXPECT_EQ(race.object("Line_01").active_self(), c.lines);
    // Only the stacked layout is checked for moved anchors. Equal anchorMin and anchorMax pin the
    // text to a single point, here the lower right corner of its parent, and the pivot (0, 0) puts
    // the text's own lower left corner at its anchored position.
    if (!c.vertical) {
      const auto& rect = *race.object("Player2PositionPart2").get_component<engine::RectTransform>();
      EXPECT_EQ(rect.anchorMin, engine::Vector2(1, 0));
      EXPECT_EQ(rect.anchorMax, engine::Vector2(1, 0));
      EXPECT_EQ(rect.pivot, engine::Vector2(0, 0));
    }
  }
}

TEST(RaceBootstrap, SlotsPastTheConfigurationTakeSlot0sFirstCar) {
  RaceSceneOptions o;
  o.slots = {{"Car_A", "Car_B"}, {"Car_C", "Car_D"}};
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.store().set_int(PrefKeys::PlayerCarLastSelection(1), 1);
  // Choice 1 is stored for slots 2 and 3 although the configuration ends at slot 1. Applied to
  // slot 0's list it would give Car_B; the expected Car_A shows that a slot past the configuration
  // ignores its stored choice.
  race.store().set_int(PrefKeys::PlayerCarLastSelection(2), 1);
  race.store().set_int(PrefKeys::PlayerCarLastSelection(3), 1);
  race.start();
  const auto& cars = race.manager().list_Cars;
  EXPECT_EQ(cars[0]->game_object().name, "Car_A");
  EXPECT_EQ(cars[1]->game_object().name, "Car_D");
  EXPECT_EQ(cars[2]->game_object().name, "Car_A");
  EXPECT_EQ(cars[3]->game_object().name, "Car_A");
}

TEST(RaceBootstrap, StoredSelectionOutsideItsSlotFallsBackToTheFirstCarWithAWarning) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  // One value past the end of the slot's list and one below zero, so both bounds are covered. The
  // keys count slots from zero, unlike playerNumber, which starts at one.
  race.store().set_int(PrefKeys::PlayerCarLastSelection(0), 7);
  race.store().set_int(PrefKeys::PlayerCarLastSelection(1), -1);
  race.start();
  EXPECT_EQ(race.manager().list_Cars[0]->game_object().name, "Car_A");
  EXPECT_EQ(race.manager().list_Cars[1]->game_object().name, "Car_B");
  EXPECT_TRUE(race.log.contains("'Player_0_CarLastSelection' = 7"));
  EXPECT_TRUE(race.log.contains("'Player_1_CarLastSelection' = -1"));
}

TEST(RaceBootstrap, TimeTrialRacesOneCarOnTheFourthStart) {
  RaceTestWorld race(RaceSceneOptions{});
  race.store().set_string(PrefKeys::Which_GameMode, "TimeTrial");
  race.store().set_int(PrefKeys::HowManyPlayers, 2);  // ignored: the time trial is solo
  race.start();
  const auto& cars = race.manager().list_Cars;
  // The list keeps the size of the grid even when one car races, so code that walks it must expect
  // null entries. The car sits in entry 0 and has number 1, although it stands on the fourth
  // start.
  ASSERT_EQ(cars.size(), 4u);
  ASSERT_TRUE(cars[0]);
  EXPECT_FALSE(cars[1] || cars[2] || cars[3]);
  EXPECT_EQ(cars[0]->playerNumber, 1);
  EXPECT_FALSE(Driven(cars[0].get()));
  EXPECT_FLOAT_EQ(cars[0]->transform().position().x, race.object("Start_Position_04").transform.position().x);
  // Counting by tag covers the scene itself and would reveal a car that was spawned but not
  // entered in the list.
  EXPECT_EQ(race.world->find_all_with_tag("Car").size(), 1u);
  for (const char* hidden : {"Player1Position", "Player1PositionPart2", "Player2Position", "Player2PositionPart2",
                             "Player2LapCounter"})
    EXPECT_FALSE(race.object(hidden).active_self()) << hidden;
  EXPECT_TRUE(race.object("Player1LapCounter").active_self());
  EXPECT_FALSE(race.object("Cam_P2").active_self());
  EXPECT_EQ(race.object("Cam_P1").get_component<Cam_Follow>()->viewport, (ViewportRect{0, 0, 1, 1}));
}

TEST(RaceBootstrap, ChampionshipStoresTheTracksDifficultyForGood) {
  RaceSceneOptions o;
  // The three values differ, so a wrong index shows: track 1 must give 2, while its neighbours
  // would give 0 or 1. The store begins with 0, so a 2 found there afterwards was written by the
  // set-up.
  o.championshipDifficulties = {0, 2, 1};
  o.championshipTrack = 1;
  RaceTestWorld race(o);
  race.store().set_string(PrefKeys::Which_GameMode, "Championship");
  race.store().set_int(PrefKeys::HowManyPlayers, 1);
  race.store().set_int(PrefKeys::DifficultyChoise, 0);
  race.start();
  EXPECT_EQ(race.store().get_int(PrefKeys::DifficultyChoise), 2);
  EXPECT_EQ(race.manager().list_Cars.size(), 4u);
  EXPECT_TRUE(race.manager().list_Cars[3]);
}

TEST(RaceBootstrap, PlaceholdersAreGoneBeforeTheCarListIsBuilt) {
  RaceSceneOptions o;
  // The numbers are the cars' player numbers, while the objects are named by their place in this
  // list, Placed_0 and Placed_1. The prefix tells them from spawned cars, and rfind with position
  // 0 matches it only at the start of a name.
  o.placedCars = {1, 2};
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.start();
  for (const auto& car : race.manager().list_Cars) EXPECT_EQ(car->game_object().name.rfind("Placed_", 0), std::string::npos);
  race.world->step_frame(0.0);  // destroyed objects are deleted at the end of a frame
  EXPECT_EQ(race.world->find_all_with_tag("Car").size(), 4u);
  for (const auto& o2 : race.world->objects()) EXPECT_EQ(o2->name.rfind("Placed_", 0), std::string::npos);
}

TEST(RaceBootstrap, WithoutCountdownTheCarsDriveAtOnce) {
  RaceSceneOptions o;
  o.countdownInAsset = false;
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.start();
  EXPECT_FALSE(race.manager().b_UseCountdown);
  for (const auto& car : race.manager().list_Cars) EXPECT_FALSE(car->b_CountdownActivate);
  EXPECT_FALSE(race.object("Game_Manager").get_component<Countdown>()->b_ActivateCountdown);
  // 300 frames of 0.02 s are six seconds of race time, so the check also covers a countdown text
  // that would appear late and not just the first frame.
  race.world->run_frames(300, 0.02);
  EXPECT_EQ(race.text("Txt_Countdown"), "");
}

TEST(RaceBootstrap, OnlineOrEmptyModeSpawnsNothing) {
  for (const char* mode : {"OnlineMultiPlayer", ""}) {
    SCOPED_TRACE(mode);
    RaceSceneOptions o;
    o.placedCars = {1};
    RaceTestWorld race(o);
    race.store().set_string(PrefKeys::Which_GameMode, mode);
    race.start();
    // The two modes stop at different points. Online leaves b_initDone false and the list without
    // entries; an empty mode completes the set-up and gives the list its four entries, with no car
    // in the scene.
    const bool online = std::string(mode) == "OnlineMultiPlayer";
    size_t spawned = 0;
    for (engine::GameObject* car : race.world->find_all_with_tag("Car"))
      if (car->name.rfind("Placed_", 0) != 0) ++spawned;
    EXPECT_EQ(spawned, 0u);
    // Online skips the whole set-up (the scene's car stays); an empty mode still clears the grid.
    EXPECT_EQ(race.world->find_all_with_tag("Car").size(), online ? 1u : 0u);
    EXPECT_EQ(race.manager().b_initDone, !online);
    EXPECT_EQ(race.manager().list_Cars.size(), online ? 0u : 4u);
  }
}

TEST(RaceBootstrap, MobileOffsetsReachEveryCar) {
  RaceSceneOptions o;
  o.mobile = true;
  o.mobileSpeed = 5.0f;
  o.mobileRotation = 0.5f;
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.start();
  for (const auto& car : race.manager().list_Cars) {
    EXPECT_EQ(car->offsetSpeedForMobile, 5.0f);
    EXPECT_EQ(car->offsetRotationForMobile, 0.5f);
  }
}

TEST(RaceBootstrap, MissingStartPositionLeavesThatSlotEmpty) {
  RaceSceneOptions o;
  // The third entry removes Start_Position_03, which belongs to list entry 2. The slots behind it
  // do not move up: entry 3 keeps its own car and player number 4.
  o.startPositions = {true, true, false, true};
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.start();
  const auto& cars = race.manager().list_Cars;
  EXPECT_TRUE(cars[0] && cars[1] && cars[3]);
  EXPECT_FALSE(cars[2]);
  EXPECT_EQ(cars[3]->playerNumber, 4);
  // The message counts slots from one, so the empty list entry 2 is reported as slot 3.
  EXPECT_TRUE(race.log.contains("field 'howManyCarsInRace' = 4: no start position 'Start_Position_03' for slot 3"));
  // No car without a place is left standing (unnumbered, in the others' way).
  EXPECT_EQ(race.world->find_all_with_tag("Car").size(), 3u);
}

// ---------------------------------------------------------------- grid size

/// A grid of `cars` slots with a start position each and a difficulty table that covers it.
RaceSceneOptions Grid(int cars) {
  RaceSceneOptions o;
  o.howManyCarsInRace = cars;
  o.startPositions.assign(static_cast<size_t>(cars), true);
  // The difficulty table holds one value per opponent of player 1, so a grid of 8 cars needs 7. A
  // shorter table makes load() throw, so tests that want that failure overwrite this field.
  o.difficultyValues = cars - 1;
  o.slots.clear();
  // One car per slot with a name of its own, so a test can tell from the name which slot's
  // configuration a car came from.
  for (int i = 0; i < cars; ++i) o.slots.push_back({"Car_" + std::to_string(i + 1)});
  return o;
}

// The two functions take different arguments. StartPositionName gets a slot counted from zero and
// adds one, so slot 9 gives Start_Position_10. TimeTrialStartName gets the number of cars in the
// grid and picks its last place, but no further than the fourth: 3 gives 03, and 8 gives 04.
TEST(RaceBootstrap, StartPositionsAreNumberedWithTwoDigitsAtLeast) {
  const std::pair<int, const char*> places[] = {
      {0, "Start_Position_01"}, {3, "Start_Position_04"}, {8, "Start_Position_09"},
      {9, "Start_Position_10"}, {11, "Start_Position_12"}};
  for (const auto& [slot, name] : places) EXPECT_EQ(Game_Manager::StartPositionName(slot), name) << slot;
  const std::pair<int, const char*> timeTrial[] = {
      {2, "Start_Position_02"}, {3, "Start_Position_03"}, {4, "Start_Position_04"}, {8, "Start_Position_04"}};
  for (const auto& [grid, name] : timeTrial) EXPECT_EQ(Game_Manager::TimeTrialStartName(grid), name) << grid;
}

TEST(RaceBootstrap, EveryGridSizeFillsItsSlotsAndTheLapCounterRows) {
  for (int n : {2, 3, 5, 8, 10}) {
    SCOPED_TRACE(std::to_string(n) + " cars");
    RaceTestWorld race(Grid(n));
    Arcade(race, 1);
    race.start();
    race.world->step_frame(0.0);  // the lap counter registers the cars a frame after the grid
    Game_Manager& gm = race.manager();
    ASSERT_EQ(gm.list_Cars.size(), static_cast<size_t>(n));
    EXPECT_EQ(race.world->find_all_with_tag("Car").size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(gm.list_Cars[i]) << i;
      const CarController& car = *gm.list_Cars[i];
      EXPECT_EQ(car.playerNumber, i + 1);
      EXPECT_EQ(car.game_object().name, "Car_" + std::to_string(i + 1)) << "slot " << i << " takes its own car";
      EXPECT_EQ(Driven(&car), i != 0) << i;
      const engine::Vector3 start = race.object(Game_Manager::StartPositionName(i)).transform.position();
      EXPECT_FLOAT_EQ(car.transform().position().x, start.x) << i;
    }
    const LapCounter& lc = *race.object("StartLine_lapCounter").get_component<LapCounter>();
    // Ends this test if the lap counter is not ready, since the loop below indexes its rows. Row i
    // must hold the same car as list_Cars[i], because both are addressed by playerNumber - 1.
    ASSERT_TRUE(lc.initDone);
    EXPECT_EQ(lc.carPosition.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(lc.carController[i].get(), gm.list_Cars[i].get()) << i;
    // Before the clock runs, player 1 reads last and player 2 second to last.
    EXPECT_EQ(race.text("Txt_P1"), std::to_string(n) + "/" + std::to_string(n));
    // With 8 cars the two texts read 8/8 and 7/8, with 2 cars 2/2 and 1/2.
    EXPECT_EQ(race.text("Txt_P2"), std::to_string(n - 1) + "/" + std::to_string(n));
    EXPECT_FALSE(race.log.contains("no start position"));
  }
}

TEST(RaceBootstrap, AGridLongerThanTheConfigurationIsReported) {
  RaceSceneOptions o = Grid(6);
  // Replaces the six slots made by Grid with four, so entries 4 and 5 have none of their own. They
  // borrow slot 0's first car and the race still starts; the mismatch only shows in the log.
  o.slots = {{"Car_A"}, {"Car_B"}, {"Car_C"}, {"Car_D"}};
  RaceTestWorld race(o);
  Arcade(race, 1);
  race.start();
  const auto& cars = race.manager().list_Cars;
  ASSERT_EQ(cars.size(), 6u);
  EXPECT_EQ(cars[3]->game_object().name, "Car_D");
  EXPECT_EQ(cars[4]->game_object().name, "Car_A");
  EXPECT_EQ(cars[5]->game_object().name, "Car_A");
  EXPECT_TRUE(race.log.contains("field 'inventoryItem' has 4 slots for the 6 cars of the grid"));
}

TEST(RaceBootstrap, TheTimeTrialOfAShortGridStartsOnItsLastPlace) {
  RaceTestWorld race(Grid(2));
  race.store().set_string(PrefKeys::Which_GameMode, "TimeTrial");
  race.store().set_int(PrefKeys::HowManyPlayers, 1);
  race.start();
  const auto& cars = race.manager().list_Cars;
  ASSERT_EQ(cars.size(), 2u);
  ASSERT_TRUE(cars[0]);
  EXPECT_FALSE(cars[1]);
  EXPECT_FLOAT_EQ(cars[0]->transform().position().x, race.object("Start_Position_02").transform.position().x);
  EXPECT_FALSE(race.log.contains("no start position"));
}

TEST(RaceBootstrap, ADifficultyTableTooShortForTheGridIsRefused) {
  struct Case {
    int cars, values;
    const char* fault;  // empty: the scene loads
  };
  // The accepted rows sit exactly on the limit of cars - 1 values, and the last row is just one
  // value short, so a limit that is off by one in either direction fails here.
  const Case cases[] = {
      {2, 1, ""},
      {8, 7, ""},
      {8, 3,
       "object 'Game_Manager': component 'DifficultyManager': field 'difficulties[0].addGlobalSpeedOffset': needs "
       "one value per opponent (7), has 3 (the grid has 8 cars: Game_Manager.howManyCarsInRace)"},
      {4, 2, "field 'difficulties[0].addGlobalSpeedOffset': needs one value per opponent (3), has 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cars) + " cars, " + std::to_string(c.values) + " values");
    RaceSceneOptions o = Grid(c.cars);
    o.difficultyValues = c.values;
    RaceTestWorld race(o);
    try {
      race.load();
      EXPECT_STREQ(c.fault, "") << "the scene was accepted";
    } catch (const std::exception& e) {
      // Needed beside the search below: an empty string is found in any text, so without this
      // check a scene that should load but throws would pass.
      EXPECT_NE(std::string(c.fault), "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

TEST(RaceBootstrap, TestModeRacesThePlacedCars) {
  struct Case {
    bool testMode, tuning, countdown;
  };
  const Case cases[] = {{true, false, true}, {true, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "test " << c.testMode << " tuning " << c.tuning << " countdown " << c.countdown);
    RaceSceneOptions o;
    o.testMode = c.testMode;
    o.tuningZone = c.tuning;
    o.countdownInAsset = c.countdown;
    // The first placed car has number 2 and the second number 1. The list must follow the player
    // numbers and not the scene order, so Placed_1 is expected in entry 0.
    o.placedCars = {2, 1};
    RaceTestWorld race(o);
    Arcade(race, 1);
    race.load();
    EXPECT_EQ(race.pages().CurrentPage, 0) << "no page change in test mode";
    EXPECT_EQ(race.world->find("Canvas_TestMode") != nullptr, c.testMode) << "instantiated and renamed in test mode";
    // A single frame is stepped by hand in place of start(), so that the page and the canvas can
    // be checked between loading and the first frame.
    race.world->step_frame(0.0);
    Game_Manager& gm = race.manager();
    ASSERT_TRUE(gm.list_Cars[0] && gm.list_Cars[1]);
    EXPECT_EQ(gm.list_Cars[0]->game_object().name, "Placed_1");
    EXPECT_EQ(gm.list_Cars[1]->game_object().name, "Placed_0");
    EXPECT_FALSE(gm.list_Cars[2]);
    EXPECT_EQ(race.pages().CurrentPage, 0);
    const bool armed = race.object("Game_Manager").get_component<Countdown>()->b_ActivateCountdown;
    EXPECT_EQ(armed, c.countdown);
    EXPECT_EQ(gm.list_Cars[1]->b_CountdownActivate, c.countdown);
    // In the tuning case the countdown is armed and car 2 waits for it, but car 1 is free at once:
    // true && !true gives false. In test mode both cars follow the countdown setting alike.
    EXPECT_EQ(gm.list_Cars[0]->b_CountdownActivate, c.countdown && !c.tuning);
    EXPECT_EQ(gm.list_Cars[0]->b_InitInputWhenGameStart, !c.tuning);
    // Both placed cars carry an enabled CarAI: car 2 is computer driven, so one full-screen camera.
    EXPECT_EQ(race.object("Cam_P1").get_component<Cam_Follow>()->target.get(), gm.list_Cars[0]->camTarget.get());
  }
}

TEST(RaceBootstrap, RaceStartReleasesTheCarsAndStartsTheClock) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.start();
  // Called directly, so the release of the cars and the start of the clock are tested without
  // waiting for the countdown to run out.
  race.manager().RaceStart();
  for (const auto& car : race.manager().list_Cars) EXPECT_FALSE(car->b_CountdownActivate);
  EXPECT_TRUE(race.manager().lapcounter->startTimer);
}

TEST(RaceBootstrap, PauseOnlyFlipsTheFlag) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.start();
  Game_Manager& gm = race.manager();
  // The flag is flipped once by operation name and once by a direct call. Ending at false shows
  // that both routes reach the same toggle.
  EXPECT_TRUE(gm.invoke_operation("Pause", {}));
  EXPECT_TRUE(gm.b_Pause);
  gm.Pause();
  EXPECT_FALSE(gm.b_Pause);
}

TEST(RaceBootstrap, ASecondRaceManagerRemovesItsObject) {
  RaceTestWorld race(RaceSceneOptions{});
  Arcade(race, 1);
  race.load();
  Game_Manager& first = race.manager();
  engine::GameObject& other = race.world->create_object("Game_Manager_2");
  // No frame is stepped after this, so the second manager has to give way while it is being added.
  // Its object is only marked as destroyed at that point and deleted at the end of a frame, which
  // keeps the reference usable for the check below.
  other.add_component<Game_Manager>();
  EXPECT_EQ(Game_Manager::instance.get(), &first);
  EXPECT_TRUE(other.is_destroyed());
}

TEST(RaceBootstrap, SceneWithoutGlobalPreferencesIsRefused) {
  RaceTestWorld race(RaceSceneOptions{});
  // The manager gets a grid size but no inventoryItemList, and the error has to name that field so
  // the scene can be repaired from the message.
  race.write("scenes/bad.json", R"({"scene": "Bad", "objects": [{"id": 1, "name": "Game_Manager",
      "components": [{"type": "Game_Manager", "fields": {"howManyCarsInRace": 4}}]}]})");
  try {
    race.world->scenes().load_scene_file("scenes/bad.json", "Bad");
    FAIL() << "a race manager without global preferences was accepted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("inventoryItemList"), std::string::npos) << e.what();
  }
}

}  // namespace

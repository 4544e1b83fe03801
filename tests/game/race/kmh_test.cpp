/*
 * Checks the speed readout twice over: SpeedText as a plain function, and the texts it feeds in a
 * running Track_01 race. The race tests write mode and player count to the store, load the scene,
 * switch on player 1's autopilot so that the car drives without input, and step fixed-length
 * frames. They then compare txtP1 and txtP2 with the speed of the car at the same position in
 * list_Cars.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/race/game_manager.h"
#include "game/race/kmh.h"
#include "game/vehicle/car_controller.h"
#include "support/test_world.h"

namespace {

TEST(KMH, SpeedTextsAreWholeNumbers) {
  struct Case {
    float kmh;
    const char* text;
  };
  // A fraction is dropped only when it is zero: 220.0f gives "KMH: 220", while 99.5f keeps its
  // half.
  const Case cases[] = {{0.0f, "KMH: 0"}, {1.0f, "KMH: 1"}, {220.0f, "KMH: 220"}, {99.5f, "KMH: 99.5"}};
  for (const Case& c : cases) EXPECT_EQ(KMH::SpeedText(c.kmh), c.text) << c.kmh;
}

struct PlayersCase {
  int players;
  bool second_shown;
};

class KMHRace : public ::testing::TestWithParam<PlayersCase> {};

TEST_P(KMHRace, EachHumanPlayerSeesTheirOwnSpeed) {
  const PlayersCase c = GetParam();
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  // Mode and player count go into the store before the scene loads, so that the race is set up
  // with them.
  world.store().set_string("Which_GameMode", "Arcade");
  world.store().set_int("HowManyPlayers", c.players);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  Game_Manager::instance->b_AutopilotPlayer1 = true;
  for (int i = 0; i < 400; ++i) world.step_frame_us(engine::World::kFixedStepUs);  // past the countdown
  KMH& kmh = *world.find_component<KMH>();
  Game_Manager& gm = *Game_Manager::instance;
  // At a standstill a readout stuck at zero would also match, so the car must be moving before the
  // texts are compared.
  ASSERT_GT(gm.list_Cars[0]->Vexo_KMH(), 0.0f);
  EXPECT_EQ(kmh.txtP1->text, KMH::SpeedText(gm.list_Cars[0]->Vexo_KMH()));
  if (c.second_shown)
    EXPECT_EQ(kmh.txtP2->text, KMH::SpeedText(gm.list_Cars[1]->Vexo_KMH()));
  else
    EXPECT_EQ(kmh.txtP2->text, "");  // the second camera is off: its readout is left alone
}

INSTANTIATE_TEST_SUITE_P(Players, KMHRace, ::testing::Values(PlayersCase{1, false}, PlayersCase{2, true}));

// The readout is written only when the speed changes: it must still follow every change, and a
// text emptied in between (a page reset) gets the speed back on the next frame.
TEST(KMH, TheReadoutFollowsTheSpeedAndComesBackWhenEmptied) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  world.store().set_string("Which_GameMode", "Arcade");
  world.store().set_int("HowManyPlayers", 1);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  Game_Manager::instance->b_AutopilotPlayer1 = true;
  for (int i = 0; i < 2; ++i) world.step_frame_us(engine::World::kFixedStepUs);  // the cars are on the grid
  KMH* found = world.find_component<KMH>();
  ASSERT_NE(found, nullptr);
  KMH& kmh = *found;
  ASSERT_FALSE(Game_Manager::instance->list_Cars.empty());
  ASSERT_TRUE(Game_Manager::instance->list_Cars[0]);
  const CarController& car = *Game_Manager::instance->list_Cars[0];
  std::vector<std::string> shown;
  for (int i = 0; i < 400; ++i) {
    world.step_frame_us(engine::World::kFixedStepUs);
    // Comparing after each step means that a readout one frame late fails at the first change of
    // speed.
    ASSERT_EQ(kmh.txtP1->text, KMH::SpeedText(car.Vexo_KMH())) << "frame " << i;
    // Repeats in a row are stored once: the texts 0, 0, 1, 1, 2 would leave three entries, so the
    // size counts changes and not frames.
    if (shown.empty() || shown.back() != kmh.txtP1->text) shown.push_back(kmh.txtP1->text);
  }
  EXPECT_GT(shown.size(), 10u) << "the car sped up, so the readout changed many times";
  kmh.txtP1->text.clear();
  // One frame is all the text gets to return. The speed is read after that frame, so the check
  // holds whether or not it changed meanwhile.
  world.step_frame_us(engine::World::kFixedStepUs);
  EXPECT_EQ(kmh.txtP1->text, KMH::SpeedText(car.Vexo_KMH()));
}

}  // namespace

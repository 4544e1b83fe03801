// Whole races on Track_01 with a grid of 2 and of 8 cars, every car computer driven:
// the scene is Track_01 as shipped, given what a bigger grid needs before its first frame
// (start positions and path targets for the cars past its four, a difficulty table and
// AI zones with a value per car). Each race starts, every car finishes its lap, and the
// results rank the whole grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/track/triggers_ai.h"
#include "support/test_world.h"

namespace {

/// Error lines while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level >= engine::log::Level::Error) lines.emplace_back(line);
    });
  }
  ~ErrorLog() { engine::log::set_sink({}); }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;
  std::vector<std::string> lines;
};

/// `list` lengthened to `n` entries by repeating its last one.
template <class T>
void Lengthen(std::vector<T>& list, int n) {
  while (!list.empty() && static_cast<int>(list.size()) < n) list.push_back(list.back());
}

/// Grows the opened Track_01 to a grid of `cars`: the scene keeps its four places and
/// targets; the cars past them stand in the same two staggered lanes further back.
void MakeGrid(engine::World& world, Game_Manager& gm, int cars) {
  gm.howManyCarsInRace = cars;
  for (int i = 4; i < cars; ++i) {
    engine::GameObject& start = world.create_object(Game_Manager::StartPositionName(i));
    start.transform.set_position({i % 2 == 0 ? -1.0f : 1.0f, 0.0f, -10.0f - 3.0f * static_cast<float>(i / 2) -
                                                                       static_cast<float>(i % 2)});
    const std::string target = "P" + std::to_string(i + 1) + "_Target";
    engine::GameObject& marker = world.create_object(target);
    marker.transform.set_position({0.0f, 0.0f, -24.0f});
    world.create_object(target + "_Part2", &marker);
  }
  for (DifficultyManager::_difficulties& d : gm.game_object().get_component<DifficultyManager>()->difficulties) {
    Lengthen(d.addGlobalSpeedOffset, cars - 1);
    Lengthen(d.waypointSuccesRate, cars - 1);
    Lengthen(d.waypointMinTarget, cars - 1);
    Lengthen(d.waypointMaxTarget, cars - 1);
    Lengthen(d.speedSuccesRate, cars - 1);
    Lengthen(d.speedOffset, cars - 1);
    Lengthen(d.rotationSuccesRate, cars - 1);
    Lengthen(d.rotationOffset, cars - 1);
  }
  for (engine::GameObject* zone : world.find_all_with_tag("TriggerAI"))
    if (auto* t = zone->get_component<TriggersAI>()) {
      Lengthen(t->l_allowRandomValue, cars);
      Lengthen(t->l_targetsValues, cars);
      Lengthen(t->successRate_BestTargetPos, cars);
    }
}

class GridRace : public ::testing::TestWithParam<int> {};

TEST_P(GridRace, StartsRacesAndEveryCarFinishes) {
  const int cars = GetParam();
  ErrorLog errors;
  engine::World world(testing_support::config_for(testing_support::content_dir(), 3));
  world.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  world.store().set_int(PrefKeys::HowManyPlayers, 1);
  world.store().set_int(PrefKeys::DifficultyChoise, 2);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  ASSERT_NE(Game_Manager::instance.get(), nullptr);
  Game_Manager& gm = *Game_Manager::instance;
  gm.b_AutopilotPlayer1 = true;
  MakeGrid(world, gm, cars);
  LapCounter& lc = *world.find(LapCounter::kObjectName)->get_component<LapCounter>();
  lc.lapNumber = 1;  // one lap is a whole race; three would only take longer

  world.step_frame_us(engine::World::kFixedStepUs);
  ASSERT_EQ(gm.list_Cars.size(), static_cast<size_t>(cars));
  for (int i = 0; i < cars; ++i) {
    ASSERT_TRUE(gm.list_Cars[i]) << "car " << i + 1;
    EXPECT_EQ(gm.list_Cars[i]->playerNumber, i + 1);
  }
  int spawned = 0;
  for (const engine::GameObject* o : world.find_all_with_tag("Car")) spawned += o->get_component<CarController>() != nullptr;
  EXPECT_EQ(spawned, cars);

  auto finished = [&] {
    if (lc.raceFinished.size() != static_cast<size_t>(cars)) return false;
    return std::all_of(lc.raceFinished.begin(), lc.raceFinished.end(), [](bool f) { return f; });
  };
  // A lap takes about a minute; three minutes is "stuck for good".
  for (int frame = 0; frame < 9000 && !finished(); ++frame) world.step_frame_us(engine::World::kFixedStepUs);
  ASSERT_TRUE(finished()) << cars << " cars";

  std::vector<int> places = lc.carPosition;
  for (int i = 0; i < cars; ++i) EXPECT_GT(lc.carTime[i], 0.0f) << "car " << i + 1;
  std::sort(places.begin(), places.end());
  for (int p = 0; p < cars; ++p) EXPECT_EQ(places[p], p + 1) << "every place of the grid is given once";
  // The race end ran for player 1: the congratulation page, then the arcade results.
  const int page = gm.canvas_MainMenu->CurrentPage;
  EXPECT_TRUE(page == 10 || page == 6) << page;
  ASSERT_TRUE(lc.Txt_P1);
  EXPECT_TRUE(lc.Txt_P1->text.ends_with("/" + std::to_string(cars))) << lc.Txt_P1->text;
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Track01, GridRace, ::testing::Values(2, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Cars"; });

}  // namespace

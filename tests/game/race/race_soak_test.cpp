// Whole races on Track_01 with every car computer driven: every car finishes its
// laps, whatever the seed and the difficulty. (scripts/soak.sh runs many more seeds.)
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "support/test_world.h"

namespace {

struct SoakCase {
  int difficulty;
  uint64_t seed;
};

class RaceSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(RaceSoak, EveryCarFinishesItsLaps) {
  const SoakCase c = GetParam();
  engine::World world(testing_support::config_for(testing_support::content_dir(), c.seed));
  world.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  world.store().set_int(PrefKeys::HowManyPlayers, 1);
  world.store().set_int(PrefKeys::DifficultyChoise, c.difficulty);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  ASSERT_NE(Game_Manager::instance.get(), nullptr);
  Game_Manager::instance->b_AutopilotPlayer1 = true;

  auto finished = [&] {
    LapCounter* lc = world.find_component<LapCounter>();
    if (!lc || lc->raceFinished.empty()) return false;
    for (size_t i = 0; i < lc->raceFinished.size(); ++i)
      if (lc->carController[i] && !lc->raceFinished[i]) return false;
    return true;
  };
  // Three laps take about four minutes for the slowest car; ten minutes is "stuck for good".
  int frames = 0;
  for (; frames < 30000 && !finished(); ++frames) world.step_frame_us(engine::World::kFixedStepUs);
  ASSERT_TRUE(finished()) << "difficulty " << c.difficulty << ", seed " << c.seed;
  LapCounter* lc = world.find_component<LapCounter>();
  for (size_t i = 0; i < lc->carLap.size(); ++i) {
    if (lc->carController[i]) EXPECT_GT(lc->carTime[i], 0.0f) << "car " << i;
  }
}

#ifdef VEXO_SANITIZED
const SoakCase kCases[] = {{0, 1}, {2, 2}};
#else
const SoakCase kCases[] = {{0, 1}, {0, 2}, {1, 1}, {1, 19}, {2, 1}, {2, 2}};
#endif
INSTANTIATE_TEST_SUITE_P(Track01, RaceSoak, ::testing::ValuesIn(kCases), [](const auto& info) {
  return "difficulty" + std::to_string(info.param.difficulty) + "_seed" + std::to_string(info.param.seed);
});

}  // namespace

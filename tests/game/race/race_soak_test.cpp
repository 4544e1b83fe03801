// Whole races with every car computer driven: every car finishes its laps, on
// every track, whatever the seed and the difficulty. (scripts/soak.sh runs many
// more seeds on every track.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "support/test_world.h"

namespace {

struct SoakCase {
  const char* scene;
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
  world.scenes().load_scene(c.scene);
  ASSERT_NE(Game_Manager::instance.get(), nullptr);
  Game_Manager::instance->b_AutopilotPlayer1 = true;

  auto finished = [&] {
    LapCounter* lc = world.find_component<LapCounter>();
    if (!lc || lc->raceFinished.empty()) return false;
    for (size_t i = 0; i < lc->raceFinished.size(); ++i)
      if (lc->carController[i] && !lc->raceFinished[i]) return false;
    return true;
  };
  // The slowest car of the longest race takes under seven minutes; ten minutes is "stuck for good".
  int frames = 0;
  for (; frames < 30000 && !finished(); ++frames) world.step_frame_us(engine::World::kFixedStepUs);
  ASSERT_TRUE(finished()) << c.scene << ", difficulty " << c.difficulty << ", seed " << c.seed;
  LapCounter* lc = world.find_component<LapCounter>();
  for (size_t i = 0; i < lc->carLap.size(); ++i) {
    if (lc->carController[i]) {
      EXPECT_GT(lc->carTime[i], 0.0f) << "car " << i;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return std::string(info.param.scene) + "_difficulty" + std::to_string(info.param.difficulty) + "_seed" +
         std::to_string(info.param.seed);
}

#ifdef VEXO_SANITIZED
const SoakCase kTrack01[] = {{"Track_01", 0, 1}, {"Track_01", 2, 2}};
const SoakCase kOtherTracks[] = {{"Track_04", 1, 3}, {"Track_06", 1, 3}};
#else
const SoakCase kTrack01[] = {{"Track_01", 0, 1}, {"Track_01", 0, 2}, {"Track_01", 1, 1},
                             {"Track_01", 1, 19}, {"Track_01", 2, 1}, {"Track_01", 2, 2}};
// One race on each of the other tracks, at a difficulty each.
const SoakCase kOtherTracks[] = {{"Track_02", 0, 3}, {"Track_03", 1, 3}, {"Track_04", 2, 3},
                                 {"Track_05", 0, 4}, {"Track_06", 1, 4}};
#endif
INSTANTIATE_TEST_SUITE_P(Track01, RaceSoak, ::testing::ValuesIn(kTrack01), CaseName);
INSTANTIATE_TEST_SUITE_P(OtherTracks, RaceSoak, ::testing::ValuesIn(kOtherTracks), CaseName);

}  // namespace

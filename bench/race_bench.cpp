// A whole race on Track_01, every car computer driven: simulated seconds per
// wall-clock second, and where the time goes (ray casts, the physics world's
// step, the game's own logic). Four cars race three laps; sixteen cars run two
// simulated minutes on the same track.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"

namespace {

/// Opens Track_01 for `cars` computer-driven cars. Beyond the scene's four grid places, extra
/// places, steering targets and difficulty entries are added before the race manager starts.
std::unique_ptr<engine::World> open_race(int cars) {
  engine::WorldConfig cfg;
  cfg.content_dir = VEXO_SOURCE_CONTENT;
  cfg.seed = 7;
  auto world = std::make_unique<engine::World>(cfg);
  world->store().set_string(PrefKeys::Which_GameMode, "Arcade");
  world->store().set_int(PrefKeys::HowManyPlayers, 1);
  world->store().set_int(PrefKeys::DifficultyChoise, 2);
  world->scenes().load_build_list();
  world->scenes().load_scene("Track_01");
  Game_Manager& gm = *Game_Manager::instance;
  gm.b_AutopilotPlayer1 = true;
  gm.howManyCarsInRace = cars;
  for (int n = 5; n <= cars; ++n) {
    const int row = (n - 5) / 2;
    const float x = (n % 2) ? -1.0f : 1.0f;
    // The race manager names its start places with two digits: "Start_Position_05", "…_12".
    auto& start = world->create_object((n < 10 ? "Start_Position_0" : "Start_Position_") + std::to_string(n));
    start.transform.set_position({x, 0.0f, -16.0f - 2.0f * row});
    auto& target = world->create_object("P" + std::to_string(n) + "_Target");
    target.transform.set_position({0, 0, -24});
    world->create_object("P" + std::to_string(n) + "_Target_Part2", &target);
  }
  if (auto* dm = gm.game_object().get_component<DifficultyManager>())
    for (auto& d : dm->difficulties)
      for (int k = 3; k < cars - 1; ++k) {
        // Opponent k drives like opponent k mod 3.
        d.addGlobalSpeedOffset.push_back(d.addGlobalSpeedOffset[k % 3]);
        d.waypointSuccesRate.push_back(d.waypointSuccesRate[k % 3]);
        d.waypointMinTarget.push_back(d.waypointMinTarget[k % 3]);
        d.waypointMaxTarget.push_back(d.waypointMaxTarget[k % 3]);
        d.speedSuccesRate.push_back(d.speedSuccesRate[k % 3]);
        d.speedOffset.push_back(d.speedOffset[k % 3]);
        d.rotationSuccesRate.push_back(d.rotationSuccesRate[k % 3]);
        d.rotationOffset.push_back(d.rotationOffset[k % 3]);
      }
  return world;
}

bool all_finished(engine::World& world) {
  LapCounter* lc = world.find_component<LapCounter>();
  if (!lc || lc->raceFinished.empty()) return false;
  for (size_t i = 0; i < lc->raceFinished.size(); ++i)
    if (lc->carController[i] && !lc->raceFinished[i]) return false;
  return true;
}

void run_race(benchmark::State& state, int cars, double max_sim_seconds, bool until_finished) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = open_race(cars);
    engine::Physics& physics = world->physics();
    physics.set_profiling(true);
    physics.reset_profile();
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    const int frames = static_cast<int>(max_sim_seconds / 0.02);
    int i = 0;
    for (; i < frames && !(until_finished && all_finished(*world)); ++i) world->step_frame_us(engine::World::kFixedStepUs);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    state.PauseTiming();
    const double sim = i * 0.02;
    const auto& p = physics.profile();
    const double rays = p.ray_ns * 1e-9, step = p.step_ns * 1e-9;
    state.counters["sim_s"] = sim;
    state.counters["sim_s_per_wall_s"] = sim / wall;
    state.counters["rays_per_step"] = p.steps ? double(p.rays) / double(p.steps) : 0.0;
    state.counters["share_rays_%"] = 100.0 * rays / wall;
    state.counters["share_physics_step_%"] = 100.0 * step / wall;
    state.counters["share_game_%"] = 100.0 * (wall - rays - step) / wall;
    state.counters["finished"] = all_finished(*world) ? 1 : 0;
    world.reset();
    state.ResumeTiming();
  }
}

void BM_Race4CarsThreeLaps(benchmark::State& state) { run_race(state, 4, 600.0, true); }
BENCHMARK(BM_Race4CarsThreeLaps)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Race16CarsTwoMinutes(benchmark::State& state) { run_race(state, 16, 120.0, false); }
BENCHMARK(BM_Race16CarsTwoMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

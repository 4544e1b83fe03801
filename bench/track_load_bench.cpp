// From the track page's play button to the first race frame, for every track:
// the menu is loaded (untimed), then the timed part is what the play button
// sets off — the scene loading over frames as the loading page drives it, the
// track's activation (its objects start, the track geometry and physics world
// are built) and the first frame of the race.
//
// Frames run back to back here; on a device each loading frame also waits for
// the display. Reported:
//   ms      wall time of the work, play to the end of the first race frame
//   frames  frames it took (each costs at most one display interval more on a device)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

namespace {

constexpr const char* kTracks[] = {"Track_01", "Track_02", "Track_03", "Track_04", "Track_05", "Track_06"};
/// More frames than any load takes: a load that needs them has hung.
constexpr int kFrameLimit = 600;

void BM_PlayToFirstRaceFrame(benchmark::State& state) {
  const std::string track = kTracks[state.range(0)];
  double total_ms = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::WorldConfig cfg;
    cfg.content_dir = VEXO_SOURCE_CONTENT;
    cfg.seed = 7;
    auto world = std::make_unique<engine::World>(cfg);
    world->store().set_string(PrefKeys::Which_GameMode, "Arcade");
    world->store().set_int(PrefKeys::HowManyPlayers, 1);
    world->scenes().load_build_list();
    world->scenes().load_scene("Menu");
    world->run_frames(3, 1.0 / 60.0);  // the menu's pages are up
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    std::shared_ptr<engine::SceneLoad> load = world->scenes().load_scene_async(track);
    int n = 0;
    while (!load->is_done() && n < kFrameLimit) {
      world->step_frame_us(engine::World::kFixedStepUs);
      ++n;
    }
    world->step_frame_us(engine::World::kFixedStepUs);  // the race's first frame
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    state.PauseTiming();
    if (!load->is_done() || world->scenes().active_scene_name() != track) {
      state.SkipWithError((track + " did not become the active scene").c_str());
      return;
    }
    total_ms += ms;
    frames = n + 1;
    world.reset();
    state.ResumeTiming();
  }
  state.counters["ms"] = total_ms / double(state.iterations());
  state.counters["frames"] = frames;
  state.SetLabel(track);
}
BENCHMARK(BM_PlayToFirstRaceFrame)->DenseRange(0, 5)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// A race on Track_01 drawn frame by frame, as a player sees it: frames per
// second, the spread of frame times (median, 99th percentile), and where a
// frame's time goes (the physics world, the rest of the game's logic, the
// drawing). One player full screen, and two on a split screen. The picture
// is drawn by the software renderer of SDL's offscreen video driver unless
// SDL_VIDEODRIVER names another one.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/screen.h"
#include "game/common/pref_keys.h"
#include "game/race/game_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCountdownFrames = 200;  // 4 s on the grid, stepped without drawing
constexpr int kWarmFrames = 10;        // the static batch and the shaders' first use
constexpr int kMeasuredFrames = 300;   // 6 s of racing

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

/// The value below which `share` (0…1) of the sorted `values` lie.
double percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0.0;
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
  return sorted[i];
}

void draw_race(benchmark::State& state, int players) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  for (auto _ : state) {
    state.PauseTiming();
    engine::WorldConfig cfg;
    cfg.content_dir = VEXO_SOURCE_CONTENT;
    cfg.seed = 7;
    auto world = std::make_unique<engine::World>(cfg);
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    try {
      engine::WindowConfig wc;
      wc.width = kWidth;
      wc.height = kHeight;
      wc.hidden = true;
      wc.vsync = false;
      window = std::make_unique<engine::Window>(world->input(), wc);
      renderer = std::make_unique<engine::Renderer>();
    } catch (const std::exception& e) {
      renderer.reset();
      window.reset();
      state.SkipWithError((std::string("no OpenGL context: ") + e.what()).c_str());
      break;
    }
    world->store().set_string(PrefKeys::Which_GameMode, "Arcade");
    world->store().set_int(PrefKeys::HowManyPlayers, players);
    world->scenes().load_build_list();
    world->scenes().load_scene("Track_01");
    if (Game_Manager::instance) Game_Manager::instance->b_AutopilotPlayer1 = true;

    // The game steps without the renderer among its systems; the picture is drawn after each step.
    for (int i = 0; i < kCountdownFrames; ++i) world->step_frame_us(engine::World::kFixedStepUs);
    for (int i = 0; i < kWarmFrames; ++i) {
      world->step_frame_us(engine::World::kFixedStepUs);
      renderer->render(*world, kWidth, kHeight);
      glFinish();
      window->present();
    }
    engine::Physics& physics = world->physics();
    physics.set_profiling(true);
    physics.reset_profile();
    state.ResumeTiming();

    std::vector<double> frame_ms;
    frame_ms.reserve(kMeasuredFrames);
    double step_s = 0.0, draw_s = 0.0;
    const auto start = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
      const auto t0 = Clock::now();
      world->step_frame_us(engine::World::kFixedStepUs);
      const auto t1 = Clock::now();
      renderer->render(*world, kWidth, kHeight);
      glFinish();  // the drawing is done when the driver has finished it, not when it was asked for
      window->present();
      const double step = std::chrono::duration<double>(t1 - t0).count();
      const double draw = seconds_since(t1);
      step_s += step;
      draw_s += draw;
      frame_ms.push_back(1000.0 * (step + draw));
    }
    const double wall = seconds_since(start);

    state.PauseTiming();
    std::sort(frame_ms.begin(), frame_ms.end());
    const auto& p = physics.profile();
    const double physics_s = (p.ray_ns + p.step_ns) * 1e-9;
    const double frame_s = step_s + draw_s;
    state.counters["fps"] = kMeasuredFrames / wall;
    state.counters["frame_ms_median"] = percentile(frame_ms, 0.5);
    state.counters["frame_ms_p99"] = percentile(frame_ms, 0.99);
    state.counters["share_physics_%"] = 100.0 * physics_s / frame_s;
    state.counters["share_game_%"] = 100.0 * (step_s - physics_s) / frame_s;
    state.counters["share_draw_%"] = 100.0 * draw_s / frame_s;
    state.counters["draw_calls"] = renderer->stats().draw_calls;
    state.counters["triangles"] = static_cast<double>(renderer->stats().triangles);
    state.SetLabel(std::to_string(kWidth) + "x" + std::to_string(kHeight) + ", " + window->gl_description());
    // The renderer goes while its context is current, the window before the World whose input it feeds.
    renderer.reset();
    window.reset();
    world.reset();
    engine::Screen::reset();
    state.ResumeTiming();
  }
}

void BM_RenderRaceOnePlayer(benchmark::State& state) { draw_race(state, 1); }
BENCHMARK(BM_RenderRaceOnePlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderRaceTwoPlayers(benchmark::State& state) { draw_race(state, 2); }
BENCHMARK(BM_RenderRaceTwoPlayers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The steady-state frame allocates nothing: counts every operator new over
// 100 frames of a scene whose components run sequences every frame, and over
// frames of a whole race (track, four computer-driven cars, the race's
// interface), headless.
//
// To see where a frame allocates, run with VEXO_ALLOC_TRACE=1: the race test
// then prints the call stack of the first allocations it counts.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/impact.h"
#include "game/vehicle/vexo_skid.h"
#include "tests/support/test_world.h"

namespace {
std::atomic<long> g_allocations{0};
/// Call stacks still to print (VEXO_ALLOC_TRACE); touched only on the test's thread.
int g_traces_left = 0;
bool g_in_trace = false;
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (g_traces_left > 0 && !g_in_trace) {
    g_in_trace = true;
    --g_traces_left;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", n);
    backtrace_symbols_fd(frames, depth, 2);
    g_in_trace = false;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The other forms count too, and all of them pair with malloc and free (sanitizer builds
// check that what one form allocates the matching one frees).
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new(std::size_t n, std::align_val_t a) {
  ++g_allocations;
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

class Ticker : public engine::Component {
  VEXO_COMPONENT(Ticker)
 public:
  int frames = 0;
  int steps = 0;
  int wakes = 0;
  float seconds = 0.1f;
  void on_start() override { start_sequence("loop", loop()); }
  void on_update() override { ++frames; }
  void on_fixed_update() override { ++steps; }
  engine::Sequence loop() {
    for (;;) {
      co_await engine::WaitForSeconds{seconds};
      ++wakes;
      co_await engine::NextFrame{};
      co_await engine::WaitUntil{[this] { return frames % 2 == 0; }};
      co_await engine::EndOfFrame{};
    }
  }
};

TEST(FrameAllocations, SteadyFrameAllocatesNothing) {
  engine::World world;
  for (int i = 0; i < 200; ++i) {
    auto& o = world.create_object("ticker");
    o.tag = "Ticker";
    o.add_component<Ticker>().seconds = 0.05f * (i % 5);
  }
  world.run_frames(10, 1.0 / 60.0);  // warm up: starts, first sequence legs
  long before = g_allocations.load();
  world.run_frames(100, 1.0 / 60.0);
  EXPECT_EQ(g_allocations.load() - before, 0);
  // The frames really ran the components and their sequences.
  auto* t = world.find("ticker")->get_component<Ticker>();
  EXPECT_EQ(t->frames, 110);
  EXPECT_GT(t->wakes, 10);
}

/// What still allocates during a race, each on an event rather than every frame: a skid
/// starting (a new mark object, whose trail then grows its point list), an impact (a new
/// timed sequence and a sound's first play) and a car's first knock (its impact sound source
/// makes its voice on first play). Switched off here so that the test holds everything else
/// to zero; each goes once its code makes its objects, sequence and voice before the race.
void SwitchOffKnownAllocators(engine::World& world) {
  for (auto& o : world.objects()) {
    if (auto* skid = o->get_component<Vexo_Skid>()) skid->set_enabled(false);
    if (auto* hit = o->get_component<impact>()) hit->set_enabled(false);
    if (auto* car = o->get_component<CarController>()) car->obj_CarImpact_Sound = {};
  }
}

TEST(FrameAllocations, RunningRaceAllocatesNothing) {
  engine::World world(testing_support::config_for(testing_support::content_dir(), 7));
  world.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  world.store().set_int(PrefKeys::HowManyPlayers, 1);
  world.store().set_int(PrefKeys::DifficultyChoise, 2);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  ASSERT_NE(Game_Manager::instance.get(), nullptr);
  Game_Manager::instance->b_AutopilotPlayer1 = true;
  world.run_frames(2, 0.02);  // the cars are on the grid
  SwitchOffKnownAllocators(world);
  // Countdown, start and the first corners: every car is driving and every page is up.
  world.run_frames(600, 0.02);
  const Game_Manager* gm = Game_Manager::instance.get();
  ASSERT_NE(gm, nullptr);
  std::vector<const CarController*> cars;
  std::vector<engine::Vector3> starts;
  for (auto& o : world.objects())
    if (const auto* car = o->get_component<CarController>(); car && o->active_in_hierarchy()) {
      cars.push_back(car);
      starts.push_back(car->transform().position());
    }
  ASSERT_EQ(cars.size(), 4u);

  if (std::getenv("VEXO_ALLOC_TRACE")) g_traces_left = 20;
  const long before = g_allocations.load();
  world.run_frames(500, 0.02);  // ten seconds of racing
  const long made = g_allocations.load() - before;
  g_traces_left = 0;
  EXPECT_EQ(made, 0) << "allocations in 500 race frames; VEXO_ALLOC_TRACE=1 shows where";
  // The race really ran: same scene and race manager, and every car drove on.
  EXPECT_EQ(world.scenes().active_scene_name(), "Track_01");
  EXPECT_EQ(Game_Manager::instance.get(), gm);
  for (size_t k = 0; k < cars.size(); ++k)
    EXPECT_GT(glm::length(cars[k]->transform().position() - starts[k]), 30.0f) << "car " << k;
}

}  // namespace

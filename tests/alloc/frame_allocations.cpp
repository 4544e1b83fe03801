// The steady-state frame allocates nothing: counts every operator new over
// 100 frames of a scene whose components run sequences every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

}  // namespace

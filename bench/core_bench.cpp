// Costs of the object model: finding by tag, instantiating a template, and a
// frame of components that each run a sequence.
#include <benchmark/benchmark.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Load for the instantiate and frame benchmarks: each instance turns its object every frame and
// keeps one endless sequence waiting and resuming beside it.
class Spinner : public engine::Component {
  VEXO_COMPONENT(Spinner)
 public:
  float speed = 90.0f;
  int ticks = 0;
  engine::Ref<engine::GameObject> partner;
  template <class V>
  void fields(V& v) {
    v("speed", speed);
    v("partner", partner);
  }
  // The sequence has no exit, so one start is enough for the component's whole life.
  void on_start() override { start_sequence("spin", spin()); }
  void on_update() override { transform().rotate({0, speed * world().delta_time(), 0}); }
  engine::Sequence spin() {
    for (;;) {
      // At 60 frames a second 0.05 s spans about three frames, so the loop body runs on roughly
      // one frame in three and the others cost only the wait.
      co_await engine::WaitForSeconds{0.05f};
      ++ticks;
    }
  }
};

void BM_FindWithTag(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 2000; ++i) world.create_object("obj" + std::to_string(i)).tag = i == 1999 ? "Last" : "Prop";
  for (auto _ : state) benchmark::DoNotOptimize(world.find_with_tag("Last"));
  state.SetLabel("2,000 objects, match is the last one");
}
BENCHMARK(BM_FindWithTag);

void BM_FindAllWithTag(benchmark::State& state) {
  engine::World world;
  // Indices 0, 500, 1000 and 1500 match, which gives the four cars of the label.
  for (int i = 0; i < 2000; ++i) world.create_object("obj").tag = i % 500 == 0 ? "Car" : "Prop";
  // Kept outside the timed loop: clear() leaves the capacity in place, so later passes measure the
  // search and not the vector's growth.
  std::vector<engine::GameObject*> out;
  for (auto _ : state) {
    out.clear();
    world.find_all_with_tag("Car", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("2,000 objects, 4 matches");
}
BENCHMARK(BM_FindAllWithTag);

void BM_Instantiate40(benchmark::State& state) {
  engine::World world;
  // A 40-object template: a root with 39 children, each with a component wired to the root.
  engine::World templates;
  auto& root = templates.create_object("Car");
  for (int i = 0; i < 39; ++i) {
    auto& c = templates.create_object("part" + std::to_string(i), &root);
    c.add_component<Spinner>().partner = &root;
  }
  for (auto _ : state) {
    auto& copy = world.instantiate(root);
    benchmark::DoNotOptimize(&copy);
    // Removal is untimed, and done in every pass so that copies don't pile up in the world and
    // change what later passes measure.
    state.PauseTiming();
    world.destroy(copy);
    world.flush_destroyed();
    state.ResumeTiming();
  }
  state.SetLabel("40 objects, 39 components with references");
}
BENCHMARK(BM_Instantiate40);

void BM_Frame1000Sequences(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) world.create_object("spinner").add_component<Spinner>();
  // Start-up work, such as starting 1,000 sequences, falls in these untimed frames.
  world.run_frames(3, 1.0 / 60.0);
  for (auto _ : state) world.step_frame_us(16667);
  state.SetLabel("1,000 components, each updating and running a sequence");
}
BENCHMARK(BM_Frame1000Sequences);

}  // namespace

int main(int argc, char** argv) {
  // Set before any benchmark runs, so that log output below warnings doesn't add to the measured
  // times.
  engine::log::set_level(engine::log::Level::Warning);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

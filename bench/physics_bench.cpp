// Costs of the physics world: one ray against a 2,000-triangle track mesh,
// and one physics step with boxes resting on that mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vector3;

/// A gently rolling 40 × 25 grid of 1 × 1 squares: 2,000 triangles, centred on the origin.
engine::GameObject& TrackMesh(engine::World& world) {
  constexpr int kX = 40, kZ = 25;
  std::vector<Vector3> v;
  std::vector<int> t;
  for (int j = 0; j <= kZ; ++j)
    for (int i = 0; i <= kX; ++i) {
      const float x = i - kX / 2.0f, z = j - kZ / 2.0f;
      v.push_back({x, 0.3f * std::sin(x * 0.5f) * std::cos(z * 0.5f), z});
    }
  for (int j = 0; j < kZ; ++j)
    for (int i = 0; i < kX; ++i) {
      const int a = j * (kX + 1) + i, b = a + 1, c = a + kX + 1, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  auto& track = world.create_object("Track");
  track.add_component<engine::MeshCollider>().set_mesh(std::move(v), std::move(t));
  return track;
}

void BM_RaycastMesh2000(benchmark::State& state) {
  engine::World world;
  TrackMesh(world);
  world.run_frames(1, 0.02);
  engine::Physics& physics = world.physics();
  engine::RaycastHit hit;
  int i = 0;
  for (auto _ : state) {
    // Spread over the track, like wheel rays of cars in different places.
    const Vector3 from(float(i % 37) - 18.0f, 2.0f, float(i % 23) - 11.0f);
    ++i;
    benchmark::DoNotOptimize(physics.raycast(from, {0, -1, 0}, hit, 5.0f));
  }
  state.SetLabel("one downward ray, 2,000-triangle mesh, hits");
}
BENCHMARK(BM_RaycastMesh2000);

void BM_StepBoxesOnMesh(benchmark::State& state) {
  engine::World world;
  TrackMesh(world);
  const int boxes = static_cast<int>(state.range(0));
  for (int k = 0; k < boxes; ++k) {
    auto& box = world.create_object("Box");
    box.transform.set_position({float(k % 8) * 2.0f - 7.0f, 1.0f, float(k / 8) * 2.0f - 7.0f});
    box.add_component<engine::BoxCollider>();
    box.add_component<engine::Rigidbody>();
  }
  world.run_frames(150, 0.02);  // settled: resting on the mesh
  for (auto _ : state) world.step_frame_us(engine::World::kFixedStepUs);
  state.SetLabel(std::to_string(boxes) + " boxes resting on a 2,000-triangle mesh, one 0.02 s step");
}
BENCHMARK(BM_StepBoxesOnMesh)->Arg(1)->Arg(4)->Arg(64);

}  // namespace

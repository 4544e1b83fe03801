// Cost of the car: one physics step of 1, 4 and 64 cars on a 2,048-triangle
// ground, against the two things it is measured by, in the same run and the
// same iterations: the four suspension rays per car cast alone in the same
// world, and Bullet's own four-wheeled ray-cast vehicle in an equivalent world.
//
// The cars hold full throttle and full right lock, so each circles on its own
// spot (about 6 units across); the Bullet vehicles do the same. Circles wander
// on the rolling ground, so every 5 s (untimed) each car and vehicle is put
// back where it was after the warm-up, at the same speed. Reported per car:
//   car_us    one frame of one physics step (world.step_frame_us), per car
//   rays_us   the cars' four wheel rays, cast alone (same origins, directions,
//             lengths and layers as the cars cast them)
//   bullet_us one step of the Bullet vehicle world, per vehicle
//   car/rays, car/bullet  the ratios
// The benchmark's own time is the car frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/physics.h"
#include "engine/physics/reference_vehicle.h"
#include "game/race/default_inputs.h"
#include "game/vehicle/car_controller.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr const char* kCarTemplate = "templates/cars/car_01.json";
/// A 32 × 32 grid of 2 × 2 squares: 2,048 triangles over 64 × 64 units, centred on the origin.
constexpr int kGrid = 32;
constexpr float kSquare = 2.0f;
/// Cars stand on an 8 × 8 grid this far apart, so their circles never meet.
constexpr float kCarSpacing = 7.0f;
/// Height of a new car's origin above the ground: a little above where its springs carry it.
constexpr float kSpawnHeight = 0.15f;
/// Frames before timing: the cars reach top speed and settle into their circles.
constexpr int kWarmUpFrames = 200;
/// Frames between two returns of the cars and vehicles to their places after the warm-up.
constexpr int kLapFrames = 250;
/// Front-wheel angle of the Bullet vehicles: a circle about as wide as the cars'.
constexpr float kReferenceSteering = 0.2f;

float GroundHeight(float x, float z) { return 0.3f * std::sin(x * 0.25f) * std::cos(z * 0.25f); }

struct Ground {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

Ground MakeGround() {
  Ground g;
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) {
      const float x = (i - kGrid / 2.0f) * kSquare, z = (j - kGrid / 2.0f) * kSquare;
      g.vertices.push_back({x, GroundHeight(x, z), z});
    }
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const int a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
      g.triangles.insert(g.triangles.end(), {a, c, b, b, c, d});
    }
  return g;
}

/// Where car `k` of `count` starts: the first cars nearest the centre of an 8 × 8 grid.
Vector3 StartPosition(int k, int count) {
  const int side = count == 1 ? 1 : count <= 4 ? 2 : 8;
  const float x = (float(k % side) - (side - 1) / 2.0f) * kCarSpacing;
  const float z = (float(k / side) - (side - 1) / 2.0f) * kCarSpacing;
  return {x, GroundHeight(x, z) + kSpawnHeight, z};
}

engine::WorldConfig CarWorldConfig() {
  engine::WorldConfig config;
  config.content_dir = VEXO_SOURCE_CONTENT;
  return config;
}

/// The game's world with the ground and `count` cars driving at full throttle and full lock.
struct CarScene {
  engine::World world{CarWorldConfig()};
  std::vector<CarController*> cars;

  CarScene(const Ground& ground, int count) {
    DefaultInputs::InputsNoData(world.store());
    auto& track = world.create_object("Ground");
    track.add_component<engine::MeshCollider>().set_mesh(ground.vertices, ground.triangles);
    const engine::GameObject& source = world.assets().load_template(kCarTemplate);
    for (int k = 0; k < count; ++k) {
      engine::GameObject& car = world.instantiate(source, StartPosition(k, count), engine::Quaternion(1, 0, 0, 0));
      auto* controller = car.get_component<CarController>();
      controller->b_btn_Acce = true;
      controller->b_btn_Right = true;
      cars.push_back(controller);
    }
  }

  void Frame() { world.step_frame_us(engine::World::kFixedStepUs); }

  struct Pose {
    Vector3 position, velocity, spin;
    engine::Quaternion rotation;
  };
  std::vector<Pose> saved;

  /// Remembers where every car is and how it moves.
  void Save() {
    saved.clear();
    for (const CarController* car : cars)
      saved.push_back({car->transform().position(), car->rb->velocity(), car->rb->angular_velocity(),
                       car->transform().rotation()});
  }
  /// Puts every car back where Save found it, moving as it moved then.
  void Restore() {
    for (size_t k = 0; k < cars.size(); ++k) {
      CarController& car = *cars[k];
      car.transform().set_position(saved[k].position);
      car.transform().set_rotation(saved[k].rotation);
      car.rb->set_velocity(saved[k].velocity);
      car.rb->set_angular_velocity(saved[k].spin);
    }
  }

  /// Cars with fewer than four wheels on the ground in the last step.
  int Lifted() const {
    int n = 0;
    for (const CarController* car : cars) n += car->NumberOfWheelThatTouchGround < CarController::kWheels ? 1 : 0;
    return n;
  }

  /// Empty when every car stands on at least three wheels, moves and is over the ground;
  /// otherwise what is wrong.
  std::string Trouble() const {
    const float reach = kGrid * kSquare / 2.0f - 1.0f;
    for (const CarController* car : cars) {
      const Vector3 p = car->transform().position();
      if (car->NumberOfWheelThatTouchGround < 3) return "a car is off its wheels";
      if (glm::length(car->rb->velocity()) < 1.0f) return "a car stopped";
      if (std::fabs(p.x) > reach || std::fabs(p.z) > reach) return "a car left the ground";
    }
    return {};
  }
};

/// The Bullet vehicles on the same ground, at the cars' starting places.
struct ReferenceScene {
  engine::ReferenceVehicleWorld world;
  float top_speed;

  ReferenceScene(const Ground& ground, int count, float top_speed) : world(ground.vertices, ground.triangles),
                                                                      top_speed(top_speed) {
    for (int k = 0; k < count; ++k) world.add_vehicle(StartPosition(k, count));
  }

  void Step() { world.step(1.0f, kReferenceSteering, top_speed); }

  int Lifted() const {
    int n = 0;
    for (int i = 0; i < world.vehicle_count(); ++i) n += world.wheels_on_ground(i) < 4 ? 1 : 0;
    return n;
  }

  std::string Trouble() const {
    const float reach = kGrid * kSquare / 2.0f - 1.0f;
    for (int i = 0; i < world.vehicle_count(); ++i) {
      const Vector3 p = world.position(i);
      if (world.wheels_on_ground(i) < 3) return "a Bullet vehicle is off its wheels";
      if (world.speed(i) < 1.0f) return "a Bullet vehicle stopped";
      if (std::fabs(p.x) > reach || std::fabs(p.z) > reach) return "a Bullet vehicle left the ground";
    }
    return {};
  }
};

/// One wheel ray as the car casts it. Gathered after a frame, these are the rays the cars
/// cast in the next one.
struct WheelRay {
  Vector3 from;
  Vector3 direction;
  float length;
  engine::LayerMask mask;
};

void GatherRays(const std::vector<CarController*>& cars, std::vector<WheelRay>& rays) {
  rays.clear();
  for (const CarController* car : cars)
    for (const auto& origin : car->RayCastWheels)
      rays.push_back({origin->transform.position(), -origin->transform.up(), car->dis, car->myLayerMask});
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_CarStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Ground ground = MakeGround();
  CarScene cars(ground, count);
  ReferenceScene reference(ground, count, cars.cars.front()->EffectiveMaxSpeed());
  for (int i = 0; i < kWarmUpFrames; ++i) {
    cars.Frame();
    reference.Step();
  }
  for (const std::string& trouble : {cars.Trouble(), reference.Trouble()})
    if (!trouble.empty()) {
      state.SkipWithError(("after warm-up: " + trouble).c_str());
      return;
    }

  cars.Save();
  reference.world.save_state();

  engine::Physics& physics = cars.world.physics();
  std::vector<WheelRay> rays;
  double car_us = 0, rays_us = 0, bullet_us = 0;
  int64_t misses = 0, car_lifted = 0, bullet_lifted = 0, frame = 0;
  for (auto _ : state) {
    if (++frame % kLapFrames == 0) {
      cars.Restore();
      reference.world.restore_state();
    }
    const Clock::time_point t0 = Clock::now();
    cars.Frame();
    const Clock::time_point t1 = Clock::now();

    GatherRays(cars.cars, rays);
    const Clock::time_point t2 = Clock::now();
    for (const WheelRay& r : rays) {
      engine::RaycastHit hit;
      if (!physics.raycast(r.from, r.direction, hit, r.length, r.mask)) ++misses;
      benchmark::DoNotOptimize(hit);
    }
    const Clock::time_point t3 = Clock::now();

    reference.Step();
    const Clock::time_point t4 = Clock::now();

    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    car_us += Microseconds(t1 - t0);
    rays_us += Microseconds(t3 - t2);
    bullet_us += Microseconds(t4 - t3);
    car_lifted += cars.Lifted();
    bullet_lifted += reference.Lifted();
  }
  for (const std::string& trouble : {cars.Trouble(), reference.Trouble()})
    if (!trouble.empty()) {
      state.SkipWithError(("while timed: " + trouble).c_str());
      return;
    }
  // A wheel in the air casts a ray that misses, which costs less: the figures hold for cars
  // (and vehicles) on four wheels nearly all the time.
  const double per_car = 1.0 / (double(state.iterations()) * count);
  const double rays_missed = misses * per_car / CarController::kWheels, car_off = car_lifted * per_car, bullet_off = bullet_lifted * per_car;
  if (rays_missed > 0.01 || car_off > 0.01 || bullet_off > 0.01) {
    state.SkipWithError(("wheels off the ground: " + std::to_string(rays_missed) + " of the rays cast alone, cars " +
                         std::to_string(car_off) + " of their steps, Bullet vehicles " + std::to_string(bullet_off))
                            .c_str());
    return;
  }

  state.counters["car_us"] = car_us * per_car;
  state.counters["rays_us"] = rays_us * per_car;
  state.counters["bullet_us"] = bullet_us * per_car;
  state.counters["car/rays"] = car_us / rays_us;
  state.counters["car/bullet"] = car_us / bullet_us;
  state.SetLabel(std::to_string(count) + (count == 1 ? " car" : " cars") + " on a 2,048-triangle ground");
}
BENCHMARK(BM_CarStep)->Arg(1)->Arg(4)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

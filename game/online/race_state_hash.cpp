#include "game/online/race_state_hash.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/car_controller.h"

namespace online {

namespace {

class Fnv {
 public:
  void bytes(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) {
      h_ ^= (v >> (8 * i)) & 0xffu;
      h_ *= 0x100000001b3ull;
    }
  }
  void f(float v) { bytes(std::bit_cast<uint32_t>(v), 4); }
  void v3(const engine::Vector3& v) {
    f(v.x);
    f(v.y);
    f(v.z);
  }
  void i(int64_t v) { bytes(static_cast<uint64_t>(v), 8); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t RaceStateHash(engine::World& world) {
  std::vector<CarController*> cars;
  for (engine::GameObject* o : world.find_all_with_tag("Car"))
    if (auto* car = o->get_component<CarController>()) cars.push_back(car);
  // Creation order is the same everywhere too, but the grid number is what the race means.
  std::stable_sort(cars.begin(), cars.end(),
                   [](const CarController* a, const CarController* b) { return a->playerNumber < b->playerNumber; });

  Fnv h;
  h.i(static_cast<int64_t>(cars.size()));
  for (const CarController* car : cars) {
    h.i(car->playerNumber);
    const engine::Transform& t = car->transform();
    h.v3(t.position());
    const engine::Quaternion q = t.rotation();
    h.f(q.x);
    h.f(q.y);
    h.f(q.z);
    h.f(q.w);
    if (const auto* body = car->game_object().get_component<engine::Rigidbody>()) {
      h.v3(body->velocity());
      h.v3(body->angular_velocity());
    }
    const auto* path = car->game_object().get_component<CarPathFollow>();
    h.i(path ? path->iLapCounter : -1);
    h.i(car->raceIsFinished ? 1 : 0);
  }
  // The generator's state is private: two draws from a copy stand for it (64 bits of output
  // from the same state are the same on every machine, and any difference in the number of
  // draws so far shows).
  engine::Random copy = world.random();
  h.i(copy.next_u32());
  h.i(copy.next_u32());
  return h.value();
}

uint64_t final_hash(engine::World& world) { return RaceStateHash(world); }

}  // namespace online

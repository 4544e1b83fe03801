#pragma once
// The car tests' world: the test ground with its car, the default bindings
// in the store, and frames of exactly one physics step.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/default_inputs.h"
#include "game/vehicle/car_controller.h"
#include "support/test_world.h"

namespace car_testing {

inline constexpr const char* kCarTemplate = "templates/cars/car_01.json";
/// Height of a new car's origin above the ground: a little above the 0.11 at which its springs carry it.
inline constexpr float kSpawnHeight = 0.15f;

/// Takes the race parts (computer driver, impact, car-alongside check, skid marks) off a car from the game's
/// template, so that a test adds and sets up exactly the ones it is about.
inline void StripRaceParts(engine::GameObject& car) {
  for (const auto& c : car.components()) {
    const std::string_view t = c->type_name();
    if (t == "CarAI" || t == "impact" || t == "CheckOtherCarCollision" || t == "Vexo_Skid") car.world()->destroy(*c);
  }
  if (auto* controller = car.get_component<CarController>()) controller->carAI = nullptr;
}

/// Both players' built-in bindings, as the race manager writes them on a fresh store.
inline void StoreDefaultBindings(engine::Store& store) { DefaultInputs::InputsNoData(store); }

class CarWorldTest : public ::testing::Test {
 protected:
  CarWorldTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  void SetUp() override {
    StoreDefaultBindings(world.store());
    world.scenes().load_build_list();
    world.scenes().load_scene("TestGround");
    Step();  // the car starts and takes its first step
  }

  /// Runs `steps` frames of one physics step each.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  }

  /// The car the test ground spawns.
  CarController& SceneCar() {
    auto* car = world.find_component<CarController>();
    EXPECT_NE(car, nullptr);
    return *car;
  }

  /// A new car from the template; it starts on the next frame.
  CarController& SpawnCar(const engine::Vector3& position, const engine::Quaternion& rotation = {1, 0, 0, 0}) {
    engine::GameObject& car = world.instantiate(world.assets().load_template(kCarTemplate), position, rotation);
    StripRaceParts(car);
    return *car.get_component<CarController>();
  }

  void Hold(engine::KeyCode key, bool down = true) { world.input().set_key(key, down); }

  static float Speed(const CarController& car) { return glm::length(car.rb->velocity()); }

  engine::World world;
};

}  // namespace car_testing

#pragma once
// A bare race world for the computer-driver and respawn tests: boxes for the
// ground, walls and obstacles, cars from the game's car template, the
// drivers' target markers, and frames of exactly one physics step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/common/curve.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"
#include "tests/game/vehicle/car_test_world.h"
#include "support/test_world.h"
#include "tests/game/track/track_test_support.h"

namespace race_testing {

inline constexpr const char* kCarTemplate = "templates/cars/car_01.json";
/// The layer of the test obstacles: the drivers' rays see it, the cars (layer 8) are not on it.
inline constexpr int kObstacleLayer = 0;

inline engine::Quaternion Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), engine::Vector3(0, 1, 0));
}

/// Catches the log lines, development lines included, while it lives.
class DevLog : public track_test::LogCatcher {
 public:
  DevLog() : previous_(engine::log::level()) { engine::log::set_level(engine::log::Level::Debug); }
  ~DevLog() { engine::log::set_level(previous_); }
  /// How many lines are exactly `line`.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
  }

 private:
  engine::log::Level previous_;
};

class RaceWorldTest : public ::testing::Test {
 protected:
  RaceWorldTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  /// Runs `frames` frames of one physics step each.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  }

  /// A static box collider centred at `center`, turned by `yaw` degrees.
  engine::GameObject& Box(const std::string& name, const std::string& tag, const engine::Vector3& center,
                          const engine::Vector3& size, float yaw = 0.0f, bool trigger = false) {
    engine::GameObject& o = world.create_object(name);
    o.tag = tag;
    o.set_layer(kObstacleLayer);
    o.transform.set_position(center);
    o.transform.set_rotation(Yaw(yaw));
    auto& box = o.add_component<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }

  /// Flat ground whose top is at y = 0.
  engine::GameObject& Ground(float size = 60.0f) { return Box("Ground", "Road", {0, -0.5f, 0}, {size, 1, size}); }

  /// "P<n>_Target" at `position` with its child "P<n>_Target_Part2" (the driver's steering target).
  engine::GameObject& TargetOf(int playerNumber, const engine::Vector3& position) {
    engine::GameObject& target = world.create_object("P" + std::to_string(playerNumber) + "_Target");
    target.transform.set_position(position);
    world.create_object("P" + std::to_string(playerNumber) + "_Target_Part2", &target);
    return target;
  }

  /// A car from the template; it starts in the next frame.
  CarController& Car(const engine::Vector3& position, float yaw = 0.0f, int playerNumber = 1) {
    engine::GameObject& o = world.instantiate(world.assets().load_template(kCarTemplate), position, Yaw(yaw));
    car_testing::StripRaceParts(o);
    auto& car = *o.get_component<CarController>();
    car.playerNumber = playerNumber;
    return car;
  }

  /// The car body's box in the car's frame: its centre and half size.
  static engine::Vector3 BodyCentre(const CarController& car) {
    const auto& box = *car.BodyCollider->get_component<engine::BoxCollider>();
    return car.BodyCollider->transform.local_position() + box.center;
  }
  static engine::Vector3 BodyHalfSize(const CarController& car) {
    return 0.5f * car.BodyCollider->get_component<engine::BoxCollider>()->size;
  }
  /// Sideways distance from the car's centre to its side pivots: just outside its colliders.
  static float PivotSide(const CarController& car) {
    float side = BodyHalfSize(car).x;
    for (const auto* part : {car.Capsule_Front.get(), car.Capsule_Rear.get()})
      if (const auto* capsule = part->get_component<engine::CapsuleCollider>())
        side = std::max(side, std::fabs(part->transform.local_position().x) + 0.5f * capsule->height);
    return side + 0.02f;
  }

  /// A computer car: a car with an enabled CarAI, the right-hand side pivots (at body height,
  /// 0.2 ahead and behind the centre) and a linear avoidance curve. Its obstacle rays see no
  /// layer until a test sets myLayerMask.
  CarAI& ComputerCar(const engine::Vector3& position, float yaw = 0.0f, int playerNumber = 2) {
    CarController& car = Car(position, yaw, playerNumber);
    engine::GameObject& o = car.game_object();
    auto& ai = o.add_component<CarAI>();
    ai.curveOvaidObstacle = AnimationCurve::Linear(0, 0, 1, 1);
    const float side = PivotSide(car), height = BodyCentre(car).y;
    engine::GameObject& front = world.create_object("Pivot_FrontRight", &o);
    front.transform.set_local_position({side, height, 0.2f});
    engine::GameObject& rear = world.create_object("Pivot_RearRight", &o);
    rear.transform.set_local_position({side, height, -0.2f});
    ai.obj_pivotCheckCarCollisionFrontRight = &front;
    ai.obj_pivotCheckCarCollisionRearRight = &rear;
    return ai;
  }

  static CarController& CarOf(CarAI& ai) { return *ai.game_object().get_component<CarController>(); }
  static engine::Rigidbody& BodyOf(CarController& car) { return *car.game_object().get_component<engine::Rigidbody>(); }
  /// Holds the car where it is: kinematic, so that only the test moves it.
  static void Pin(CarController& car) { BodyOf(car).set_kinematic(true); }
  /// Whether the car's visible body is switched on.
  static bool Visible(const CarController& car) { return car.Grp_BodyPlusBlobShadow->active_self(); }

  engine::World world;
};

}  // namespace race_testing

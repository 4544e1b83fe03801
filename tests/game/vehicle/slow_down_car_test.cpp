// The slow-down ray: a car driving forward into what the ray touches keeps nine
// tenths of its velocity per physics step.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/vehicle/slow_down_car.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::Vector3;

constexpr int kZoneLayer = 9;
// Three levels below the car, as the component expects.
constexpr const char* kRayOrigin = "Grp_Helpers/Grp_Front/Front_Ray_SlowCar";

class SlowDownCarTest : public CarWorldTest {
 protected:
  // The car flies level without forces of its own, so only the slow-down changes its velocity.
  CarController& FlyingCar() {
    CarController& car = SceneCar();
    car.b_UseSlidingSystem = true;
    car.rb->useGravity = false;
    car.transform().set_position({0.0f, 2.0f, -20.0f});
    car.rb->set_velocity({0.0f, 0.0f, 2.0f});
    return car;
  }
  /// A zone 2 units ahead of the car's nose, on `layer`.
  void AddZone(int layer) {
    auto& zone = world.create_object("SlowZone");
    zone.set_layer(layer);
    zone.transform.set_position({0.0f, 2.1f, -17.5f});
    zone.add_component<engine::BoxCollider>().size = {4, 1, 0.5f};
  }
  SlowDownCar& AddSlowDown(CarController& car, float rayDistance, int maskLayer) {
    engine::GameObject* origin = car.game_object().find_child(kRayOrigin);
    EXPECT_NE(origin, nullptr);
    auto& slow = origin->add_component<SlowDownCar>();
    slow.refObj = origin;
    slow.rayDistance = rayDistance;
    slow.myLayer.value = 1u << maskLayer;
    return slow;
  }
};

struct SlowCase {
  const char* name;
  bool movingForward;
  float rayDistance;
  int maskLayer;
  float expectedShare;  // of the velocity after 10 steps
};

TEST_F(SlowDownCarTest, OnlyACarDrivingForwardIntoTheZoneSlowsDown) {
  const std::vector<SlowCase> cases = {
      {"forward into the zone", true, 3.0f, kZoneLayer, std::pow(0.9f, 10.0f)},
      {"braking or reversing", false, 3.0f, kZoneLayer, 1.0f},
      {"zone not in the mask", true, 3.0f, kZoneLayer + 1, 1.0f},
      {"ray too short", true, 0.2f, kZoneLayer, 1.0f},
  };
  AddZone(kZoneLayer);
  for (const SlowCase& c : cases) {
    CarController& car = FlyingCar();
    SlowDownCar& slow = AddSlowDown(car, c.rayDistance, c.maskLayer);
    car.b_CarMoveForward = c.movingForward;
    Step(10);
    EXPECT_EQ(slow.carControl.get(), &car) << c.name;
    EXPECT_NEAR(car.rb->velocity().z, 2.0f * c.expectedShare, 2e-4f) << c.name;
    world.destroy(slow);
  }
}

TEST_F(SlowDownCarTest, ARayOriginThatIsNotThreeLevelsDownIsReported) {
  std::vector<std::string> lines;
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    if (level == engine::log::Level::Error) lines.emplace_back(line);
  });
  CarController& car = FlyingCar();
  engine::GameObject* origin = car.game_object().find_child("Grp_Helpers/Grp_Front");
  ASSERT_NE(origin, nullptr);
  auto& slow = origin->add_component<SlowDownCar>();
  slow.refObj = origin;
  Step();
  engine::log::set_sink({});
  EXPECT_FALSE(slow.carControl);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Grp_Front"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("carControl"), std::string::npos) << lines[0];
}

}  // namespace

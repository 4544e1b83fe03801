// A car that meets a wall: it scrapes along it losing speed instead of bouncing
// off or digging its nose in, and a car held against a wall is eased off it by
// itself. The test ground's wall stands across the road at z = 29.5 (its face
// toward the road at z = 29.25) and reaches from x = -15 to 15.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/vehicle/car_wall_scrape.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::KeyCode;
using engine::Vector3;

constexpr float kWallFace = 29.25f;

/// A yaw of `degrees` about the world's up: 0 faces +z (straight at the wall), 90 faces +x (along it).
engine::Quaternion Yaw(float degrees) { return glm::angleAxis(degrees * engine::kDeg2Rad, Vector3(0, 1, 0)); }

/// Degrees between the car's heading and the wall's line (0: parallel, 90: nose straight in).
float AngleToWallLine(const CarController& car) {
  const Vector3 f = car.transform().forward();
  return std::atan2(std::fabs(f.z), std::fabs(f.x)) * engine::kRad2Deg;
}

class CarWallScrapeTest : public CarWorldTest {
 protected:
  /// The test ground's car at (x, z) with yaw `degrees`, settled on its springs.
  CarController& PlaceCar(float x, float z, float degrees) {
    CarController& car = SceneCar();
    car.rb->move_position({x, car_testing::kSpawnHeight, z});
    car.rb->move_rotation(Yaw(degrees));
    car.rb->set_velocity(Vector3(0.0f));
    Step(30);
    return car;
  }
  CarWallScrape& Scrape(CarController& car) {
    auto* scrape = car.game_object().get_component<CarWallScrape>();
    EXPECT_NE(scrape, nullptr) << "the game's car carries no CarWallScrape";
    return *scrape;
  }
};

class CarWallScrapeHitTest : public CarWallScrapeTest, public ::testing::WithParamInterface<float> {};

TEST_P(CarWallScrapeHitTest, ACarThatHitsAWallAtAnAngleSlidesAlongItLosingSpeed) {
  // Angle between the car's heading and the wall's line; the driver keeps the throttle down.
  const float degrees = GetParam();
  CarController& car = PlaceCar(-8.0f, 27.0f, 90.0f - degrees);
  CarWallScrape& scrape = Scrape(car);
  ASSERT_NE(&scrape, nullptr);
  Hold(KeyCode::UpArrow);
  car.rb->set_velocity(car.transform().forward() * 4.0f);

  // touchingWall reads the step before: the speed before the hit is the one of two steps back.
  float speedBefore = 0.0f, lastSpeed = Speed(car);
  int steps = 0;
  while (!scrape.touchingWall && steps < 150) {
    speedBefore = lastSpeed;
    lastSpeed = Speed(car);
    Step();
    ++steps;
  }
  ASSERT_TRUE(scrape.touchingWall) << "the car never reached the wall";
  const float xAtHit = car.transform().position().x;

  float slowest = speedBefore, fastestAway = 0.0f, farthest = 0.0f;
  for (int i = 0; i < 50; ++i) {  // one second
    Step();
    slowest = std::min(slowest, Speed(car));
    fastestAway = std::max(fastestAway, -car.rb->velocity().z);
    farthest = std::max(farthest, kWallFace - car.transform().position().z);
  }
  EXPECT_GT(car.transform().position().x - xAtHit, 1.0f) << "the car does not slide along the wall";
  EXPECT_LT(slowest, speedBefore - 0.5f) << "meeting the wall costs the car no speed";
  EXPECT_GT(Speed(car), 0.8f) << "the car sticks to the wall";
  EXPECT_LT(fastestAway, scrape.maxBounceSpeed + 0.25f) << "the car bounces off the wall";
  EXPECT_LT(farthest, 1.0f) << "the car is thrown back across the road";
  EXPECT_LT(AngleToWallLine(car), 12.0f) << "the car keeps its nose in the wall";
}

INSTANTIATE_TEST_SUITE_P(Angles, CarWallScrapeHitTest, ::testing::Values(25.0f, 45.0f),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "Degrees"; });

TEST_F(CarWallScrapeTest, ACarHeldAgainstAWallIsEasedOffWithoutARespawn) {
  // Nose first into the wall at 70 degrees to its line, throttle down all along: the car stops against it.
  CarController& car = PlaceCar(-8.0f, 27.0f, 20.0f);
  CarWallScrape& scrape = Scrape(car);
  ASSERT_NE(&scrape, nullptr);
  Hold(KeyCode::UpArrow);
  car.rb->set_velocity(car.transform().forward() * 4.0f);
  Step(60);
  ASSERT_TRUE(scrape.touchingWall) << "the car does not stand against the wall";
  ASSERT_LT(Speed(car), scrape.stuckSpeed) << "the car is not held against the wall";
  EXPECT_EQ(scrape.easeOffs, 0) << "eased off before it was held for a moment";

  const float xHeld = car.transform().position().x;
  Step(200);  // four seconds
  EXPECT_GE(scrape.easeOffs, 1) << "the car was never eased off the wall";
  EXPECT_GT(std::fabs(car.transform().position().x - xHeld), 1.0f) << "the car still stands where it hit";
  EXPECT_LT(AngleToWallLine(car), 45.0f) << "the car still points into the wall";
  EXPECT_FALSE(car.b_CarIsRespawning);
}

TEST_F(CarWallScrapeTest, BadValuesLeaveTheWallToThePhysicsAndSayWhy) {
  std::vector<std::string> errors;
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    if (level == engine::log::Level::Error) errors.emplace_back(line);
  });
  world.create_object("Lone_Scrape").add_component<CarWallScrape>();
  CarController& car = SceneCar();
  world.destroy(*car.game_object().get_component<CarWallScrape>());
  car.game_object().add_component<CarWallScrape>().friction = -1.0f;
  Step();
  engine::log::set_sink({});
  const auto said = [&](const std::string& text) {
    for (const std::string& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("CarWallScrape on 'Lone_Scrape': the object carries no CarController")) << errors.size();
  EXPECT_TRUE(said("CarWallScrape on '" + car.game_object().name + "': field 'friction' is -1")) << errors.size();
}

}  // namespace

// How the game's cars feel on the test ground: each builds up to its top speed
// over seconds rather than in a blink, brakes far harder than it accelerates,
// and on grass (with the game's surface table) tops out well below the road,
// so that cutting a corner over the verge costs time.

#include <algorithm>
#include <string>

#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "game/vehicle/grip_datas.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::KeyCode;
using engine::Vector3;

const char* const kCars[] = {"templates/cars/car_01.json", "templates/cars/car_02.json", "templates/cars/car_03.json",
                             "templates/cars/car_04.json"};

class CarHandlingTest : public CarWorldTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /// A car of the template under test, standing still on the road at x (the spawned test car is moved away).
  CarController& CarAt(float x) {
    world.destroy(SceneCar().game_object());
    engine::GameObject& o =
        world.instantiate(world.assets().load_template(GetParam()), Vector3(x, car_testing::kSpawnHeight, -25.0f),
                          engine::Quaternion{1, 0, 0, 0});
    car_testing::StripRaceParts(o);
    CarController& car = *o.get_component<CarController>();
    Step(30);  // starts and settles on its springs
    return car;
  }

  /// Seconds of full throttle until the car first runs at its top speed; -1 when it never does.
  float SecondsToTopSpeed(CarController& car, float limit) {
    Hold(KeyCode::UpArrow);
    const float top = car.EffectiveMaxSpeed();
    for (int step = 1; step * 0.02f <= limit; ++step) {
      Step();
      if (Speed(car) >= top * 0.999f) return step * 0.02f;
    }
    return -1.0f;
  }
};

TEST_P(CarHandlingTest, BuildsUpToTopSpeedOverSecondsAndBrakesHarder) {
  CarController& car = CarAt(0.0f);
  // A quarter of the way after one second, and the top speed after four to six.
  Hold(KeyCode::UpArrow);
  Step(50);
  const float afterOne = Speed(car);
  EXPECT_GT(afterOne, 0.2f * car.EffectiveMaxSpeed());
  EXPECT_LT(afterOne, 0.45f * car.EffectiveMaxSpeed());
  const float seconds = 1.0f + SecondsToTopSpeed(car, 7.0f);
  EXPECT_GE(seconds, 3.8f);
  EXPECT_LE(seconds, 6.5f);

  // From top speed the brake stops the car in well under the time it took to get there.
  Hold(KeyCode::UpArrow, false);
  Hold(KeyCode::DownArrow);
  int steps = 0;
  while (car._localVelovity() > 0.1f && steps < 500) {
    Step();
    ++steps;
  }
  EXPECT_LT(steps * 0.02f, 0.5f * seconds);
}

TEST_P(CarHandlingTest, OnGrassTheTopSpeedIsFarBelowTheRoads) {
  engine::AssetCache assets(testing_support::content_dir());
  auto& table = static_cast<grip_Datas&>(assets.load_asset("assets/surfaces.json", grip_Datas::kTypeName));
  CarController& car = CarAt(15.0f);  // on the grass strip
  car.gripSurface.asset = &table;
  Hold(KeyCode::UpArrow);
  Step(500);  // 10 s: as fast as it goes there
  const float onGrass = Speed(car);
  EXPECT_LE(onGrass, 0.85f * car.EffectiveMaxSpeed());
  EXPECT_GT(onGrass, 0.5f * car.EffectiveMaxSpeed()) << "grass slows the car, it does not stop it";
}

// A corner cut over the verge is a shorter line with a stretch of grass on it. Two lanes far from the
// test ground: one all road, one with 20 units of grass where the cut would run (about the chord of a
// tight corner across a 2.5-unit verge). Even granted a saving of 4 units, more than a whole verge's
// width cut off a right-angle corner (π/2 × 2.5), the lane over grass arrives later: the grass costs
// top speed, and the car builds it up again only slowly once back on the road.
TEST_P(CarHandlingTest, CuttingACornerOverGrassLosesMoreTimeThanItsShorterLineSaves) {
  engine::AssetCache assets(testing_support::content_dir());
  auto& table = static_cast<grip_Datas&>(assets.load_asset("assets/surfaces.json", grip_Datas::kTypeName));
  auto box = [&](const char* tag, float x, float z0, float z1) {
    engine::GameObject& o = world.create_object(std::string("Lane_") + tag);
    o.tag = tag;
    o.transform.set_position({x, -0.5f, 0.5f * (z0 + z1)});
    o.add_component<engine::BoxCollider>().size = {30.0f, 1.0f, z1 - z0};  // room to drift off straight
  };
  constexpr float kRoadLane = 100.0f, kCutLane = 140.0f, kGrassFrom = 30.0f, kGrassTo = 50.0f;
  constexpr float kFinish = 70.0f,
                  kSaving = 4.0f;  // the cut lane's finish line stands kSaving nearer
  box("Road", kRoadLane, -10.0f, 100.0f);
  box("Road", kCutLane, -10.0f, kGrassFrom);
  box("Grass", kCutLane, kGrassFrom, kGrassTo);
  box("Road", kCutLane, kGrassTo, 100.0f);

  world.destroy(SceneCar().game_object());
  auto carOn = [&](float x) -> CarController& {
    engine::GameObject& o =
        world.instantiate(world.assets().load_template(GetParam()), Vector3(x, car_testing::kSpawnHeight, 0.0f),
                          engine::Quaternion{1, 0, 0, 0});
    car_testing::StripRaceParts(o);
    CarController& car = *o.get_component<CarController>();
    car.gripSurface.asset = &table;
    return car;
  };
  CarController& road = carOn(kRoadLane);
  CarController& cut = carOn(kCutLane);
  Step(30);  // both start and settle on their springs

  Hold(KeyCode::UpArrow);
  int roadSteps = -1, cutSteps = -1;
  for (int step = 1; step <= 1500 && (roadSteps < 0 || cutSteps < 0); ++step) {
    Step();
    if (roadSteps < 0 && road.transform().position().z >= kFinish) roadSteps = step;
    if (cutSteps < 0 && cut.transform().position().z >= kFinish - kSaving) cutSteps = step;
  }
  ASSERT_GT(roadSteps, 0) << "the car on the road never reached its finish";
  ASSERT_GT(cutSteps, 0) << "the car over the grass never reached its finish";
  EXPECT_GT(cutSteps, roadSteps) << "over the grass " << cutSteps * 0.02f << " s, on the road " << roadSteps * 0.02f
                                 << " s: the cut pays";
  EXPECT_NEAR(cut.transform().position().x, kCutLane, 10.0f) << "the test needs the car to keep to its lane";
}

TEST_F(CarWorldTest, AHumanCarPressedAgainstAWallIsPushedBackOffIt) {
  // The test ground's wall stands across the road at z = 29.5.
  CarController& car = SceneCar();
  car.transform().set_position({0, car_testing::kSpawnHeight, 28.4f});
  Step(30);
  Hold(KeyCode::UpArrow);
  float mostBackward = 0.0f;
  int firstBack = -1;
  for (int i = 0; i < 250; ++i) {  // 5 s, the throttle held all along
    Step();
    mostBackward = std::min(mostBackward, car._localVelovity());
    if (firstBack < 0 && car._localVelovity() < -0.5f) firstBack = i;
  }
  EXPECT_LT(mostBackward, -0.5f) << "never pushed off the wall";
  EXPECT_GT(firstBack, 40) << "not before it has been pressed against the wall for a moment";
}

INSTANTIATE_TEST_SUITE_P(Cars, CarHandlingTest, ::testing::ValuesIn(kCars), [](const auto& info) {
  std::string name = info.param;
  return name.substr(name.rfind('/') + 1, 6);
});

}  // namespace

// The car's physics step on the test ground: top speed, steering lock, a car
// standing on a slope, a wheel on a wall, the speed readout and the stuck watch.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::KeyCode;
using engine::Vector3;

/// Records the car's speed in every physics step, after the car's own step and
/// before the physics world integrates it (created after the car, it runs after it).
class SpeedProbe : public engine::Component {
  VEXO_COMPONENT(SpeedProbe)
 public:
  CarController* car = nullptr;
  std::vector<float> speeds;
  void on_fixed_update() override { speeds.push_back(glm::length(car->rb->velocity())); }
};

SpeedProbe& AttachProbe(engine::World& world, CarController& car) {
  auto& probe = world.create_object("SpeedProbe").add_component<SpeedProbe>();
  probe.car = &car;
  return probe;
}

struct TopSpeedCase {
  const char* name;
  float randomSpeedOffset, offsetSpeedDifficultyManager, offsetSpeedForMobile;
  float expectedTopSpeed;
};

class CarTopSpeedTest : public CarWorldTest, public ::testing::WithParamInterface<TopSpeedCase> {};

TEST_P(CarTopSpeedTest, FullThrottleFromRestRisesToTheEffectiveTopSpeedAndNeverPassesIt) {
  const TopSpeedCase& c = GetParam();
  CarController& car = SceneCar();
  Step(25);  // settle on the springs
  car.randomSpeedOffset = c.randomSpeedOffset;
  car.offsetSpeedDifficultyManager = c.offsetSpeedDifficultyManager;
  car.offsetSpeedForMobile = c.offsetSpeedForMobile;
  ASSERT_FLOAT_EQ(car.EffectiveMaxSpeed(), c.expectedTopSpeed);
  ASSERT_LT(Speed(car), 0.05f);

  SpeedProbe& probe = AttachProbe(world, car);
  Hold(KeyCode::UpArrow);
  Step(500);

  const float top = c.expectedTopSpeed;
  ASSERT_EQ(probe.speeds.size(), 500u);
  const float highest = *std::max_element(probe.speeds.begin(), probe.speeds.end());
  EXPECT_LE(highest, top * (1.0f + 1e-6f));
  // It builds up over seconds, gets there within nine and stays there while the throttle is held.
  EXPECT_LT(probe.speeds[100], 0.9f * top);
  for (size_t i = 450; i < probe.speeds.size(); ++i) EXPECT_NEAR(probe.speeds[i], top, top * 1e-5f) << "step " << i;
  // It rises rather than jumps: after a tenth of a second it is still well below the top.
  EXPECT_LT(probe.speeds[4], 0.5f * top);
}

INSTANTIATE_TEST_SUITE_P(Offsets, CarTopSpeedTest,
                         ::testing::Values(TopSpeedCase{"Base", 0.0f, 0.0f, 0.0f, 4.5f},
                                           TopSpeedCase{"AllOffsets", 0.5f, -0.25f, 0.25f, 5.0f},
                                           TopSpeedCase{"SlowerThanBase", -1.0f, -0.5f, 0.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LockCase {
  const char* name;
  KeyCode key;
  float fullSteer;
  float lockAngle;
  int stepsToLock;  // steps in which the lock angle moves, once steering is full
};

class CarSteeringLockTest : public CarWorldTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(CarSteeringLockTest, FullLockFollowsFullSteeringAndOnlyThenTheSidewaysGripDrops) {
  const LockCase& c = GetParam();
  CarController& car = SceneCar();
  Hold(KeyCode::UpArrow);  // driving: a slow car's grip rule stays out of the way
  Step(25);
  ASSERT_EQ(car.CoeffZ, car.refCoeffZ_Max);

  Hold(c.key);
  int fullSteerStep = -1;
  int lockStep = -1;
  for (int step = 0; step < 100 && lockStep < 0; ++step) {
    Step();
    ASSERT_EQ(car.NumberOfWheelThatTouchGround, 4) << "step " << step;
    if (fullSteerStep < 0 && car.btn_Rotation == c.fullSteer) fullSteerStep = step;
    if (car.tmpAngle[0] == c.lockAngle) lockStep = step;
    else EXPECT_EQ(car.CoeffZ, car.refCoeffZ_Max) << "grip dropped before full lock, step " << step;
  }
  ASSERT_GE(fullSteerStep, 0);
  ASSERT_GE(lockStep, 0);
  EXPECT_EQ(lockStep - fullSteerStep + 1, c.stepsToLock);
  EXPECT_LT(car.CoeffZ, car.refCoeffZ_Max);
  Step(5);
  EXPECT_EQ(car.CoeffZ, car.refCoeffZ_Min);
  EXPECT_EQ(car.tmpAngle[1], c.lockAngle);  // the front wheels show the lock too
}

INSTANTIATE_TEST_SUITE_P(Sides, CarSteeringLockTest,
                         ::testing::Values(LockCase{"Right", KeyCode::RightArrow, 1.0f, 20.0f, 10},    // 0.2 s
                                           LockCase{"Left", KeyCode::LeftArrow, -1.0f, -20.0f, 15}),  // 20 / 70 s
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarWorldTest, ACarStandingOnTheSlopeWithoutInputStaysPut) {
  // Facing uphill on the middle of the ramp's top face.
  engine::GameObject* slope = world.find("Slope_15");
  ASSERT_NE(slope, nullptr);
  const float halfHeight = slope->get_component<engine::BoxCollider>()->size.y * 0.5f;
  const Vector3 top = slope->transform.position() + slope->transform.up() * halfHeight;
  CarController& car = SpawnCar(top + slope->transform.up() * car_testing::kSpawnHeight, slope->transform.rotation());

  Step(150);  // lands, turns its springs upright and comes to rest
  EXPECT_EQ(car.NumberOfWheelThatTouchGround, 4);
  EXPECT_EQ(car.Slide_01, 0.0f);  // the springs push straight up
  EXPECT_EQ(car.Slide_02, 1.0f);
  const Vector3 settled = car.transform().position();
  Step(150);
  EXPECT_LT(glm::length(car.transform().position() - settled), 0.01f);
  EXPECT_LT(Speed(car), 0.01f);
}

TEST_F(CarWorldTest, AWheelRayOnAWallStopsTheDriveAndTheRemainingWheels) {
  // Two cars at full throttle: one with its rear wheels on the kerb (tagged "Wall"), one on the road.
  engine::GameObject* kerb = world.find("Wall_Kerb");
  ASSERT_NE(kerb, nullptr);
  ASSERT_EQ(kerb->tag, "Wall");
  const Vector3 k = kerb->transform.position();
  const float kerbHalfLength = kerb->get_component<engine::BoxCollider>()->size.z * 0.5f;
  // Rear rays 0.15 behind the car's origin land on the kerb, front rays 0.15 ahead on the road.
  const Vector3 onKerb(k.x, car_testing::kSpawnHeight, k.z + kerbHalfLength + 0.05f);
  CarController& blocked = SpawnCar(onKerb);
  CarController& free = SpawnCar(onKerb + Vector3(4.0f, 0.0f, 0.0f));
  Step(25);

  Hold(KeyCode::UpArrow);
  for (int step = 0; step < 50; ++step) {
    Step();
    ASSERT_TRUE(blocked.StopAcceleration) << "step " << step;
    ASSERT_EQ(blocked.NumberOfWheelThatTouchGround, 2) << "wheels after the wall wheel are not evaluated";
    ASSERT_EQ(blocked.ReachMaxRotationAcc, 0.0f);
    ASSERT_FALSE(free.StopAcceleration);
  }
  EXPECT_GT(blocked.Input_Acceleration, 0.9f);  // the throttle itself is pressed
  // Without its last wheel the blocked car leans and may drift sideways, but it is not driven forward.
  EXPECT_LT(std::fabs(blocked._localVelovity()), 0.1f);
  EXPECT_GT(free._localVelovity(), 0.8f);
}

TEST_F(CarWorldTest, HeldAtTheStartTheEngineRevsButTheCarNeitherDrivesNorTurns) {
  CarController& car = SceneCar();
  car.b_CountdownActivate = true;
  Step(25);
  const float yaw = car.transform().euler_angles().y;
  Hold(KeyCode::UpArrow);
  Hold(KeyCode::RightArrow);
  Step(100);
  EXPECT_EQ(car.Input_Acceleration, 1.0f);
  EXPECT_EQ(car.ReachMaxRotationAcc, 1.0f);  // the throttle builds up all the same
  EXPECT_LT(Speed(car), 0.05f);
  EXPECT_NEAR(car.transform().euler_angles().y, yaw, 0.1f);
  // Revving on the grid: full throttle reads as top speed.
  EXPECT_FLOAT_EQ(car.audio_->pitch, 0.5f + car.MaxAudioPitch);

  car.b_CountdownActivate = false;  // released
  Step(100);
  EXPECT_GT(Speed(car), 1.5f);
}

TEST_F(CarWorldTest, ReversingDrivesBackwardAtAQuarterForceAndInvertsTheSteering) {
  CarController& car = SceneCar();
  Hold(KeyCode::DownArrow);
  Step(100);
  EXPECT_LT(car._localVelovity(), -0.5f);
  EXPECT_NEAR(car.tmpmulti, 0.25f, 1e-3f);  // settles toward a quarter
  EXPECT_EQ(car.DirBackward_, -1.0f);
  EXPECT_FALSE(car.b_CarMoveForward);

  // Right while reversing turns the nose left, as a real car's would.
  const float before = car.transform().euler_angles().y;
  Hold(KeyCode::RightArrow);
  Step(20);
  float turned = car.transform().euler_angles().y - before;
  if (turned > 180.0f) turned -= 360.0f;
  EXPECT_LT(turned, -5.0f);
}

TEST_F(CarWorldTest, SpeedReadoutRoundsHalvesToEvenAndDropsBelowOne) {
  CarController& car = SceneCar();
  struct Case {
    float speed;
    float kmh;
  };
  const Case cases[] = {
      {0.0f, 0.0f},   {0.01f, 0.0f},  // 0.44
      {0.02f, 1.0f},                  // 0.88
      {0.1f, 4.0f},                   // 4.4
      {0.0340909101f, 2.0f},          // exactly 1.5
      {0.0568181835f, 2.0f},          // exactly 2.5
      {0.306818187f, 14.0f},          // exactly 13.5
      {3.0f, 132.0f},  {5.0f, 220.0f},
  };
  for (const Case& c : cases) {
    car.rb->set_velocity(Vector3(0.0f, 0.0f, c.speed));
    EXPECT_EQ(car.Vexo_KMH(), c.kmh) << "speed " << c.speed;
  }
  car.rb->set_velocity(Vector3(3.0f, 0.0f, -4.0f));  // any direction
  EXPECT_EQ(car.Vexo_KMH(), 220.0f);
}

TEST_F(CarWorldTest, LocalVelocityIsTheForwardComponentInTheCarsFrame) {
  CarController& car = SceneCar();
  car.transform().set_rotation(engine::Transform::quaternion_from_euler(Vector3(0.0f, 90.0f, 0.0f)));  // nose to +x
  car.rb->set_velocity(Vector3(2.0f, 0.0f, 1.0f));
  EXPECT_NEAR(car._localVelovity(), 2.0f, 1e-5f);
}

struct StuckCase {
  const char* name;
  bool computerDriven;
  bool heldAtStart;
  bool expectRespawn;
};

class CarStuckWatchTest : public CarWorldTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(CarStuckWatchTest, AStoppedCarRespawnsAfterThreeSecondsOnlyWhenItCountsAsStuck) {
  const StuckCase& c = GetParam();
  CarController& car = SceneCar();
  Step(50);  // standing still on its wheels
  ASSERT_LT(Speed(car), 0.1f);
  car.b_AutoAcceleration = c.computerDriven;
  car.b_CountdownActivate = c.heldAtStart;

  int respawnStep = -1;
  for (int step = 1; step <= 200 && respawnStep < 0; ++step) {
    Step();
    if (car.b_CarIsRespawning) respawnStep = step;
  }
  if (c.expectRespawn) {
    // 3 s of 0.02 s steps; the timer lands on 3 exactly in the step that calls the respawn.
    EXPECT_GE(respawnStep, 150);
    EXPECT_LE(respawnStep, 151);
    EXPECT_EQ(car.timerBeforeRespawn, 3.0f);
  } else {
    EXPECT_EQ(respawnStep, -1);
    EXPECT_EQ(car.timerBeforeRespawn, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cars, CarStuckWatchTest,
    ::testing::Values(StuckCase{"ComputerCarStopped", true, false, true},
                      StuckCase{"HumanCarOnItsWheels", false, false, false},
                      StuckCase{"ComputerCarHeldAtTheStart", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarWorldTest, AHumanCarOnItsRoofRespawnsByTheStuckWatch) {
  CarController& car = SpawnCar(Vector3(5.0f, 0.5f, 0.0f), engine::Transform::quaternion_from_euler(Vector3(0, 0, 180)));
  Step(60);  // falls onto its roof and stops
  ASSERT_EQ(car.NumberOfWheelThatTouchGround, 0);
  Step(200);
  EXPECT_TRUE(car.b_CarIsRespawning);
}

}  // namespace

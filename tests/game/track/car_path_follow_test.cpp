// A car's progress along the racing line: partners found on start, the target
// kept ahead, progress that closes half the gap per frame and never goes back,
// and laps counted when progress passes the loop length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "game/progress/lap_counter.h"
#include "game/track/car_path_follow.h"
#include "game/track/waypoint_circuit.h"
#include "game/vehicle/car_controller.h"
#include "track_test_support.h"

namespace {

using engine::Vector3;
constexpr double kFrame = 1.0 / 60.0;

/// A 40 × 20 rectangle with a waypoint every 5 units (loop length 120). Between
/// x = 5 and x = 35 the first side is straight and evenly spaced, so there the
/// line is exactly the x axis and chord distance is the x coordinate.
std::vector<Vector3> Rectangle() {
  std::vector<Vector3> p;
  for (int x = 0; x < 40; x += 5) p.push_back({float(x), 0, 0});
  for (int z = 0; z < 20; z += 5) p.push_back({40, 0, float(z)});
  for (int x = 40; x > 0; x -= 5) p.push_back({float(x), 0, 20});
  for (int z = 20; z > 0; z -= 5) p.push_back({0, 0, float(z)});
  return p;
}

/// A car with a path follower and an authored target on a circuit named "Track_Path".
class CarPathFollowTest : public ::testing::Test {
 protected:
  void Build(const std::vector<Vector3>& waypoints) {
    circuit_ = &track_test::MakeCircuit(world_, waypoints);
    target_ = &world_.create_object("Marker");
    car_ = &world_.create_object("Car");
    follow_ = &car_->add_component<CarPathFollow>();
    follow_->target = target_;
  }
  void Frame(int n = 1) { world_.run_frames(n, kFrame); }

  track_test::LogCatcher log_;  // the car has no CarController: its warning goes here
  engine::World world_;
  WaypointCircuit* circuit_ = nullptr;
  engine::GameObject* target_ = nullptr;
  engine::GameObject* car_ = nullptr;
  CarPathFollow* follow_ = nullptr;
};

TEST_F(CarPathFollowTest, StartFindsTargetCircuitAndLapCounterByName) {
  circuit_ = &track_test::MakeCircuit(world_, Rectangle());
  engine::GameObject& p1 = world_.create_object("P1_Target");
  engine::GameObject& p3 = world_.create_object("P3_Target");
  engine::GameObject& counterObject = world_.create_object("StartLine_lapCounter");
  auto& counter = counterObject.add_component<LapCounter>();
  car_ = &world_.create_object("Car");
  auto& controller = car_->add_component<CarController>();
  follow_ = &car_->add_component<CarPathFollow>();
  controller.playerNumber = 3;
  Frame();

  EXPECT_EQ(follow_->target.get(), &p3);
  EXPECT_EQ(follow_->Track.get(), circuit_);
  EXPECT_TRUE(follow_->pathExist);
  EXPECT_EQ(follow_->sLapCounter.get(), &counter);
  EXPECT_EQ(follow_->carPathFollow.get(), follow_);

  // The multiplayer entry point looks the target up again for the current number.
  controller.playerNumber = 1;
  follow_->MultiplayerUpdateCarFollowtarget();
  EXPECT_EQ(follow_->target.get(), &p1);
  controller.playerNumber = 4;  // no "P4_Target": the target stays
  follow_->MultiplayerUpdateCarFollowtarget();
  EXPECT_EQ(follow_->target.get(), &p1);
}

TEST_F(CarPathFollowTest, StartKeepsAuthoredPartnersWhenTheSceneLacksThem) {
  WaypointCircuit& own = track_test::MakeCircuit(world_, Rectangle(), "Other_Path");
  target_ = &world_.create_object("Marker");
  car_ = &world_.create_object("Car");
  follow_ = &car_->add_component<CarPathFollow>();
  follow_->target = target_;
  follow_->Track = &own;
  Frame();

  EXPECT_EQ(follow_->target.get(), target_);
  EXPECT_EQ(follow_->Track.get(), &own);
  EXPECT_TRUE(follow_->pathExist);
  EXPECT_FALSE(follow_->sLapCounter);
  EXPECT_TRUE(log_.Has({"Car", "CarController"}));
}

TEST_F(CarPathFollowTest, WithoutCircuitWaypointsOrTargetProgressNeverAdvances) {
  struct Case {
    const char* name;
    bool waypoints;
    bool target;
    const char* reported_field;
  };
  for (const Case& k : {Case{"empty circuit", false, true, "'Track'"}, Case{"no target", true, false, "'target'"}}) {
    engine::World world;
    track_test::LogCatcher log;
    WaypointCircuit& c = track_test::MakeCircuit(world, k.waypoints ? Rectangle() : std::vector<Vector3>{});
    engine::GameObject& car = world.create_object("Car");
    auto& follow = car.add_component<CarPathFollow>();
    if (k.target) follow.target = &world.create_object("Marker");
    car.transform.set_position(Vector3(20, 0, 0));  // far ahead of the start
    world.run_frames(30, kFrame);

    EXPECT_EQ(follow.pathExist, k.waypoints) << k.name;
    EXPECT_EQ(follow.Track.get(), &c) << k.name;
    EXPECT_EQ(follow.progressDistance, 0.0f) << k.name;
    EXPECT_EQ(follow.iLapCounter, 1) << k.name;
    EXPECT_TRUE(log.Has({"CarPathFollow", k.reported_field, "will not advance"})) << k.name;
  }
}

TEST_F(CarPathFollowTest, CarStandingBehindTheProgressPointLeavesItUnchanged) {
  Build(Rectangle());
  follow_->progressDistance = 20.0f;
  car_->transform.set_position(Vector3(17, 0, 0));
  Frame(10);
  EXPECT_EQ(follow_->progressDistance, 20.0f);
  EXPECT_EQ(follow_->iLapCounter, 1);
}

TEST_F(CarPathFollowTest, ProgressClosesHalfTheGapEachFrame) {
  Build(Rectangle());
  follow_->progressDistance = 10.0f;
  car_->transform.set_position(Vector3(12, 0, 0));  // 2 units ahead, straight along the line
  for (float expected : {11.0f, 11.5f, 11.75f, 11.875f}) {
    Frame();
    EXPECT_NEAR(follow_->progressDistance, expected, 1e-4f);
  }
  EXPECT_NEAR(follow_->progressPoint.position.x, 11.75f, 1e-4f);  // refreshed before the step forward
  EXPECT_NEAR(glm::dot(follow_->progressPoint.direction, Vector3(1, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(CarPathFollowTest, TargetSitsAheadAlongTheLineAndWrapsAcrossTheStart) {
  Build(Rectangle());
  for (float progress : {10.0f, 57.3f, 120.0f - 0.5f}) {
    follow_->progressDistance = progress;
    car_->transform.set_position(circuit_->GetRoutePosition(progress));  // level with the progress point
    Frame();
    ASSERT_EQ(follow_->progressDistance, progress);
    EXPECT_EQ(target_->transform.position(), circuit_->GetRoutePosition(progress + 1.45f)) << progress;
    const Vector3 along = circuit_->GetRoutePoint(progress).direction;
    EXPECT_NEAR(glm::dot(target_->transform.forward(), along), 1.0f, 1e-5f) << progress;
    EXPECT_NEAR(glm::dot(target_->transform.up(), Vector3(0, 1, 0)), 1.0f, 1e-5f) << progress;
  }
  // Near the end of the lap the target is already past the first waypoint.
  const Vector3 wrapped = circuit_->GetRoutePosition(0.95f);
  EXPECT_NEAR(glm::distance(target_->transform.position(), wrapped), 0.0f, 1e-4f);
  EXPECT_LT(glm::distance(target_->transform.position(), circuit_->points[0]), 1.0f);
}

TEST_F(CarPathFollowTest, LapCountsOnlyWhenProgressPassesTheLength) {
  struct Case {
    float progress;
    int lap;
    float after;
  };
  const Case cases[] = {
      {100.0f, 1, 100.0f},  // reaching the length is not yet a lap
      {100.4f, 2, std::fmod(100.4f, 100.0f)},
      {250.0f, 2, 50.0f},  // one lap per frame at most
  };
  for (const Case& k : cases) {
    engine::World world;
    track_test::LogCatcher log;
    WaypointCircuit& c = track_test::MakeCircuit(world, {{0, 0, 0}, {25, 0, 0}, {25, 0, 25}, {0, 0, 25}});
    engine::GameObject& car = world.create_object("Car");
    auto& follow = car.add_component<CarPathFollow>();
    follow.target = &world.create_object("Marker");
    follow.progressDistance = k.progress;
    car.transform.set_position(c.GetRoutePosition(k.progress));  // no advance this frame
    world.run_frames(1, kFrame);
    ASSERT_EQ(c.Length, 100.0f);
    EXPECT_EQ(follow.iLapCounter, k.lap) << k.progress;
    EXPECT_FLOAT_EQ(follow.progressDistance, k.after) << k.progress;
  }
}

TEST_F(CarPathFollowTest, CountsLapsOverADriveAroundTheCircuitAndKeepsProgressWhenReversing) {
  Build(Rectangle());
  const float length = 120.0f;
  const float step = 0.4f;  // chord distance the car covers per frame
  float driven = 0.0f;
  float previous = 0.0f;
  int wraps = 0;
  while (driven < 2.5f * length) {
    driven += step;
    car_->transform.set_position(circuit_->GetRoutePosition(driven));
    Frame();
    if (follow_->progressDistance < previous) ++wraps;  // only at the start of a lap
    previous = follow_->progressDistance;
    // Lap count and progress together stay close behind the car.
    const float covered = (follow_->iLapCounter - 1) * length + follow_->progressDistance;
    ASSERT_LT(covered, driven + 0.5f) << driven;
    ASSERT_GT(covered, driven - 3.0f) << driven;
  }
  EXPECT_EQ(follow_->iLapCounter, 3);
  EXPECT_EQ(wraps, 2);

  // Driving backwards does not take progress away.
  for (int f = 0; f < 60; ++f) {
    driven -= step;
    car_->transform.set_position(circuit_->GetRoutePosition(driven));
    Frame();
    ASSERT_GE(follow_->progressDistance, previous) << f;
    previous = follow_->progressDistance;
  }
  EXPECT_GT(follow_->progressDistance, driven - 2.0f * length + 20.0f);  // far ahead of the car now
  EXPECT_EQ(follow_->iLapCounter, 3);
}

}  // namespace

// The computer driver: difficulty handicaps, the obstacle scan and steering
// rules, throttle holds, stuck detection with its reverse/respawn chain, the
// side-by-side sequence, the reaction to hits by human cars, trigger zones,
// and a computer car lapping a small circuit.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/difficulty_manager.h"
#include "game/track/car_ai.h"
#include "game/track/car_path_follow.h"
#include "game/track/triggers_ai.h"
#include "game/vehicle/check_other_car_collision.h"
#include "tests/game/track/race_test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Vector3;
using race_testing::RaceWorldTest;
using race_testing::DevLog;
using track_test::LogCatcher;

// ---------------------------------------------------------------- difficulty and handicaps

/// A table whose every value names its place: entry d, element k of list number L holds
/// 1000·d + 100·L + k (rates: 10·d + k, so they stay percents).
DifficultyManager& NamedTable(engine::World& world) {
  auto& table = world.create_object("Game_Manager").add_component<DifficultyManager>();
  table.difficulties.resize(3);
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < 3; ++k) {
      auto& row = table.difficulties[d];
      // For d = 2 and k = 2 the base is 2002, so the lists get 2102, 2302, 2402, 2602 and 2802,
      // and the rates 22, 23 and 24. A value read from a wrong entry, slot or list therefore shows
      // up as a different number.
      const float base = 1000.0f * d + k;
      row.addGlobalSpeedOffset.push_back(base + 100);
      row.waypointSuccesRate.push_back(10 * d + k);
      row.waypointMinTarget.push_back(base + 300);
      row.waypointMaxTarget.push_back(base + 400);
      row.speedSuccesRate.push_back(10 * d + k + 1);
      row.speedOffset.push_back(base + 600);
      row.rotationSuccesRate.push_back(10 * d + k + 2);
      row.rotationOffset.push_back(base + 800);
    }
  return table;
}

class DifficultyTest : public RaceWorldTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Player 1 has no slot in the table, so player p reads element p - 2. For choice 2 and player 4
// that is element 2: base 2002 and rate 22. Table, stored choice and target all have to be in
// place before the `Step` in which the driver starts.
TEST_P(DifficultyTest, TheCarTakesItsSlotOfTheStoredDifficulty) {
  const auto [choice, player] = GetParam();
  NamedTable(world);
  world.store().set_int(PrefKeys::DifficultyChoise, choice);
  TargetOf(player, {0, 0, 5});
  CarAI& ai = ComputerCar({0, 1, 0}, 0, player);
  Pin(CarOf(ai));
  Step();

  const float base = 1000.0f * choice + (player - 2);
  const int rate = 10 * choice + (player - 2);
  EXPECT_EQ(ai.difficultyManager.get(), world.find("Game_Manager")->get_component<DifficultyManager>());
  EXPECT_EQ(CarOf(ai).offsetSpeedDifficultyManager, base + 100);
  EXPECT_EQ(ai.successRate_BestTargetPos, rate);
  EXPECT_EQ(ai.TargetPosMin, base + 300);
  EXPECT_EQ(ai.TargetPosMax, base + 400);
  EXPECT_EQ(ai.successRate_BestOffsetSpeed, rate + 1);
  EXPECT_EQ(ai.offsetSpeedMin, base + 600);
  EXPECT_EQ(ai.successRate_BestOffsetRandomEulerAngle, rate + 2);
  EXPECT_EQ(ai.offsetRandomEulerAngleMin, base + 800);
  // The two upper bounds are never taken from the table.
  EXPECT_EQ(ai.offsetSpeedMax, 0.0f);
  EXPECT_EQ(ai.offsetRandomEulerAngleMax, 0.0f);
}

// "Expert" for the fourth car takes the third element of each list of the third entry.
INSTANTIATE_TEST_SUITE_P(ChoiceAndPlayer, DifficultyTest,
                         ::testing::Values(std::pair{2, 4}, std::pair{0, 2}, std::pair{1, 3}));

// One way in which the stored choice and the table do not fit together, with the part of the log
// message that must name it.
struct BadTable {
  const char* name;
  int choice;
  int player;
  bool shortList;  ///< waypointMaxTarget loses its last element
  const char* expected;
};

class BadDifficultyTest : public RaceWorldTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadDifficultyTest, IsReportedAndTheCarKeepsItsOwnValues) {
  const BadTable& c = GetParam();
  // The catcher has to exist before `Step`, because the fault is logged while the driver starts.
  LogCatcher log;
  DifficultyManager& table = NamedTable(world);
  // Each list of three drops to two, so the slot of player 4 (element 2) is gone while the other
  // lists still have it.
  if (c.shortList)
    for (auto& row : table.difficulties) row.waypointMaxTarget.pop_back();
  world.store().set_int(PrefKeys::DifficultyChoise, c.choice);
  TargetOf(c.player, {0, 0, 5});
  CarAI& ai = ComputerCar({0, 1, 0}, 0, c.player);
  Pin(CarOf(ai));
  Step();

  EXPECT_TRUE(log.Has({"CarAI on 'Car_01(Clone)'", "difficultyManager", c.expected})) << c.name;
  // `waypointMinTarget` has its element even in the short-list case, yet `TargetPosMin` keeps the
  // car's own value: one bad list stops the whole row from being taken, not just its own field.
  EXPECT_EQ(ai.TargetPosMin, -0.15f);
  EXPECT_EQ(ai.successRate_BestTargetPos, 100);
  EXPECT_EQ(CarOf(ai).offsetSpeedDifficultyManager, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadDifficultyTest,
    ::testing::Values(BadTable{"choice past the table", 3, 2, false, "DifficultyChoise 3"},
                      BadTable{"list too short for the slot", 1, 4, true, "waypointMaxTarget' has 2 entries"}),
    [](const auto& info) { return info.index == 0 ? std::string("ChoicePastTable") : std::string("ShortList"); });

TEST_F(RaceWorldTest, WithoutARaceManagerTheCarKeepsItsValuesAndDrawsNothing) {
  TargetOf(2, {0, 0, 5});
  CarAI& ai = ComputerCar({0, 1, 0});
  ai.successRate_BestOffsetSpeed = -1;  // would always draw
  // The 7 is a marker: both a draw and a reset to the neutral 0 would overwrite it.
  CarOf(ai).randomSpeedOffset = 7;
  Step();
  EXPECT_FALSE(ai.difficultyManager);
  EXPECT_EQ(CarOf(ai).randomSpeedOffset, 7.0f);
}

// A pinned computer car that has already started, in a world without a `Game_Manager`, so no
// difficulty table replaces the rates and ranges that the tests set by hand.
class RandomValuesTest : public RaceWorldTest {
 protected:
  void SetUp() override {
    TargetOf(2, {0, 0, 5});
    ai = &ComputerCar({0, 1, 0});
    Pin(CarOf(*ai));
    Step();
  }
  // The offset is read as the local position, that is, relative to the target's parent, so the
  // place of the parent on the track does not enter into it.
  Vector3 TargetOffset() { return ai->Target->transform.local_position(); }
  void AllRates(int rate) {
    ai->successRate_BestTargetPos = rate;
    ai->successRate_BestOffsetSpeed = rate;
    ai->successRate_BestOffsetRandomEulerAngle = rate;
  }
  CarAI* ai = nullptr;
};

// The three values start away from neutral, so the test shows that a kept roll writes the neutral
// value and does not merely leave the old one. The loop repeats because each call rolls anew.
TEST_F(RandomValuesTest, RatesOf100KeepEveryValueNeutral) {
  ai->Target->transform.set_local_position({0.5f, 0, 0});
  CarOf(*ai).randomSpeedOffset = 3;
  ai->offsetRandomEulerAngle = 3;
  AllRates(100);
  for (int i = 0; i < 50; ++i) {
    ai->F_RandomCarValues();
    EXPECT_EQ(TargetOffset(), Vector3(0, 0, 0));
    EXPECT_EQ(CarOf(*ai).randomSpeedOffset, 0.0f);
    EXPECT_EQ(ai->offsetRandomEulerAngle, 0.0f);
  }
}

// None of the three ranges contains 0, so a neutral value that slipped through would fail the
// bounds.
TEST_F(RandomValuesTest, AFailedRollDrawsInsideTheRanges) {
  AllRates(-1);  // no roll keeps the neutral value
  ai->TargetPosMin = 0.1f;
  ai->TargetPosMax = 0.2f;
  ai->offsetSpeedMin = -0.3f;
  ai->offsetSpeedMax = -0.2f;
  ai->offsetRandomEulerAngleMin = -10;
  ai->offsetRandomEulerAngleMax = -5;
  for (int i = 0; i < 50; ++i) {
    ai->F_RandomCarValues();
    EXPECT_GE(TargetOffset().x, 0.1f);
    EXPECT_LE(TargetOffset().x, 0.2f);
    EXPECT_EQ(TargetOffset().y, 0.0f);
    EXPECT_GE(CarOf(*ai).randomSpeedOffset, -0.3f);
    EXPECT_LE(CarOf(*ai).randomSpeedOffset, -0.2f);
    EXPECT_GE(ai->offsetRandomEulerAngle, -10.0f);
    EXPECT_LE(ai->offsetRandomEulerAngle, -5.0f);
  }
}

TEST_F(RandomValuesTest, ARateKeepsTheNeutralValueOnRollsUpToIt) {
  // Rate 80: a random value on 20 of the 101 rolls (an inverted comparison would give 80).
  AllRates(80);
  // The range 1 to 2 leaves out 0, so a speed offset other than 0 means exactly that a value was
  // drawn.
  ai->offsetSpeedMin = 1;
  ai->offsetSpeedMax = 2;
  int drawn = 0;
  constexpr int kDraws = 2000;
  for (int i = 0; i < kDraws; ++i) {
    ai->F_RandomCarValues();
    drawn += CarOf(*ai).randomSpeedOffset != 0.0f;
  }
  // 20 of 101 rolls make about 396 draws in 2000. The bounds of 300 and 500 lie more than five
  // standard deviations away, so chance hardly ever fails the test, while the inverted comparison,
  // with about 1600 draws, does.
  EXPECT_GT(drawn, kDraws * 15 / 100);
  EXPECT_LT(drawn, kDraws * 25 / 100);
}

// The rates of -1 would force a draw on every roll, so unchanged values show that the switch is
// looked at before the rolls.
TEST_F(RandomValuesTest, NothingIsDrawnWhileRandomValuesAreOff) {
  AllRates(-1);
  ai->allowRandomValues = false;
  ai->Target->transform.set_local_position({0.5f, 0, 0});
  CarOf(*ai).randomSpeedOffset = 3;
  ai->F_RandomCarValues();
  EXPECT_EQ(TargetOffset(), Vector3(0.5f, 0, 0));
  EXPECT_EQ(CarOf(*ai).randomSpeedOffset, 3.0f);
}

// ---------------------------------------------------------------- obstacle scan and steering

/// A computer car held in place, facing +z, whose rays see the obstacle layer.
class DrivingRulesTest : public RaceWorldTest {
 protected:
  void SetUp() override {
    target = &TargetOf(2, {0, 0, 20});
    ai = &ComputerCar({0, 1, 0});
    ai->myLayerMask.value = 1u << race_testing::kObstacleLayer;
    ai->CheckCarVelocity = true;  // a car held in place does not count as stuck here
    Pin(CarOf(*ai));
    Step();  // the car and the driver start
  }
  CarController& car() { return CarOf(*ai); }
  Vector3 Origin(int wheel) { return car().RayCastWheels[wheel]->transform.position(); }
  Vector3 Nose() { return car().frontCapsuleCollider->transform.position(); }
  // The base that the expected turning rates below are multiples of. It includes the random angle
  // offset, so the expectations hold whatever was drawn when the driver started.
  float R() const { return static_cast<float>(ai->CarAIEulerRotation) + ai->offsetRandomEulerAngle; }
  /// The turning rate for an obstacle at the last hit distance (sliding system off).
  float AvoidRate() { return R() * 9.0f * ai->curveOvaidObstacle.Evaluate(1.0f - ai->ObstacleDistance / ai->raycastLength); }
  /// Puts the steering target `degrees` to the right of the car's nose (negative: left), 5 ahead.
  void AimAt(float degrees) {
    // The nose looks along +z, so the sine gives the sideways part and the cosine the forward
    // part: 30 degrees puts the target 2.5 to the right and 4.33 ahead.
    const float a = glm::radians(degrees);
    target->transform.set_position(Nose() + 5.0f * Vector3(std::sin(a), 0, std::cos(a)));
  }

  engine::GameObject* target = nullptr;
  CarAI* ai = nullptr;
};

// One obstacle placed on the path of one ray, and the side the driver must report for it.
struct ObstacleCase {
  const char* name;
  int origin;       ///< -1 the nose, else the front wheel whose ray should see it
  Vector3 heading;  ///< direction of that ray (car frame, before normalising)
  float distance;   ///< where along it the box sits
  Vector3 size;
  float yaw;
  const char* expected;
};

class ObstacleScanTest : public DrivingRulesTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleScanTest, TheSideComesFromTheRayThatHits) {
  const ObstacleCase& c = GetParam();
  const Vector3 from = c.origin < 0 ? Nose() : Origin(c.origin);
  // The box is centred `distance` along the ray, so its near face is about half its depth closer:
  // for "nose_square" 3.0 - 0.03 = 2.97. The diagonal rays meet the face at a slant, which the
  // tolerance of 0.06 below takes in.
  Box("Obstacle", "Untagged", from + glm::normalize(c.heading) * c.distance, c.size, c.yaw);
  Step();
  EXPECT_EQ(ai->Obstacles, c.expected) << c.name;
  EXPECT_NEAR(ai->ObstacleDistance, c.distance - 0.5f * c.size.z, 0.06f) << c.name;
  // Steering away from the obstacle's side, at the avoidance rate.
  const bool right = std::string(c.expected) == "Left";
  EXPECT_EQ(car().b_btn_Right, right) << c.name;
  EXPECT_EQ(car().b_btn_Left, !right) << c.name;
  EXPECT_EQ(ai->smoothAvoid, 0.0f);
  // The expected rate is worked out from the distance the driver itself measured, so this checks
  // the formula; the distance has its own check above.
  EXPECT_FLOAT_EQ(car().eulerAngleVelocity.y, AvoidRate()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rays, ObstacleScanTest,
    ::testing::Values(
        // Straight ahead, face square to the nose: the signed angle's sign is 0, which counts as "Right".
        ObstacleCase{"nose_square", -1, {0, 0, 1}, 3.0f, {0.3f, 0.3f, 0.06f}, 0.0f, "Right"},
        // The same plate turned so that its face looks back and to the left.
        ObstacleCase{"nose_turned", -1, {0, 0, 1}, 3.0f, {0.3f, 0.3f, 0.06f}, 30.0f, "Left"},
        // Narrow posts that only one wheel's straight ray meets.
        ObstacleCase{"wheel1_only", 1, {0, 0, 1}, 1.5f, {0.06f, 0.3f, 0.06f}, 0.0f, "Left"},
        ObstacleCase{"wheel0_only", 0, {0, 0, 1}, 1.5f, {0.06f, 0.3f, 0.06f}, 0.0f, "Right"},
        ObstacleCase{"diagonal_from_wheel0", 0, {0.4f, 0, 1}, 2.0f, {0.3f, 0.3f, 0.3f}, 0.0f, "Right"},
        ObstacleCase{"diagonal_from_wheel1", 1, {-0.4f, 0, 1}, 3.0f, {0.3f, 0.3f, 0.3f}, 0.0f, "Left"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivingRulesTest, RaysThatSeeCarsLookPastTheCarsOwnShapesAndSeeTheCarAhead) {
  constexpr int kCarLayer = 8;  // the car templates' layer
  ASSERT_EQ(car().game_object().layer(), kCarLayer);
  // With the car layer in the mask the car's own colliders could be hit too. The first step, with
  // nothing ahead, shows that they are passed over; only then does a second car come into the way.
  ai->myLayerMask.value = (1u << race_testing::kObstacleLayer) | (1u << kCarLayer);
  Step();
  EXPECT_EQ(ai->Obstacles, "Null") << "the rays start inside the car's own colliders";

  CarController& ahead = Car(Nose() + Vector3(0, 0, 1.2f), 0, 3);
  Pin(ahead);
  Step(2);
  EXPECT_NE(ai->Obstacles, "Null");
  EXPECT_GT(ai->ObstacleDistance, 0.8f);
  EXPECT_LT(ai->ObstacleDistance, 1.3f);
  EXPECT_TRUE(car().b_btn_Left || car().b_btn_Right) << "it steers around the car";
}

TEST_F(RaceWorldTest, EveryCarTakesItsOwnSteeringTargetForOthersToMoveAside) {
  engine::GameObject& p3 = TargetOf(3, {0, 0, 10});
  engine::GameObject& authored = world.create_object("Authored");
  CarController& third = Car({0, 1, 0}, 0, 3);
  CarController& fourth = Car({2, 1, 0}, 0, 4);
  auto& thirdHook = third.game_object().add_component<CheckOtherCarCollision>();
  auto& fourthHook = fourth.game_object().add_component<CheckOtherCarCollision>();
  // The authored target is set before the first `Step`, and there is no P4_Target in this world,
  // so the hook must keep what it was given and not look for one.
  fourthHook.CarTarget = &authored;
  world.create_object("Game_Manager");  // a race scene: a missing target is reported
  CarController& fifth = Car({4, 1, 0}, 0, 5);
  auto& fifthHook = fifth.game_object().add_component<CheckOtherCarCollision>();
  // From here on the fifth car is the one without any target, neither authored nor found by name,
  // and the first `Step` must report it.
  LogCatcher log;
  Step();
  EXPECT_EQ(thirdHook.CarTarget.get(), world.find("P3_Target_Part2"));
  EXPECT_NE(thirdHook.CarTarget.get(), &p3);
  EXPECT_EQ(fourthHook.CarTarget.get(), &authored) << "an authored target is kept";
  EXPECT_EQ(fifthHook.CarTarget.get(), nullptr);
  EXPECT_TRUE(log.Has({"CheckOtherCarCollision on", "CarTarget", "P5_Target_Part2"}));
  // The move is made in the target's local space: only x changes, and the target stays tied to its
  // parent.
  thirdHook.ChangeCarTargetPosition(0.15f);
  EXPECT_EQ(world.find("P3_Target_Part2")->transform.local_position(), Vector3(0.15f, 0, 0));
}

TEST_F(DrivingRulesTest, TheLastDiagonalHasTheLastWord) {
  // A wide wall ahead: the nose ray and both diagonals hit it; the one from wheel 1 counts.
  Box("Wall", "Wall", {0, Nose().y, 3.2f}, {8, 1, 0.4f});
  Step();
  // The nose ray alone would report "Right" for a wall met square on, so "Left" shows that the
  // later diagonal from wheel 1 overwrote it.
  EXPECT_EQ(ai->Obstacles, "Left");
  EXPECT_TRUE(car().b_btn_Right);
  // The wall's near face is at 3.2 - 0.2 = 3.0. The ray goes 0.4 sideways for each 1 forward, so
  // its length is the forward gap times the square root of 1.16, about 1.077.
  const float diagonal = glm::length(Vector3(-0.4f, 0, 1));
  EXPECT_NEAR(ai->ObstacleDistance, (3.0f - Origin(1).z) * diagonal, 0.05f);
  // The angle still comes from the nose ray: the diagonals replace the side and the distance but
  // not this value.
  EXPECT_NEAR(ai->angleObstacle, 180.0f, 0.01f) << "the nose ray met the wall square on";
}

TEST_F(DrivingRulesTest, WithTheSlidingSystemTheAvoidanceIsGentle) {
  car().b_UseSlidingSystem = true;
  Box("Obstacle", "Untagged", Nose() + Vector3(0, 0, 3), {0.3f, 0.3f, 0.06f});
  Step();
  EXPECT_EQ(ai->Obstacles, "Right");
  // The factor is 0.1 in place of the 9 in `AvoidRate`, so the same obstacle turns the car 90
  // times less.
  EXPECT_FLOAT_EQ(car().eulerAngleVelocity.y,
                  R() * 0.1f * ai->curveOvaidObstacle.Evaluate(1.0f - ai->ObstacleDistance / ai->raycastLength));
}

struct AimCase {
  float degrees;
  bool left;
  bool right;
};

class SteeringTest : public DrivingRulesTest, public ::testing::WithParamInterface<AimCase> {};

// The aims of 1.5 degrees on both sides press no steering key, while 3 degrees does, so the edge
// of the dead zone lies between them. `angle` has no sign; the side shows only in the two keys.
TEST_P(SteeringTest, SteersTowardTheTargetOutsideTheDeadZone) {
  const AimCase& c = GetParam();
  AimAt(c.degrees);
  Step();
  EXPECT_EQ(ai->Obstacles, "Null");
  EXPECT_NEAR(ai->angle, std::fabs(c.degrees), 1e-3f);
  EXPECT_EQ(car().b_btn_Left, c.left) << c.degrees;
  EXPECT_EQ(car().b_btn_Right, c.right) << c.degrees;
  // One step was made in `SetUp` and one here, each adding 0.5 * 0.02 s = 0.01. At 30 degrees the
  // rate is then 30 / 15 * R * 0.02 = 0.04 R.
  EXPECT_FLOAT_EQ(ai->smoothAvoid, 0.02f) << "two clear steps of 0.5 per second";
  EXPECT_FLOAT_EQ(car().eulerAngleVelocity.y, ai->angle / 15.0f * R() * ai->smoothAvoid);
}

INSTANTIATE_TEST_SUITE_P(Aims, SteeringTest,
                         ::testing::Values(AimCase{30, false, true}, AimCase{-30, true, false},
                                           AimCase{1.5f, false, false}, AimCase{-1.5f, false, false},
                                           AimCase{3, false, true}));

TEST_F(DrivingRulesTest, SmoothAvoidFadesBackInAfterAnObstacle) {
  engine::GameObject& box = Box("Obstacle", "Untagged", Nose() + Vector3(0, 0, 3), {0.3f, 0.3f, 0.06f});
  Step();
  EXPECT_EQ(ai->smoothAvoid, 0.0f);
  world.destroy(box);
  Step(150);  // 3 s: 0.01 per step up to 1
  EXPECT_EQ(ai->smoothAvoid, 1.0f);
}

TEST_F(DrivingRulesTest, ReversingSteersLeftUnlessTheObstacleIsOnTheRight) {
  AimAt(30);  // the target's side does not matter while reversing
  // The two flags are set by hand to the state that the reverse sequence brings about, so the rule
  // is tested without waiting for the car to be stuck.
  ai->CarMoveForward = false;
  ai->b_DisableRotation = true;
  Step();
  EXPECT_TRUE(car().b_btn_Left);
  EXPECT_FALSE(car().b_btn_Right);
  EXPECT_TRUE(car().b_btn_Break);
  EXPECT_FALSE(car().b_btn_Acce);
  EXPECT_FLOAT_EQ(car().eulerAngleVelocity.y, 2.0f * R() * ai->smoothAvoid);

  Box("Obstacle", "Untagged", Nose() + Vector3(0, 0, 3), {0.3f, 0.3f, 0.06f});  // "Right"
  Step();
  EXPECT_EQ(ai->Obstacles, "Right");
  // While reversing, an obstacle on the right presses the right key, the opposite of driving
  // forward, where it presses the left one.
  EXPECT_TRUE(car().b_btn_Right);
  EXPECT_FALSE(car().b_btn_Left);
  EXPECT_FLOAT_EQ(car().eulerAngleVelocity.y, AvoidRate());
}

TEST_F(DrivingRulesTest, WhileHeldTheDriverOnlyReleasesThePedals) {
  struct Hold {
    const char* name;
    bool countdown, respawning;
  };
  for (const Hold& h : {Hold{"countdown", true, false}, Hold{"respawning", false, true}}) {
    car().b_CountdownActivate = h.countdown;
    car().b_CarIsRespawning = h.respawning;
    car().b_btn_Acce = true;
    car().b_btn_Break = true;
    car().b_btn_Left = true;
    // The 12 is a marker: steering of any kind during the hold would replace it.
    car().eulerAngleVelocity.y = 12;
    Step();
    EXPECT_FALSE(car().b_btn_Acce) << h.name;
    EXPECT_FALSE(car().b_btn_Break) << h.name;
    EXPECT_TRUE(car().b_btn_Left) << h.name << ": steering is left alone";
    EXPECT_EQ(car().eulerAngleVelocity.y, 12.0f) << h.name;
    // Both flags are cleared at the end of a round, so the next one tests its hold alone.
    car().b_CountdownActivate = false;
    car().b_CarIsRespawning = false;
  }
}

TEST_F(DrivingRulesTest, AnImpactFreezesTheDriver) {
  ai->b_Impact = true;
  AimAt(30);
  // The step in `SetUp` may have pressed the throttle, so it is released by hand. If it is still
  // up five steps later, the driver did not touch it; one step after the impact ends it is pressed
  // again.
  car().b_btn_Acce = false;
  Step(5);
  EXPECT_FALSE(car().b_btn_Acce);
  EXPECT_FALSE(car().b_btn_Right);
  ai->b_Impact = false;
  Step();
  EXPECT_TRUE(car().b_btn_Acce);
  EXPECT_TRUE(car().b_btn_Right);
}

TEST_F(DrivingRulesTest, PauseFreezesThrottleAndStuckTimersButNotSteering) {
  // `Pause` is a toggle: the first call stops the driver, the second lets it go on. Calling it
  // twice by mistake leaves the state unchanged.
  ai->Pause();
  EXPECT_TRUE(ai->b_Pause);
  car().b_btn_Acce = false;
  AimAt(30);
  Step(100);  // (the car's own stuck watch would respawn the held car at 3 s)
  EXPECT_FALSE(car().b_btn_Acce);
  EXPECT_TRUE(car().b_btn_Right);
  ai->Pause();
  EXPECT_FALSE(ai->b_Pause);
  Step();
  EXPECT_TRUE(car().b_btn_Acce);
}

TEST(CarAIAngleDir, SignOfTheTargetsSide) {
  // The results match the sign of the cross product of forward and target, taken along up. For {1,
  // 0, 1} the cross product is (0, 1, 0), which gives 1 for the right side; turning up around
  // turns the sign around.
  const Vector3 forward(0, 0, 1), up(0, 1, 0);
  EXPECT_EQ(CarAI::AngleDir(forward, {1, 0, 1}, up), 1.0f);
  EXPECT_EQ(CarAI::AngleDir(forward, {-1, 0, 1}, up), -1.0f);
  EXPECT_EQ(CarAI::AngleDir(forward, {0, 0, 3}, up), 0.0f);
  EXPECT_EQ(CarAI::AngleDir(forward, {1, 0, 0}, -up), -1.0f);
}

// ---------------------------------------------------------------- stuck detection

/// A computer car floating in the air without gravity, its forward speed set by the test.
class StuckSpeedTest : public RaceWorldTest, public ::testing::WithParamInterface<float> {};

// The threshold itself does not count as stuck: 0.19 starts the wait for a reverse and 0.2 does
// not.
TEST_P(StuckSpeedTest, OnlyASpeedBelowTheThresholdCountsAsStuck) {
  const float speed = GetParam();
  TargetOf(2, {0, 5, 50});
  CarAI& ai = ComputerCar({0, 5, 0});
  BodyOf(CarOf(ai)).useGravity = false;
  bool started = false;
  for (int i = 0; i < 20; ++i) {
    // The velocity is set again before each step, because the driver presses the throttle and
    // would otherwise change the speed under test.
    BodyOf(CarOf(ai)).set_velocity({0, 0, speed});
    Step();
    // The flag is remembered over all steps, since it can fall again before the loop is over.
    started = started || ai.b_endBackward;
  }
  EXPECT_EQ(started, speed < 0.2f) << speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, StuckSpeedTest, ::testing::Values(0.0f, 0.19f, 0.2f, 1.0f));

TEST_F(RaceWorldTest, AFinishedCarKeepsDrivingButIsNeverStuck) {
  TargetOf(2, {0, 0, 20});
  CarAI& ai = ComputerCar({0, 1, 0});
  Pin(CarOf(ai));
  CarOf(ai).raceIsFinished = true;
  // 150 steps are 3 s, longer than the wait of about 2 s after which a stuck car starts to
  // reverse.
  Step(150);
  EXPECT_FALSE(ai.b_endBackward);
  EXPECT_TRUE(ai.CarMoveForward);
  EXPECT_TRUE(CarOf(ai).b_btn_Acce);
}

TEST_F(RaceWorldTest, RegainedSpeedCancelsAPendingReverseWhenCheckCarVelocityIsSet) {
  TargetOf(2, {0, 5, 50});
  CarAI& ai = ComputerCar({0, 5, 0});
  BodyOf(CarOf(ai)).useGravity = false;
  BodyOf(CarOf(ai)).set_velocity({0, 0, 0});
  Step(2);
  ASSERT_TRUE(ai.b_endBackward);
  // The switch is turned on only after the wait has begun. Regained speed must then stop the
  // running sequence at once, and not leave it to find out at its end that the car moves.
  ai.CheckCarVelocity = true;
  BodyOf(CarOf(ai)).set_velocity({0, 0, 1});
  Step();
  EXPECT_FALSE(ai.b_endBackward);
  EXPECT_FALSE(ai.is_sequence_running("WaitBeforeGoBackward"));
  EXPECT_TRUE(ai.CarMoveForward);
}

/// A computer car nose to a wall tagged "Wall", its target behind the wall.
class PinnedCarTest : public RaceWorldTest {
 protected:
  void SetUp() override {
    Ground();
    // The wall is 0.5 deep around z = 0.55, so its near face is at 0.3, right in front of the car.
    // With the target at z = 10 behind it the driver keeps pushing.
    Box("Wall", "Wall", {0, 0.5f, 0.55f}, {6, 1, 0.5f});
    TargetOf(2, {0, 0, 10});
    ai = &ComputerCar({0, 0.05f, 0});
    // The respawn queue and the checkpoint "0" are there for the respawn that ends the chain of
    // reverses.
    world.create_object("RespawnOrderList").add_component<respawnOrder>();
    world.create_object("0").tag = "Checkpoint";
  }
  CarAI* ai = nullptr;
};

TEST_F(PinnedCarTest, ReversesThreeTimesThenAsksForARespawn) {
  DevLog log;
  CarController& car = CarOf(*ai);
  Step(95);  // 1.9 s against the wall: still pushing
  EXPECT_TRUE(ai->b_endBackward);
  EXPECT_TRUE(ai->CarMoveForward);
  EXPECT_TRUE(car.b_btn_Acce);
  EXPECT_EQ(log.Count("Car need to go Backward"), 0);

  Step(15);  // 2.2 s: the first reverse, braking, steering by the reversing rule
  EXPECT_EQ(log.Count("Car need to go Backward"), 1);
  EXPECT_EQ(ai->HowManyTimeCarCantMove, 1);
  EXPECT_FALSE(ai->CarMoveForward);
  EXPECT_TRUE(ai->b_DisableRotation);
  EXPECT_TRUE(car.b_btn_Break);
  EXPECT_FALSE(car.b_btn_Acce);
  EXPECT_TRUE(car.b_btn_Left);
  EXPECT_FALSE(car.b_btn_Right);

  Step(50);  // 3.2 s: forward again
  EXPECT_TRUE(ai->CarMoveForward);
  EXPECT_FALSE(ai->b_DisableRotation);
  EXPECT_TRUE(car.b_btn_Acce);

  // The loop stops after 500 steps (10 s), so a driver that never asks for a respawn fails the
  // test instead of hanging it.
  int frames = 0;
  while (!car.b_CarIsRespawning && frames < 500) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(car.b_CarIsRespawning) << "no respawn within 10 more seconds";
  // The count covers the whole test: the first reverse seen above and two more, after which the
  // car asks for a respawn and its own counter goes back to 0.
  EXPECT_EQ(log.Count("Car need to go Backward"), 3);
  EXPECT_EQ(log.Count("Car need to be respawn"), 1);
  EXPECT_EQ(ai->HowManyTimeCarCantMove, 0);
  // The respawn stopped the driver's sequences and set it to drive forward again.
  EXPECT_FALSE(ai->b_endBackward);
  EXPECT_TRUE(ai->CarMoveForward);
  EXPECT_FALSE(ai->is_sequence_running("WaitBeforeGoBackward"));
}

TEST_F(PinnedCarTest, ACarMovingAgainAtTheCheckResetsTheCount) {
  CarController& car = CarOf(*ai);
  // The count starts at 2, one short of the three reverses that lead to a respawn, so the test
  // shows that old failures are forgotten once the car moves. The 90 steps (1.8 s) stop just
  // before the wait ends.
  ai->HowManyTimeCarCantMove = 2;
  Step(90);
  // Moving forward when the wait ends.
  world.destroy(*world.find("Wall"));
  for (int i = 0; i < 20; ++i) {
    BodyOf(car).set_velocity(car.transform().forward());
    Step();
  }
  EXPECT_EQ(ai->HowManyTimeCarCantMove, 0);
  EXPECT_TRUE(ai->CarMoveForward);
}

// ---------------------------------------------------------------- side by side

/// A computer car (held) with another car (held) alongside on its right, 0.03 beyond the side pivots.
class SideBySideTest : public RaceWorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TargetOf(2, {0, 0, 20});
    ai = &ComputerCar({0, 1, 0});
    // The sum is the distance between the two centres: out to the car's side pivot, 0.03 of air,
    // then half the width of the other car.
    const float gap = PivotSide(CarOf(*ai)) + 0.03f + BodyHalfSize(CarOf(*ai)).x;
    other = &Car({gap, 1, 0}, 0, 1);
    // The target hangs under the other car, so its local x is the offset that the decision gives
    // to that car.
    otherTarget = &world.create_object("OtherTarget", &other->game_object());
    other->game_object().add_component<CheckOtherCarCollision>().CarTarget = otherTarget;
    Pin(CarOf(*ai));
    Pin(*other);
    // Held in place, the car's own stuck watch would respawn it after 3 s (stopping the sequence).
    CarOf(*ai).raceIsFinished = true;
  }
  float Own() { return ai->Target->transform.local_position().x; }
  float Others() { return otherTarget->transform.local_position().x; }

  CarAI* ai = nullptr;
  CarController* other = nullptr;
  engine::GameObject* otherTarget = nullptr;
};

TEST_P(SideBySideTest, WaitsASecondThenMakesRoomForThreeSeconds) {
  const bool offsets = GetParam();
  ai->allowRandomValues = offsets;
  CarController& car = CarOf(*ai);
  // The timeline counts unpaused steps of 0.02 s: a wait of 1 s, in which only the timer runs,
  // then about 3 s of making room. The parameter switches the sideways offsets alone; the force
  // goes down in both runs.
  car.Force = 200;  // strong enough for the whole drop of 80
  Step();
  EXPECT_TRUE(ai->IsTouchingCar_OnHisRight);
  EXPECT_EQ(ai->SecondCarOnRight.get(), &other->game_object());
  EXPECT_GT(ai->WaitBeforeTakingDecision, 0.0f);
  const float F0 = car.Force;

  Step(39);  // 0.8 s: still waiting
  EXPECT_EQ(Own(), 0.0f);
  EXPECT_EQ(car.Force, F0);
  const float held = ai->WaitBeforeTakingDecision;
  ai->Pause();
  // These 20 steps do not count: the timer must hold the same value, and the times in the comments
  // below leave them out.
  Step(20);  // paused: the timer stands still
  EXPECT_EQ(ai->WaitBeforeTakingDecision, held);
  ai->Pause();

  Step(35);  // 1.5 s of unpaused time: making room
  // The car on the left moves its target to -0.15 and the neighbour's to +0.15, so the two lines
  // part by 0.3.
  EXPECT_EQ(Own(), offsets ? -0.15f : 0.0f);
  EXPECT_EQ(Others(), offsets ? 0.15f : 0.0f);
  // The force is lowered bit by bit: at 1.5 s it lies between the full value and the drop of 80
  // that it reaches by 2.5 s.
  EXPECT_LT(car.Force, F0);
  EXPECT_GT(car.Force, F0 - 80);

  Step(50);  // 2.5 s: the force is down by 80
  EXPECT_EQ(car.Force, F0 - 80);

  // The neighbour has to be gone before the move ends, or the next decision would start and the
  // timer would not stand at 0 at the end.
  other->transform().set_position({5, 1, 0});  // the other car leaves
  Step(80);  // 4.1 s: everything back
  EXPECT_FALSE(ai->IsTouchingCar_OnHisRight);
  EXPECT_EQ(car.Force, F0);
  EXPECT_EQ(Own(), 0.0f);
  EXPECT_EQ(Others(), 0.0f);
  EXPECT_EQ(ai->WaitBeforeTakingDecision, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RandomValues, SideBySideTest, ::testing::Bool());

// Uses the fixture without its parameter, so it runs once and must not call `GetParam`, as do the
// other `TEST_F` cases below.
TEST_F(SideBySideTest, MakingRoomSlowsACarWithoutEverTurningItsDriveAround) {
  // Every car's force is below the drop of 80: it keeps half of its force instead.
  for (const float F0 : {60.0f, 9.5f}) {
    // The round before ends inside the wait of a new decision; `StopCo` clears that. It must come
    // before the new force is set, because it puts back the force of a move under way.
    ai->StopCo();
    CarController& car = CarOf(*ai);
    car.Force = F0;
    float lowest = F0;
    // 230 steps are 4.6 s: 4 s for a whole move and 0.6 s of the next wait, which leaves the force
    // alone. So 60 must go down to 30 and 9.5 to 4.75, and both must be back at the end.
    for (int i = 0; i < 230; ++i) {  // the whole move, and into the wait of the next one
      Step();
      lowest = std::min(lowest, car.Force);
    }
    EXPECT_FLOAT_EQ(lowest, F0 * 0.5f) << "force " << F0;
    EXPECT_EQ(car.Force, F0) << "given back at the end";
  }
}

TEST_F(SideBySideTest, TheAutopilotOfPlayerOneHoldsItsLine) {
  CarController& car = CarOf(*ai);
  ai->allowRandomValues = true;
  Step();  // the driver starts (finding its target by its player number) and sees the car alongside
  // The first step has already begun a decision for player 2; it is stopped so that what follows
  // belongs to player 1. The contact is still noticed, but no decision may come from it.
  ai->StopCo();
  car.playerNumber = 1;  // from now on it drives player 1's car
  const float F0 = car.Force;
  Step(150);  // 3 s alongside
  EXPECT_TRUE(ai->IsTouchingCar_OnHisRight);
  EXPECT_EQ(ai->WaitBeforeTakingDecision, 0.0f);
  EXPECT_EQ(car.Force, F0);
  EXPECT_EQ(Own(), 0.0f);
  EXPECT_EQ(Others(), 0.0f);
}

TEST_F(SideBySideTest, ARunningDecisionIsNotRestarted) {
  Step(30);
  const float w = ai->WaitBeforeTakingDecision;
  EXPECT_NEAR(w, 0.6f, 1e-4f);
  Step();
  EXPECT_NEAR(ai->WaitBeforeTakingDecision, w + 0.02f, 1e-4f);
}

TEST_F(SideBySideTest, ARespawnWhileMakingRoomGivesTheForceBackAndAllowsTheNextMove) {
  ai->allowRandomValues = true;
  CarController& car = CarOf(*ai);
  const float F0 = car.Force;
  Step(100);  // 2 s: making room, the force is going down
  ASSERT_LT(car.Force, F0);
  ai->StopCo();  // what a respawn does
  // All of it is undone inside the call, before another step: the force, the offsets of both cars
  // and the timer. A timer left above 0 would look like a decision still running.
  EXPECT_EQ(car.Force, F0);
  EXPECT_EQ(Own(), 0.0f);
  EXPECT_EQ(Others(), 0.0f);
  EXPECT_EQ(ai->WaitBeforeTakingDecision, 0.0f);
  Step();  // still alongside: a new decision starts
  EXPECT_GT(ai->WaitBeforeTakingDecision, 0.0f);
}

TEST_F(SideBySideTest, ARespawnWhileCoastingAfterAContactLetsTheDriverAccelerateAgain) {
  // The flag and its sequence are started by hand, as a hit would do. `StopCo` ends the sequence
  // that would have cleared the flag, so it has to clear the flag itself.
  ai->b_contactWithOtherCar = true;
  ai->start_sequence("WaitAfterContact");
  Step(10);
  ASSERT_TRUE(ai->b_contactWithOtherCar);
  ai->StopCo();
  EXPECT_FALSE(ai->b_contactWithOtherCar);  // left set, the car would never press the throttle again
}

// ---------------------------------------------------------------- hits by other cars

struct HitCase {
  const char* name;
  float speed;
  const char* tag;
  int driver;      ///< 0 none, 1 disabled (a human car), 2 enabled (a computer car)
  float coasting;  ///< seconds, 0: no reaction
};

class HitTest : public RaceWorldTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, OnlyAHardHitByAHumanCarMakesTheCarCoast) {
  const HitCase& c = GetParam();
  LogCatcher log;  // the rammer's bare driver reports that it has no car
  TargetOf(2, {0, 0, 20});
  CarAI& ai = ComputerCar({0, 1, 0});
  Pin(CarOf(ai));
  engine::GameObject& rammer = world.create_object("Rammer");
  rammer.tag = c.tag;
  if (c.driver) rammer.add_component<CarAI>().set_enabled(c.driver == 2);
  Step();
  ASSERT_TRUE(CarOf(ai).b_btn_Acce);

  // The collision is built by hand and passed straight to the handler, so its speed is exact and
  // no physics contact is needed.
  engine::Collision hit;
  hit.gameObject = &rammer;
  hit.relativeVelocity = {0, 0, c.speed};
  ai.on_collision_enter(hit);
  if (c.coasting == 0.0f) {
    EXPECT_FALSE(ai.b_contactWithOtherCar) << c.name;
    return;
  }
  EXPECT_TRUE(ai.b_contactWithOtherCar) << c.name;
  EXPECT_FALSE(CarOf(ai).b_btn_Acce);
  EXPECT_EQ(ai.impact, c.coasting);
  // 0.5 s gives 25 steps and 1 s gives 50. `lround` is used because the quotient can come out
  // slightly below the whole number, and a plain cast would then lose a step.
  const int frames = static_cast<int>(std::lround(c.coasting / 0.02f));
  Step(frames - 1);
  EXPECT_TRUE(ai.b_contactWithOtherCar) << c.name;
  EXPECT_FALSE(CarOf(ai).b_btn_Acce) << c.name << ": the throttle leaves the pedals alone";
  Step(3);
  EXPECT_FALSE(ai.b_contactWithOtherCar) << c.name;
  EXPECT_TRUE(CarOf(ai).b_btn_Acce) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Hits, HitTest,
                         ::testing::Values(HitCase{"human_5", 5.0f, "Car", 1, 0.5f},
                                           HitCase{"human_5_01", 5.01f, "Car", 1, 1.0f},
                                           HitCase{"driverless_car", 3.0f, "Car", 0, 0.5f},
                                           HitCase{"soft", 1.5f, "Car", 1, 0.0f},
                                           HitCase{"computer_car", 8.0f, "Car", 2, 0.0f},
                                           HitCase{"wall", 8.0f, "Wall", 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- trigger zones

class TriggerZoneTest : public RaceWorldTest {
 protected:
  void SetUp() override {
    Ground();
    TargetOf(2, {0, 0, 20});
    TargetOf(3, {3, 0, 20});
    human = &Car({-3, 0.05f, 0}, 0, 1);
    human->game_object().add_component<CarAI>().set_enabled(false);  // as the race sets it up
    second = &ComputerCar({0, 0.05f, 0}, 0, 2);
    third = &ComputerCar({3, 0.05f, 0}, 0, 3);
    // The zone is 2 deep around z = 4 and so begins at z = 3, ahead of the cars at z = 0. It is
    // wide enough for all three lanes, and no car is inside it at the start.
    zone = &Box("Zone", "TriggerAI", {0, 0.5f, 4}, {20, 1, 2}, 0, true).add_component<TriggersAI>();
    Step();
  }
  CarController* human = nullptr;
  CarAI* second = nullptr;
  CarAI* third = nullptr;
  TriggersAI* zone = nullptr;
};

TEST_F(TriggerZoneTest, InitKeepsEveryDriverAtItsCarsIndex) {
  zone->l_allowRandomValue = {true, true, true, false};
  zone->l_targetsValues = {0, 0, 0, 0.3f};
  zone->successRate_BestTargetPos = {100, 100, 100, 100};
  // The empty third place matters: the zone looks up its values by the car's index, so closing the
  // gap would give the last car the values of the slot before it.
  const std::vector<engine::Ref<CarController>> cars = {human, &CarOf(*second), nullptr, &CarOf(*third)};
  zone->InitTriggersAI(cars);
  ASSERT_EQ(zone->l_Cars.size(), 4u);
  EXPECT_FALSE(zone->l_Cars[0]->enabled()) << "the human car's disabled driver";
  EXPECT_EQ(zone->l_Cars[1].get(), second);
  EXPECT_FALSE(zone->l_Cars[2]) << "the missing car keeps its place";
  EXPECT_EQ(zone->l_Cars[3].get(), third);
  // So the fourth car takes the fourth values, not the third ones.
  zone->on_trigger_enter(*CarOf(*third).BodyCollider->get_component<engine::Collider>());
  EXPECT_FALSE(third->allowRandomValues);
  EXPECT_EQ(third->Target->transform.local_position(), Vector3(0.3f, 0, 0));

  // A second grid replaces the first.
  zone->InitTriggersAI({human, &CarOf(*second)});
  EXPECT_EQ(zone->l_Cars.size(), 2u);
}

TEST_F(TriggerZoneTest, ACarPastTheZonesListsIsLeftAloneAndTheShortListReported) {
  track_test::LogCatcher log;
  zone->l_allowRandomValue = {true, false};
  zone->l_targetsValues = {0, 0.25f};
  zone->successRate_BestTargetPos = {100, 100};
  zone->InitTriggersAI({human, &CarOf(*second), &CarOf(*third)});
  // The message counts cars from 1: with two values for three cars the third is left out, hence
  // "cars 3 to 3".
  EXPECT_TRUE(log.Has({"TriggersAI on 'Zone'", "field 'l_allowRandomValue' has 2 entries for the 3 cars", "cars 3 to 3"}));
  third->Target->transform.set_local_position({0.1f, 0, 0});
  zone->on_trigger_enter(*CarOf(*third).BodyCollider->get_component<engine::Collider>());
  EXPECT_TRUE(third->allowRandomValues);
  EXPECT_EQ(third->Target->transform.local_position(), Vector3(0.1f, 0, 0));
  zone->on_trigger_enter(*CarOf(*second).BodyCollider->get_component<engine::Collider>());
  EXPECT_FALSE(second->allowRandomValues) << "the cars inside the lists still take their values";
}

TEST_F(TriggerZoneTest, AnEnteringCarTakesItsZoneValues) {
  // The lists are filled after `InitTriggersAI`, which shows that the zone reads its values when a
  // car enters. Without the human car in the list, the second car has index 0 here.
  zone->InitTriggersAI({&CarOf(*second), &CarOf(*third)});
  zone->l_allowRandomValue = {false, true};
  zone->l_targetsValues = {0.4f, -0.3f};
  // A rate works the other way round than in `F_RandomCarValues`: there a roll within it keeps the
  // neutral value, here it applies the zone's values. So -1 always draws there and never applies
  // here.
  zone->successRate_BestTargetPos = {100, -1};  // the second entry never applies
  second->Target->transform.set_local_position({0.1f, 0, 0});
  third->Target->transform.set_local_position({0.1f, 0, 0});

  zone->on_trigger_enter(*CarOf(*second).BodyCollider->get_component<engine::Collider>());
  EXPECT_FALSE(second->allowRandomValues);
  EXPECT_EQ(second->Target->transform.local_position(), Vector3(0.4f, 0, 0));
  EXPECT_TRUE(third->allowRandomValues) << "only the entering car";
  EXPECT_EQ(third->Target->transform.local_position(), Vector3(0.1f, 0, 0));

  zone->on_trigger_enter(*CarOf(*third).BodyCollider->get_component<engine::Collider>());
  EXPECT_TRUE(third->allowRandomValues) << "its chance never comes up";
  EXPECT_EQ(third->Target->transform.local_position(), Vector3(0.1f, 0, 0));
}

TEST_F(TriggerZoneTest, ADisabledDriverOrAnUntaggedColliderIsLeftAlone) {
  zone->InitTriggersAI({&CarOf(*second)});
  zone->l_allowRandomValue = {false};
  zone->l_targetsValues = {0.4f};
  zone->successRate_BestTargetPos = {100};
  // The roof trigger is untagged.
  zone->on_trigger_enter(*CarOf(*second).ColliderCarOnBack);
  EXPECT_TRUE(second->allowRandomValues);
  // The same car now enters with its tagged body collider, so the disabled driver is the one
  // reason left for leaving it alone.
  second->set_enabled(false);
  zone->on_trigger_enter(*CarOf(*second).BodyCollider->get_component<engine::Collider>());
  EXPECT_TRUE(second->allowRandomValues);
}

TEST_F(TriggerZoneTest, ACarDrivingThroughTheZoneIsChanged) {
  zone->InitTriggersAI({human, &CarOf(*second), &CarOf(*third)});
  zone->l_allowRandomValue = {true, false, false};
  zone->l_targetsValues = {0, 0.25f, 0.25f};
  zone->successRate_BestTargetPos = {100, 100, 100};
  // No handler is called by hand here: the cars have 3 s to drive into the zone, and the physics
  // must report the entry.
  Step(150);
  EXPECT_FALSE(second->allowRandomValues);
  EXPECT_FALSE(third->allowRandomValues);
}

TEST(TriggersAIFields, ShortListsAreRefused) {
  // `check_fields` needs no world, only the lists. It names the list that is too short, one entry
  // against two, and accepts the zone once all three have the same length.
  TriggersAI zone;
  zone.l_allowRandomValue = {true, true};
  zone.l_targetsValues = {0.1f, 0.2f};
  zone.successRate_BestTargetPos = {100};
  std::string field, problem;
  EXPECT_FALSE(zone.check_fields(field, problem));
  EXPECT_EQ(field, "successRate_BestTargetPos");
  zone.successRate_BestTargetPos = {100, 50};
  EXPECT_TRUE(zone.check_fields(field, problem));
}

// ---------------------------------------------------------------- a race

TEST_F(RaceWorldTest, AComputerCarLapsASmallCircuit) {
  Ground();
  std::vector<Vector3> line;
  constexpr int kPoints = 16;
  constexpr float kRadius = 7.0f;
  for (int k = 0; k < kPoints; ++k) {
    // Point 0 lies at (0, 0, -7) and point 1, 22.5 degrees on, at about (2.68, 0, -6.47). The car
    // starts on point 0 with a yaw of 90, so it looks along +x in the direction of travel.
    const float a = 2.0f * engine::kPi * k / kPoints;
    line.push_back({kRadius * std::sin(a), 0, -kRadius * std::cos(a)});
  }
  track_test::MakeCircuit(world, line);
  TargetOf(2, line[1]);
  CarAI& ai = ComputerCar(line[0] + Vector3(0, 0.05f, 0), 90);
  CarController& car = CarOf(ai);
  car.game_object().add_component<CarPathFollow>();
  DevLog log;

  float farthest = 0;
  for (int frame = 0; frame < 1500; ++frame) {  // 30 s
    Step();
    const Vector3 p = car.transform().position();
    // Compares the distance from the centre, seen from above, with the radius and keeps the worst
    // step. A car cutting the corner and one running wide count alike.
    farthest = std::max(farthest, std::fabs(std::hypot(p.x, p.z) - kRadius));
  }
  const auto& follow = *car.game_object().get_component<CarPathFollow>();
  // The counter stands at 1 during the first lap, so 3 means two finished laps, about 88 units of
  // track in 30 s.
  EXPECT_GE(follow.iLapCounter, 3) << "two laps done";
  EXPECT_LT(farthest, 2.0f) << "the car stays near the line";
  EXPECT_EQ(log.Count("Car need to be respawn"), 0);
  EXPECT_FALSE(car.b_CarIsRespawning);
}

}  // namespace

// Car-to-car impacts: the lock-out and the fixed grip afterwards, big impacts
// dealt by a charged human car, and the steering-target hook for other drivers.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "game/championship/championship_state.h"
#include "game/vehicle/check_other_car_collision.h"
#include "game/vehicle/impact.h"
#include "game/vehicle/vexo_skid.h"
#include "game/track/car_ai.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::Vector3;

// Impacts are tested in two ways: cars that really fly into each other, and contacts built by
// HitBy and handed to on_collision_enter, which fix the moment of the hit and who dealt it.
class ImpactTest : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    world.create_object("P1_Target_Part2");  // the computer driver's steering target
  }
  /// A car from the template with the parts an impact needs (its own bump sound and `impact`),
  /// flying level without forces of its own so that only contacts and pushes move it.
  impact& FlyingCar(const Vector3& position, const Vector3& velocity, float yaw_degrees = 0.0f) {
    // SpawnCar strips the template's own impact part, so the one added below is the car's only
    // one. The car and its parts start on the next frame, which is why tests step once before they
    // hit it or set its grip.
    CarController& car = SpawnCar(position, glm::angleAxis(glm::radians(yaw_degrees), Vector3(0, 1, 0)));
    car.game_object().add_component<engine::AudioSource>();
    impact& part = car.game_object().add_component<impact>();
    car.b_UseSlidingSystem = true;
    auto* body = car.game_object().get_component<engine::Rigidbody>();
    body->useGravity = false;
    body->set_velocity(velocity);
    return part;
  }
  static CarController& CarOf(impact& part) { return *part.game_object().get_component<CarController>(); }
  // Describes a hit by the other car without the two touching. It reads that car through its
  // impact part, so it must be called while the part still exists.
  static engine::Collision HitBy(impact& other) {
    engine::Collision c;
    c.gameObject = &other.game_object();
    c.rigidbody = CarOf(other).rb.get();
    c.relativeVelocity = {0, 0, 3};
    return c;
  }
  // The flag alone is not enough: brake force and both grip values must be zero as well during the
  // lock-out.
  static bool LockedOut(CarController& car) {
    return car.b_AccelerationImpact && car.BrakeForce == 0 && car.Coeff == 0 && car.CoeffZ == 0;
  }
  // These are fixed numbers that the impact writes when the lock-out ends, not the values the car
  // had before the hit.
  static bool Restored(CarController& car) {
    return !car.b_AccelerationImpact && car.BrakeForce == 35 && car.Coeff == 0.2f && car.CoeffZ == 1.5f;
  }
};

TEST_F(ImpactTest, TwoCarsThatMeetAreLockedOutThenGetTheFixedGrip) {
  impact& a = FlyingCar({0, 1, -10}, {0, 0, 3});
  // Turned by 180 degrees so that both cars travel nose first. They close at 6 units per second
  // from 1.5 apart, so even their centres would meet after 0.25 s, about 13 steps, well within the
  // limit of 50.
  impact& b = FlyingCar({0, 1, -8.5f}, {0, 0, -3}, 180);
  Step();  // both start
  // Grip a surface had given them, which the impact does not bring back.
  for (impact* part : {&a, &b}) {
    // None of these values matches the locked-out zeros or the fixed grip, so a car that merely
    // got its old values back would fail Restored.
    CarOf(*part).BrakeForce = 12;
    CarOf(*part).Coeff = 0.15f;
    CarOf(*part).CoeffZ = 0.5f;
  }
  int steps = 0;
  // Stops in the very step that locks out the first car, so the timers below can still be compared
  // with their full starting value.
  while (!CarOf(a).b_AccelerationImpact && steps < 50) {
    Step();
    ++steps;
  }
  ASSERT_LT(steps, 50) << "the cars never met";
  for (impact* part : {&a, &b}) {
    EXPECT_TRUE(LockedOut(CarOf(*part))) << part->game_object().name;
    EXPECT_EQ(part->timerDisableAccelerationAndRotation, 0.25f);
    EXPECT_EQ(part->power, 0.5f);
    EXPECT_TRUE(part->audioSource->is_playing());
    EXPECT_EQ(part->audioSource->volume, 0.05f);
  }
  Step(10);  // 0.2 s of the 0.25 s lock-out
  EXPECT_TRUE(CarOf(a).b_AccelerationImpact);
  EXPECT_TRUE(CarOf(b).b_AccelerationImpact);
  // Makes 15 steps, or 0.3 s, since the hit, which is past the 0.25 s lock-out.
  Step(5);
  EXPECT_TRUE(Restored(CarOf(a)));
  EXPECT_TRUE(Restored(CarOf(b)));
}

TEST_F(ImpactTest, TheHitCarIsPushedAgainstItsOwnTravel) {
  impact& hit = FlyingCar({0, 1, -10}, {0, 0, 2});
  impact& rammer = FlyingCar({5, 1, -10}, {0, 0, 0});
  Step();
  // The rammer stands 5 units to the side and never touches the car, so the push can only come
  // from this call. It shows in the velocity after the next step.
  hit.on_collision_enter(HitBy(rammer));
  Step();
  // The push takes the power of an ordinary hit off the speed: 2 - 0.5 = 1.5. Nothing is added
  // along x, although the rammer stands on that side.
  EXPECT_NEAR(CarOf(hit).rb->velocity().z, 1.5f, 1e-4f);
  EXPECT_NEAR(CarOf(hit).rb->velocity().x, 0.0f, 1e-4f);
}

// Who rams the car, and what the car gets.
struct RamCase {
  const char* name;
  bool rammerHasDriver;
  // Counts only when rammerHasDriver is set.
  bool rammerDriverEnabled;
  bool rammerCharged;  // its b_CheckBigImpactStep_Two
  bool rammerHasImpact;
  bool big;
};

TEST_F(ImpactTest, OnlyAChargedHumanRammerDealsABigImpact) {
  const std::vector<RamCase> cases = {
      {"charged human", false, false, true, true, true},
      {"uncharged human", false, false, false, true, false},
      {"human car with its driver switched off", true, false, true, true, true},
      {"computer car, even flagged", true, true, true, true, false},
      {"car without an impact part", false, false, false, false, false},
  };
  for (const RamCase& c : cases) {
    impact& hit = FlyingCar({0, 1, -10}, {0, 0, 2});
    impact& rammer = FlyingCar({5, 1, -10}, {0, 0, 0});
    engine::GameObject& rammerCar = rammer.game_object();
    // A driver that is present but switched off leaves the car counting as human, so the enabled
    // state is set before the first frame.
    if (c.rammerHasDriver) rammerCar.add_component<CarAI>().set_enabled(c.rammerDriverEnabled);
    Step();
    // Set after the frame, because the part also changes this flag itself while frames run.
    rammer.b_CheckBigImpactStep_Two = c.rammerCharged;
    // Built before the rammer's impact part may be destroyed, because HitBy needs the part to find
    // the car.
    const engine::Collision collision = HitBy(rammer);
    if (!c.rammerHasImpact) world.destroy(rammer);
    hit.on_collision_enter(collision);
    EXPECT_TRUE(LockedOut(CarOf(hit))) << c.name;
    EXPECT_EQ(hit.timerDisableAccelerationAndRotation, c.big ? 1.0f : 0.25f) << c.name;
    EXPECT_EQ(hit.power, c.big ? 0.75f : 0.5f) << c.name;
    EXPECT_EQ(hit.audioSource->volume, c.big ? 0.1f : 0.05f) << c.name;
    Step();
    // A big impact takes 0.75 off the speed of 2 and leaves 1.25; an ordinary one takes 0.5 and
    // leaves 1.5.
    EXPECT_NEAR(CarOf(hit).rb->velocity().z, c.big ? 1.25f : 1.5f, 1e-4f) << c.name;
    // Both cars go before the next case, which spawns its own pair at the same places.
    world.destroy(hit.game_object());
    world.destroy(rammerCar);
    Step();
  }
}

TEST_F(ImpactTest, ContactsThatAreNoCarHitAreIgnored) {
  impact& hit = FlyingCar({0, 1, -10}, {0, 0, 2});
  impact& rammer = FlyingCar({5, 1, -10}, {0, 0, 0});
  Step();
  CarController& car = CarOf(hit);

  // A second hit during the lock-out changes nothing, not even from a charged human.
  hit.on_collision_enter(HitBy(rammer));
  rammer.b_CheckBigImpactStep_Two = true;
  hit.on_collision_enter(HitBy(rammer));
  // A charged hit that was accepted would have set the timer to 1.
  EXPECT_EQ(hit.timerDisableAccelerationAndRotation, 0.25f);
  Step();
  // A second ordinary push would have left 1.0, and a big one 0.75.
  EXPECT_NEAR(car.rb->velocity().z, 1.5f, 1e-4f) << "pushed once";
  Step(15);
  // The lock-out must be over here, or it would itself be the reason why the contacts below are
  // ignored.
  ASSERT_TRUE(Restored(car));

  // Scenery, and any hit after the finish.
  engine::GameObject& wall = world.create_object("Wall");
  wall.tag = "Wall";
  engine::Collision scenery;
  scenery.gameObject = &wall;
  hit.on_collision_enter(scenery);
  // Can be checked without a step, because an accepted hit locks the car out within the call
  // itself.
  EXPECT_TRUE(Restored(car)) << "a wall";
  car.raceIsFinished = true;
  hit.on_collision_enter(HitBy(rammer));
  EXPECT_TRUE(Restored(car)) << "after the finish";
}

TEST_F(ImpactTest, AHitComputerCarStandsStillForTheLockOut) {
  impact& hit = FlyingCar({0, 1, -10}, {0, 0, 2});
  CarAI& driver = hit.game_object().add_component<CarAI>();
  impact& rammer = FlyingCar({5, 1, -10}, {0, 0, 0});
  Step(2);  // the part sees its car's driver enabled
  EXPECT_EQ(hit.carAI.get(), &driver);
  hit.on_collision_enter(HitBy(rammer));
  // The driver is halted in the call itself and released once the lock-out has run out, 0.3 s
  // later at the check below.
  EXPECT_TRUE(driver.b_Impact);
  Step(15);
  EXPECT_FALSE(driver.b_Impact);
  EXPECT_TRUE(Restored(CarOf(hit)));
}

// A script for a human car at (or above) its base top speed: frames at top speed going
// straight, then frames turning, then frames straight again.
struct ChargeCase {
  const char* name;
  int straightFrames, turningFrames, straightAgainFrames;
  bool chargedAtTheEnd;  // b_CheckBigImpactStep_Two
};

// The cases bracket the limits: 0.4 s at top speed is too short and 0.6 s is enough, while a
// charge still holds after 0.3 s of turning and is gone after 0.52 s.
TEST_F(ImpactTest, AHumanCarChargesAtTopSpeedForTheFirstPartOfItsNextTurn) {
  // Frames of one physics step: 0.02 s.
  const std::vector<ChargeCase> cases = {
      {"0.4 s at top speed, then turning: not charged yet", 20, 3, 0, false},
      {"0.6 s at top speed, then turning 0.3 s", 30, 15, 0, true},
      {"turning past 0.5 s discharges", 30, 26, 0, false},
      {"ending the turn discharges", 30, 10, 1, false},
      {"no second charge without dropping below top speed", 30, 26, 30, false},
  };
  for (const ChargeCase& c : cases) {
    impact& part = FlyingCar({0, 1, -25}, {0, 0, 5});
    CarController& car = CarOf(part);
    // If the car's top speed were above 5, it would never count as being at top speed, and the
    // cases that expect no charge would pass for the wrong reason.
    ASSERT_GE(5.0f, car.MaxSpeed);
    Step(c.straightFrames);
    car.turnDirection = 1;
    Step(c.turningFrames);
    if (c.straightAgainFrames > 0) {
      car.turnDirection = 0;
      Step(c.straightAgainFrames);
      // Turns again, the other way, because a charge shows only in a turn. A charge that was kept
      // or built up anew on the straight would appear in these frames.
      car.turnDirection = -1;
      Step(5);
    }
    EXPECT_EQ(part.b_CheckBigImpactStep_Two, c.chargedAtTheEnd) << c.name;
    // Each case gets a new car, so no gauge or charge carries over.
    world.destroy(part.game_object());
    Step();
  }
}

TEST_F(ImpactTest, ComputerCarsAndSlowCarsNeverCharge) {
  impact& computer = FlyingCar({0, 1, -25}, {0, 0, 5});
  computer.game_object().add_component<CarAI>();
  impact& slow = FlyingCar({3, 1, -25}, {0, 0, 4});
  ASSERT_LT(4.0f, CarOf(slow).MaxSpeed);
  // The same 0.6 s of straight driving that charges a human car at top speed, so only the driver
  // or the lower speed can keep these two uncharged.
  Step(30);
  CarOf(computer).turnDirection = 1;
  CarOf(slow).turnDirection = 1;
  Step(10);
  EXPECT_FALSE(computer.b_CheckBigImpactStep_Two);
  EXPECT_EQ(computer.BigImpactGauge, 0.0f);
  EXPECT_FALSE(slow.b_CheckBigImpactStep_Two);
  EXPECT_EQ(slow.BigImpactGauge, 0.0f);
}

TEST_F(ImpactTest, TheChampionshipSkidSwitchRemovesSkidMarksFromCarsWithAnImpactPart) {
  auto& holder = world.create_object("championshipManager");
  auto& championship = holder.add_component<championshipM>();
  // The instance pointer is static and outlives this test's world, so it is cleared at the end;
  // otherwise later tests would find a destroyed championship.
  championshipM::instance = &championship;
  for (bool skidMarks : {true, false}) {
    championship.b_GlobalSkidMark = skidMarks;
    CarController& car = SpawnCar({0, 1, -25});
    // SpawnCar has stripped the template's skid part, so a new one is added for the impact part to
    // keep or remove in its first frame.
    car.game_object().add_component<Vexo_Skid>();
    car.game_object().add_component<impact>();
    Step();
    EXPECT_EQ(car.game_object().get_component<Vexo_Skid>() != nullptr, skidMarks) << "switch " << skidMarks;
    world.destroy(car.game_object());
  }
  championshipM::instance = nullptr;
}

TEST(CheckOtherCarCollision, OtherDriversMoveTheSteeringTargetSideways) {
  engine::World world(testing_support::config_for(""));
  auto& car = world.create_object("Car");
  auto& target = world.create_object("P2_Target", &car);
  // All three coordinates start away from zero, which shows that the hook also clears height and
  // distance, not just the sideways offset.
  target.transform.set_local_position({0.3f, 0.2f, 4.0f});
  auto& hook = car.add_component<CheckOtherCarCollision>();
  hook.ChangeCarTargetPosition(0.5f);  // no target yet: nothing happens
  hook.CarTarget = &target;
  // Goes through the operation's name rather than a direct call, so the name and its number
  // argument are tested too.
  ASSERT_TRUE(hook.invoke_operation("ChangeCarTargetPosition", engine::OpArg{0.15f}));
  EXPECT_EQ(target.transform.local_position(), Vector3(0.15f, 0, 0));
  // The offset is absolute: 0 after 0.15 brings the target back to the middle instead of leaving
  // it at 0.15.
  hook.ChangeCarTargetPosition(0);
  EXPECT_EQ(target.transform.local_position(), Vector3(0, 0, 0));
}

}  // namespace

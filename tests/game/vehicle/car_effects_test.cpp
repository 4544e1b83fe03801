// The car's effects: sparks on wall hits, dust on loose ground, tyre smoke in
// slides, each driven from the car's own state on a bare race world.

#include "game/vehicle/car_effects.h"

#include <algorithm>
#include <string>

#include "tests/engine/physics/physics_scene.h"
#include "tests/game/track/race_test_world.h"

namespace {

using engine::Vector3;
using race_testing::RaceWorldTest;

// Shared set-up for the effects tests: it builds a car with effects, drives it at a fixed velocity
// and counts live particles. Tests run at least one step before they look at the effects.
class CarEffectsTest : public RaceWorldTest {
 protected:
  /// A human car with its effects, standing on the ground at the origin, heading +z.
  CarController& CarWithEffects(const Vector3& at = {0, 0.05f, 0}) {
    CarController& car = Car(at);
    car.game_object().add_component<CarEffects>();
    return car;
  }
  static CarEffects& EffectsOf(CarController& car) { return *car.game_object().get_component<CarEffects>(); }

  /// Drives the car at `velocity` (held every step) for `steps` steps; the most live particles seen
  /// in the sparks, the dust and the smoke.
  struct Seen {
    // Peaks over the whole drive rather than the count at its end, since a short burst may have
    // faded by then.
    size_t sparks = 0, dust = 0, smoke = 0;
  };
  Seen Drive(CarController& car, const Vector3& velocity, int steps) {
    Seen seen;
    CarEffects& fx = EffectsOf(car);
    for (int i = 0; i < steps; ++i) {
      // Set again before every step, so neither friction nor a wall slows the car for long and the
      // speed in a test case is the speed that counts.
      BodyOf(car).set_velocity(velocity);
      Step();
      // Summed over the wheels within one step, and only then compared with the peak. Two wheels
      // showing 3 and 0, then 0 and 4, give a peak of 4, not 7.
      size_t dust = 0, smoke = 0;
      for (int w = 0; w < CarController::kWheels; ++w) {
        dust += fx.Dust(w)->particles().size();
        smoke += fx.Smoke(w)->particles().size();
      }
      seen.sparks = std::max(seen.sparks, fx.Sparks()->particles().size());
      seen.dust = std::max(seen.dust, dust);
      seen.smoke = std::max(seen.smoke, smoke);
    }
    return seen;
  }
};

// One car has no effect objects and gets them made as its children; the other already has a child
// named Fx_Dust_RL, which is used as it is. Wheel 2 is RL and wheel 3 is RR.
TEST_F(CarEffectsTest, MakesItsEffectsBelowTheCarOrTakesTheTemplatesOwn) {
  CarController& made = CarWithEffects();
  CarController& given = Car({3, 0.05f, 0});
  // The child has to exist before the effects first run, or it could not be found by name.
  engine::GameObject& own = world.create_object("Fx_Dust_RL", &given.game_object());
  auto& ownDust = own.add_component<engine::ParticleSystem>();
  ownDust.simulated = true;
  ownDust.startColor = {0, 1, 0, 1};
  given.game_object().add_component<CarEffects>();
  Step();
  CarEffects& a = EffectsOf(made);
  ASSERT_NE(a.Sparks(), nullptr);
  EXPECT_EQ(a.Sparks()->game_object().name, "Fx_Sparks");
  EXPECT_EQ(a.Sparks()->game_object().parent(), &made.game_object());
  EXPECT_EQ(a.Smoke(3)->game_object().name, "Fx_Smoke_RR");
  EXPECT_TRUE(a.Dust(0)->simulated);
  EXPECT_EQ(a.Dust(0)->startColor, a.dust.color);
  EXPECT_EQ(EffectsOf(given).Dust(2), &ownDust) << "found by name";
  EXPECT_EQ(ownDust.startColor, (engine::Color{0, 1, 0, 1})) << "the template's look is kept";
}

struct SparkCase {
  const char* name;
  bool wall;
  bool otherCar;
  bool sparks;
};

class SparksTest : public CarEffectsTest, public ::testing::WithParamInterface<SparkCase> {};

// Sparks need a wall, not just a collision: running into another car at the same speed must give
// none.
TEST_P(SparksTest, OnlyWhenTheCarHitsAWall) {
  const SparkCase& c = GetParam();
  Ground();
  // The wall's near face stands at z = 1.8, which is its centre at 2.0 less half its depth of 0.4.
  if (c.wall) Box("Wall", "Wall", {0, 0.3f, 2.0f}, {10, 0.6f, 0.4f});
  if (c.otherCar) Pin(Car({0, 0.05f, 1.2f}, 0, 2));
  CarController& car = CarWithEffects();
  // An independent witness of the hit. Without it the case with the other car would also pass if
  // the two never touched.
  auto& contacts = car.game_object().add_component<physics_test::ContactLog>();
  Step(10);
  const Seen seen = Drive(car, {0, 0, 3.0f}, 40);
  EXPECT_EQ(seen.sparks > 0, c.sparks) << seen.sparks << " sparks";
  // Contact with the ground is left out, and so are touches at 2.0 or slower; the car is driven at
  // 3.0, so a real hit is well above that.
  const bool hitSomething = std::any_of(contacts.enters.begin(), contacts.enters.end(), [](const engine::Collision& e) {
    return e.gameObject && e.gameObject->name != "Ground" && glm::length(e.relativeVelocity) > 2.0f;
  });
  EXPECT_EQ(hitSomething, c.wall || c.otherCar) << "the car did run into what stands ahead";
  if (c.sparks) {
    EXPECT_GE(seen.sparks, 10u) << "a hit at speed throws a real burst";
    EXPECT_LE(seen.sparks, 200u);
  }
}

INSTANTIATE_TEST_SUITE_P(Contacts, SparksTest,
                         ::testing::Values(SparkCase{"WallAhead", true, false, true},
                                           SparkCase{"OpenRoad", false, false, false},
                                           SparkCase{"AnotherCarAhead", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DustCase {
  const char* name;
  const char* ground;
  float speed;
  bool dust;
};

class DustTest : public CarEffectsTest, public ::testing::WithParamInterface<DustCase> {};

// Two conditions must hold together, and the cases without dust each lack one: the road is not
// loose ground, and the car at speed 0 on grass does not move.
TEST_P(DustTest, OnlyOnLooseGroundAndOnlyWhileMoving) {
  const DustCase& c = GetParam();
  // The box is 1 high and centred at −0.5, so its top lies at y = 0. The birth height of 0.02
  // checked below is therefore just above the surface.
  Box("Ground", c.ground, {0, -0.5f, 0}, {60, 1, 60});
  CarController& car = CarWithEffects();
  Step(10);
  const Seen seen = Drive(car, {0, 0, c.speed}, 30);
  EXPECT_EQ(seen.dust > 0, c.dust) << seen.dust << " dust puffs";
  EXPECT_EQ(seen.smoke, 0u) << "driving straight makes no smoke";
  if (c.dust) {
    const engine::ParticleSystem& rear = *EffectsOf(car).Dust(2);
    EXPECT_NEAR(rear.transform().position().y, 0.02f, 0.01f) << "born where the wheel meets the ground";
    // The car heads +z, so behind it means a smaller z. Puffs carried along with the car would
    // fail this.
    EXPECT_LT(rear.particles().front().position.z, car.transform().position().z - 0.5f)
        << "the dust stays behind the car";
  }
}

INSTANTIATE_TEST_SUITE_P(Grounds, DustTest,
                         ::testing::Values(DustCase{"Road", "Road", 3.0f, false},
                                           DustCase{"Grass", "Grass", 3.0f, true},
                                           DustCase{"Dirt", "Dirt", 2.0f, true},
                                           DustCase{"GrassStandingStill", "Grass", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The straight run comes first because smoke left over from a slide would still be counted in it.
TEST_F(CarEffectsTest, SmokeOnlyWhileSliding) {
  Ground();
  CarController& car = CarWithEffects();
  Step(10);
  EXPECT_EQ(Drive(car, {0, 0, 3.0f}, 30).smoke, 0u) << "straight on";
  // The car heads +z, so this velocity has 1.5 straight ahead and 1.5 across it; the part across
  // is the slide.
  const Seen sliding = Drive(car, {1.5f, 0, 1.5f}, 20);
  EXPECT_GT(sliding.smoke, 0u) << "sideways at 1.5";
  EXPECT_EQ(sliding.dust, 0u) << "a road makes no dust";
}

// Covers two ways to stop: a pause freezes the puffs where they are, while a hidden car lets the
// old ones run out and adds no more.
TEST_F(CarEffectsTest, NothingWhileTheCarIsHiddenAndAllHoldsWhilePaused) {
  Box("Ground", "Grass", {0, -0.5f, 0}, {60, 1, 60});
  CarController& car = CarWithEffects();
  Step(10);
  Drive(car, {0, 0, 3.0f}, 10);
  CarEffects& fx = EffectsOf(car);
  car.Pause();
  const size_t held = fx.Dust(0)->particles().size();
  // With no puffs to hold, the comparison after the pause would be 0 against 0 and prove nothing.
  ASSERT_GT(held, 0u);
  Step(20);
  EXPECT_TRUE(fx.Dust(0)->is_paused());
  EXPECT_EQ(fx.Dust(0)->particles().size(), held);
  // Pause is a toggle, so this second call lets the car go on.
  car.Pause();
  Step(1);
  EXPECT_TRUE(fx.Dust(0)->is_playing());
  car.DeactivateCar();  // as a respawn does
  // Long enough for the puffs already in the air to live out their time.
  Step(70);
  EXPECT_EQ(fx.Dust(0)->emissionRate, 0.0f);
  EXPECT_EQ(fx.Dust(0)->particles().size(), 0u) << "the old puffs fade, no new ones come";
}

// check_fields looks only at the values, so a component outside any world will do. It returns
// false and names the field at fault, and the defaults must pass first.
TEST_F(CarEffectsTest, BadLooksAreRefused) {
  CarEffects fx;
  std::string field, problem;
  EXPECT_TRUE(fx.check_fields(field, problem));
  fx.smoke.lifetime = 0.0f;
  EXPECT_FALSE(fx.check_fields(field, problem));
  EXPECT_EQ(field, "smoke.lifetime");
  // Made valid again, so that the next refusal can only come from the slip range.
  fx.smoke.lifetime = 1.0f;
  // A full-smoke slip equal to the minimum is refused, as it leaves no range between the two.
  fx.smokeFullSlip = fx.smokeMinSlip;
  EXPECT_FALSE(fx.check_fields(field, problem));
  EXPECT_EQ(field, "smokeFullSlip");
}

}  // namespace

namespace {

// The dust and smoke take the ground under each wheel from the car's own suspension rays of the
// step rather than casting those rays again: with all four wheels down the effects add no ray,
// and what they show is what the previous test checks.
TEST_F(CarEffectsTest, TheWheelsGroundComesFromTheCarsOwnRays) {
  Box("Ground", "Grass", {0, -0.5f, 0}, {60, 1, 60});
  CarController& car = CarWithEffects();
  Step(10);
  // The comparison below is meant for a car with all its wheels down, so the test stops here if
  // one is in the air.
  ASSERT_EQ(car.NumberOfWheelThatTouchGround, CarController::kWheels);
  engine::Physics& physics = world.physics();
  physics.set_profiling(true);
  // Clears the counters, runs one step and returns the rays cast in it; profiling has to be
  // switched on beforehand.
  auto raysOfAStep = [&] {
    physics.reset_profile();
    Step();
    return physics.profile().rays;
  };
  CarEffects& fx = EffectsOf(car);
  // The same standing car is measured twice, first with its effects off and then on, so any
  // difference in rays would be the effects' own.
  fx.set_enabled(false);
  const int64_t without = raysOfAStep();
  fx.set_enabled(true);
  const int64_t with = raysOfAStep();
  EXPECT_EQ(with, without);
  // Equal counts would also come from effects that do nothing, so the dust has to appear as well.
  const Seen seen = Drive(car, {0, 0, 3.0f}, 20);
  EXPECT_GT(seen.dust, 0u) << "the ground from the car's rays still names the grass";
}

}  // namespace

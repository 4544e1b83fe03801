// Rigid bodies: falling and resting, gravity, the four force modes, torques,
// kinematic switching, sweeping moves and the centre of mass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::ForceMode;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;
using namespace physics_test;

// Compares axis by axis, so the tolerance holds for each component and not for the distance
// between the points. A failure does not end the calling test.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rigidbody, FallingBallLandsAndRests) {
  struct Case {
    const char* ground;
    bool mesh;
  };
  // Both kinds of ground have to give the same result, so the expectations below are shared and
  // the trace tells which one failed.
  for (const Case c : {Case{"box", false}, Case{"mesh", true}}) {
    SCOPED_TRACE(c.ground);
    engine::World world;
    if (c.mesh)
      ground_mesh(world);
    else
      ground_box(world);
    Rigidbody& rb = ball(world, {1, 3, -2});
    // Ten steps of 0.02 s are 0.2 s: long enough for a clear fall, too short to reach the ground
    // from y 3.
    world.run_frames(10, kStep);
    EXPECT_LT(rb.transform().position().y, 2.9f);  // it falls
    EXPECT_LT(rb.velocity().y, -1.0f);
    world.run_frames(140, kStep);
    // At rest the centre lies one radius, 0.5, above the ground. x and z must be where they
    // started, so the ball may not roll or drift on landing.
    ExpectNear(rb.transform().position(), {1, 0.5f, -2}, 0.03f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  }
}

TEST(Rigidbody, GravityCanBeSwitchedOffOrTurned) {
  engine::World world;
  Rigidbody& floating = ball(world, {0, 5, 0}, 0.5f, "Floating");
  floating.useGravity = false;
  world.run_frames(50, kStep);
  // Exact comparison is meant: with gravity off nothing acts on the ball, so not even a rounding
  // error may appear in 50 steps.
  EXPECT_EQ(floating.transform().position(), Vector3(0, 5, 0));
  EXPECT_EQ(floating.velocity(), Vector3(0));

  engine::World sideways;
  // Gravity belongs to one World, so this test uses a second one. An acceleration of 3 over one
  // second gives a speed of 3 along x, and none downwards.
  sideways.physics().gravity = {3, 0, 0};
  Rigidbody& rb = ball(sideways, {0, 0, 0});
  sideways.run_frames(50, kStep);  // one second
  ExpectNear(rb.velocity(), {3, 0, 0}, 1e-4f);
}

TEST(Rigidbody, VelocityReadsBackAtOnceAndMovesTheBody) {
  engine::World world;
  Rigidbody& rb = ball(world, {0, 0, 0});
  rb.useGravity = false;
  rb.set_velocity({2, 0, 0});
  rb.set_angular_velocity({0, 1, 0});
  // Read before any step has run, so the setters must be visible through the getters without
  // waiting for the simulation.
  EXPECT_EQ(rb.velocity(), Vector3(2, 0, 0));
  EXPECT_EQ(rb.angular_velocity(), Vector3(0, 1, 0));
  world.run_frames(50, kStep);
  ExpectNear(rb.transform().position(), {2, 0, 0}, 1e-3f);
  // 1 rad/s for one second about y, less the default angular drag.
  EXPECT_NEAR(glm::angle(rb.transform().rotation()), 1.0f, 0.05f);
}

/// A body without gravity pushed by `push` every step for one second.
Rigidbody& Pushed(engine::World& world, float mass, std::function<void(Rigidbody&)> push) {
  Rigidbody& rb = crate(world, {0, 0, 0});
  rb.mass = mass;
  rb.useGravity = false;
  // Without this the spin would lose a little in every step and the torque tests would depend on
  // the default drag.
  rb.angularDrag = 0;
  auto& hook = rb.game_object().add_component<StepHook>();
  // The hook stays with the object after this function returns, so it holds its own copy of
  // `push`. The body is owned by the World, which is why it can be captured by reference and
  // returned; the caller has to keep the World alive while using it.
  hook.each_step = [&rb, push] { push(rb); };
  world.run_frames(50, kStep);
  return rb;
}

TEST(Rigidbody, ForceModes) {
  struct Case {
    const char* name;
    float mass;
    ForceMode mode;
    bool every_step;
    float expected_speed;
  };
  // The push is always 10. Over one second a force on mass 2 gives 10 / 2 = 5 and an acceleration
  // gives 10 whatever the mass. Given once, an impulse on mass 2 gives 10 / 2 = 5 and a velocity
  // change gives 10.
  const Case cases[] = {
      {"force over a second: F/m", 2, ForceMode::Force, true, 5},
      {"acceleration over a second ignores mass", 7, ForceMode::Acceleration, true, 10},
      {"one impulse: p/m", 2, ForceMode::Impulse, false, 5},
      {"one velocity change, light body", 1, ForceMode::VelocityChange, false, 10},
      {"one velocity change, heavy body", 50, ForceMode::VelocityChange, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    bool first = true;
    Rigidbody& rb = Pushed(world, c.mass, [&](Rigidbody& body) {
      // The hook runs in all 50 steps, so the flag limits the impulse and velocity change cases to
      // the first one; otherwise they would add up 50 times.
      if (c.every_step || first) body.add_force({10, 0, 0}, c.mode);
      first = false;
    });
    ExpectNear(rb.velocity(), {c.expected_speed, 0, 0}, 1e-3f);
  }
}

TEST(Rigidbody, ForceAtAPositionOffTheCentreSpinsTheBody) {
  engine::World world;
  Rigidbody& centred = Pushed(world, 1, [](Rigidbody& b) {
    b.add_force_at_position({0, 0, 10}, b.world_center_of_mass());
  });
  engine::World world2;
  Rigidbody& off = Pushed(world2, 1, [](Rigidbody& b) {
    // The point is worked out anew in each step, which keeps the arm one unit along world x while
    // the body moves and turns. The torque is arm × force: (1, 0, 0) × (0, 0, 10) = (0, -10, 0).
    b.add_force_at_position({0, 0, 10}, b.world_center_of_mass() + Vector3(1, 0, 0));
  });
  EXPECT_EQ(centred.angular_velocity(), Vector3(0));
  // Pushed forward on its right side it turns left (about -y); the push still moves it forward.
  EXPECT_LT(off.angular_velocity().y, -1.0f);
  EXPECT_NEAR(off.angular_velocity().x, 0, 1e-4f);
  EXPECT_NEAR(off.angular_velocity().z, 0, 1e-4f);
  EXPECT_GT(off.velocity().z, 5.0f);
}

TEST(Rigidbody, VelocityChangeAtAPositionIgnoresMass) {
  for (float mass : {0.5f, 80.0f}) {
    SCOPED_TRACE(mass);
    engine::World world;
    Rigidbody& rb = crate(world, {0, 0, 0});
    rb.mass = mass;
    rb.useGravity = false;
    // The box's centre of mass is at its origin, so the push has no lever arm. That is why the
    // spin below can be compared with zero exactly, for the light body and the heavy one.
    rb.add_force_at_position({0, 0, -0.5f}, rb.transform().position(), ForceMode::VelocityChange);
    world.run_frames(1, kStep);
    ExpectNear(rb.velocity(), {0, 0, -0.5f}, 1e-5f);
    EXPECT_EQ(rb.angular_velocity(), Vector3(0));
  }
}

TEST(Rigidbody, RelativeForceAndTorqueFollowTheBodysRotation) {
  engine::World world;
  Rigidbody& rb = Pushed(world, 1, [](Rigidbody& b) { b.add_relative_force({0, 0, 10}); });
  // This body is not turned, so its own forward is world +z and the result matches a plain force.
  ExpectNear(rb.velocity(), {0, 0, 10}, 1e-3f);

  engine::World turned;
  Rigidbody& t = crate(turned, {0, 0, 0});
  t.useGravity = false;
  t.transform().set_euler_angles({0, 90, 0});  // forward now points along +x
  t.add_relative_force({0, 0, 5}, ForceMode::VelocityChange);
  t.add_relative_torque({1, 0, 0}, ForceMode::VelocityChange);  // about its own right axis
  turned.run_frames(1, kStep);
  // The quarter turn about y takes local +z to world +x, so the push (0, 0, 5) arrives as (5, 0,
  // 0).
  ExpectNear(t.velocity(), {5, 0, 0}, 1e-4f);
  const Vector3 w = t.angular_velocity();
  EXPECT_NEAR(w.x, 0, 1e-4f);
  // The change is 1 rad/s about local +x; the limit of 0.9 leaves room for the default angular
  // drag during the step.
  EXPECT_LT(w.z, -0.9f);  // its right axis is world -z
}

TEST(Rigidbody, TorqueTurnsTheBodyItsWay) {
  engine::World world;
  Rigidbody& rb = Pushed(world, 1, [](Rigidbody& b) { b.add_torque({0, 2, 0}); });
  EXPECT_GT(rb.angular_velocity().y, 1.0f);
  EXPECT_NEAR(rb.angular_velocity().x, 0, 1e-5f);
  // A pure torque must not move the body, so the speed stays exactly zero.
  EXPECT_EQ(rb.velocity(), Vector3(0));
}

TEST(Rigidbody, DragSlowsByTheStepFactor) {
  engine::World world;
  Rigidbody& rb = ball(world, {0, 0, 0});
  rb.useGravity = false;
  rb.drag = 5;
  rb.set_velocity({10, 0, 0});
  world.run_frames(1, kStep);
  // Each step divides the speed by 1 + drag × step: 10 / 1.1 is about 9.091. The tolerance is
  // tight enough to rule out multiplying by 1 - 0.1, which would give 9.
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * 0.02f), 1e-4f);
}

TEST(Rigidbody, KinematicSwitchAtRunTime) {
  engine::World world;
  // The ground lies far below, so the ball is in free fall for the whole test and no landing
  // disturbs the checks.
  ground_box(world, -50);
  Rigidbody& rb = ball(world, {0, 10, 0});
  world.run_frames(20, kStep);
  ASSERT_LT(rb.velocity().y, -1.0f);

  rb.set_kinematic(true);
  EXPECT_EQ(rb.velocity(), Vector3(0));  // at once
  const Vector3 held = rb.transform().position();
  world.run_frames(30, kStep);
  EXPECT_EQ(rb.transform().position(), held);
  // The force must be dropped, not saved up: if it acted after the switch back, the ball would not
  // have sunk below its held height at the end.
  rb.add_force({0, 1000, 0});  // a kinematic body feels nothing
  world.run_frames(5, kStep);
  EXPECT_EQ(rb.transform().position(), held);

  rb.set_kinematic(false);
  rb.set_velocity({0, 2, 0});  // kept: set after the switch
  world.run_frames(1, kStep);
  EXPECT_GT(rb.transform().position().y, held.y);
  world.run_frames(50, kStep);
  // Gravity works again after the switch: the upward start of 2 units/s is used up and the ball
  // falls past the height where it was held.
  EXPECT_LT(rb.transform().position().y, held.y - 1);
}

TEST(Rigidbody, TeleportedBodyKeepsItsVelocity) {
  engine::World world;
  Rigidbody& rb = ball(world, {0, 0, 0});
  rb.useGravity = false;
  rb.set_velocity({1, 0, 0});
  world.run_frames(5, kStep);
  rb.transform().set_position({10, 0, 0});
  world.run_frames(1, kStep);
  // The step after the jump adds only 1 × 0.02 to x. If the jump were taken for motion, about 9.9
  // units in one step would read as a speed near 500.
  ExpectNear(rb.transform().position(), {10.02f, 0, 0}, 1e-4f);
  ExpectNear(rb.velocity(), {1, 0, 0}, 1e-5f);
}

TEST(Rigidbody, SweptKinematicPushesButATeleportDoesNot) {
  for (bool sweep : {true, false}) {
    SCOPED_TRACE(sweep ? "move_position" : "set_position");
    engine::World world;
    Rigidbody& target = ball(world, {1.2f, 0, 0}, 0.5f, "Target");
    target.useGravity = false;
    Rigidbody& paddle = crate(world, {0, 0, 0}, {0.5f, 2, 2}, "Paddle");
    // The paddle's front face starts at x 0.25 and the ball's near side is at 0.7. At 0.1 a step
    // they meet in the fifth of the ten steps, which leaves several steps of contact.
    paddle.set_kinematic(true);
    auto& hook = paddle.game_object().add_component<StepHook>();
    hook.each_step = [&] {
      const Vector3 next = paddle.transform().position() + Vector3(0.1f, 0, 0);  // 5 units/s
      if (sweep)
        paddle.move_position(next);
      else
        paddle.transform().set_position(next);
    };
    world.run_frames(10, kStep);
    // A swept move gives the paddle a speed of 5 units/s that it passes on by contact. Placed
    // directly, it has no speed to pass on.
    if (sweep)
      EXPECT_GT(target.velocity().x, 2.0f);
    else
      EXPECT_LT(target.velocity().x, 2.0f);  // only pushed out of the overlap
  }
}

TEST(Rigidbody, MoveRotationTurnsAtOnceAndComposes) {
  engine::World world;
  Rigidbody& rb = crate(world, {0, 0, 0});
  rb.useGravity = false;
  const Quaternion q = Transform::quaternion_from_euler({0, 30, 0});
  rb.move_rotation(rb.transform().rotation() * q);
  // If the first turn waited for the next step, this call would start from the old rotation and
  // the result would be 30 degrees instead of 60.
  rb.move_rotation(rb.transform().rotation() * q);  // reads the first turn back
  EXPECT_NEAR(rb.transform().euler_angles().y, 60, 1e-3f);
  world.run_frames(3, kStep);
  // The steps must neither undo the turns nor apply them a second time.
  EXPECT_NEAR(rb.transform().euler_angles().y, 60, 1e-3f);
}

TEST(Rigidbody, CentreOfMassOffset) {
  engine::World world;
  Rigidbody& rb = crate(world, {2, 0, 0});
  rb.useGravity = false;
  rb.angularDrag = 0;
  rb.transform().set_euler_angles({0, 90, 0});
  // The offset is in the body's own axes, so it turns with the body: (0, 0, 0.5) becomes (0.5, 0,
  // 0) in the world and the centre lies at x 2.5.
  rb.set_center_of_mass({0, 0, 0.5f});  // half a unit forward: world +x after the turn
  ExpectNear(rb.world_center_of_mass(), {2.5f, 0, 0}, 1e-5f);
  world.run_frames(2, kStep);
  ExpectNear(rb.transform().position(), {2, 0, 0}, 1e-5f);  // the object does not jump
  EXPECT_EQ(rb.angular_velocity(), Vector3(0));

  // Pushed sideways at its origin, it turns about the offset centre.
  rb.add_force_at_position({0, 0, 1}, rb.transform().position(), ForceMode::VelocityChange);
  world.run_frames(1, kStep);
  // The origin is half a unit to the -x side of the centre of mass, so (-0.5, 0, 0) × (0, 0, 1) =
  // (0, 0.5, 0): the spin is about +y.
  EXPECT_GT(rb.angular_velocity().y, 0.1f);

  // Pushed through the centre of mass, it only slides.
  engine::World world2;
  Rigidbody& other = crate(world2, {0, 0, 0});
  other.useGravity = false;
  other.set_center_of_mass({0, -1, 0});
  other.add_force_at_position({3, 0, 0}, other.world_center_of_mass(), ForceMode::VelocityChange);
  world2.run_frames(10, kStep);
  EXPECT_EQ(other.angular_velocity(), Vector3(0));
  ExpectNear(other.velocity(), {3, 0, 0}, 1e-5f);
}

TEST(Rigidbody, LowCentreOfMassRightsATiltedBox) {
  // A box resting on its edge falls back onto its base when its mass sits low…
  auto tilt_after = [](Vector3 com) {
    engine::World world;
    ground_box(world);
    // Tilted by 35 degrees, the lowest corner is about 1.11 below the box's centre, so a start at
    // y 1.2 leaves it just above the ground.
    Rigidbody& rb = crate(world, {0, 1.2f, 0}, {1, 2, 1});
    rb.set_center_of_mass(com);
    rb.transform().set_euler_angles({0, 0, 35});
    world.run_frames(150, kStep);
    // The whole turn away from upright about whatever axis, so a box that falls in another
    // direction is measured too.
    return glm::degrees(glm::angle(rb.transform().rotation()));
  };
  // The box tips over once its centre of mass passes the edge it stands on. At 0.1 above the base
  // that takes about 79 degrees, at 1.9 only about 15, so a tilt of 35 separates the two cases.
  EXPECT_LT(tilt_after({0, -0.9f, 0}), 2.0f);
  // …and topples further with it high up.
  EXPECT_GT(tilt_after({0, 0.9f, 0}), 60.0f);
}

TEST(Rigidbody, ContinuousCollisionStopsAFastSmallBall) {
  for (bool ccd : {false, true}) {
    SCOPED_TRACE(ccd);
    engine::World world;
    ground_box(world, 0, {20, 0.1f, 20});
    Rigidbody& rb = ball(world, {0, 5, 0}, 0.05f);
    rb.continuousCollision = ccd;
    // At 200 units/s the ball covers 4 units a step, going from y 5 to about 1 and then -3. It
    // never overlaps the 0.1 thick plate at the end of a step, so only a check along the path can
    // stop it.
    rb.set_velocity({0, -200, 0});
    world.run_frames(20, kStep);
    if (ccd)
      EXPECT_GT(rb.transform().position().y, -0.2f);
    else
      EXPECT_LT(rb.transform().position().y, -1.0f);
  }
}

TEST(Rigidbody, ClonesGetBodiesOfTheirOwn) {
  engine::World world;
  Rigidbody& rb = ball(world, {0, 0, 0});
  rb.useGravity = false;
  // The original takes part in the simulation before it is copied, so the copy cannot simply share
  // the body that exists by then.
  world.run_frames(1, kStep);
  auto& copy = world.instantiate(rb.game_object(), {5, 0, 0}, Quaternion(1, 0, 0, 0));
  Rigidbody* other = copy.get_component<Rigidbody>();
  ASSERT_NE(other, nullptr);
  other->set_velocity({0, 0, 4});
  world.run_frames(50, kStep);
  ExpectNear(rb.transform().position(), {0, 0, 0}, 1e-4f);
  // The copy moves 4 units along z in one second and stays at y 0, which shows that it took over
  // the switched-off gravity.
  ExpectNear(copy.transform.position(), {5, 0, 4}, 1e-3f);
}

TEST(Rigidbody, BadValuesAreReportedWithObjectAndField) {
  struct Case {
    const char* name;
    std::function<void(engine::World&)> build;
    std::string expected;
  };
  const Case cases[] = {
      {"zero mass", [](engine::World& w) { crate(w, {0, 0, 0}, {1, 1, 1}, "Heavy").mass = 0; },
       "Rigidbody on 'Heavy': field 'mass': must be above 0, not 0"},
      {"negative drag", [](engine::World& w) { ball(w, {0, 0, 0}, 0.5f, "Sticky").drag = -1; },
       "Rigidbody on 'Sticky': field 'drag': must be 0 or more, not -1"},
      {"negative box size",
       [](engine::World& w) { w.create_object("Wall").add_component<engine::BoxCollider>().size = {1, -2, 1}; },
       "BoxCollider on 'Wall': field 'size'"},
      {"capsule direction",
       [](engine::World& w) { w.create_object("Pole").add_component<engine::CapsuleCollider>().direction = 3; },
       "CapsuleCollider on 'Pole': field 'direction'"},
      {"mesh index out of range",
       [](engine::World& w) {
         // Three vertices allow the indices 0 to 2, so the 7 at entry 2 is the first one out of
         // range. Entries are counted from 0.
         w.create_object("Track").add_component<engine::MeshCollider>().set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                                                 {0, 1, 7});
       },
       "MeshCollider on 'Track': field 'triangles': entry 2 is 7"},
      {"mesh under a body",
       [](engine::World& w) {
         auto& o = w.create_object("Ramp");
         // The mesh itself is valid, so the one error must come from the Rigidbody added to the
         // same object.
         o.add_component<engine::MeshCollider>().set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
         o.add_component<Rigidbody>();
       },
       "MeshCollider on 'Ramp': mesh colliders are static only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
      if (level == engine::log::Level::Error) errors.emplace_back(line);
    });
    {
      engine::World world;
      c.build(world);
      world.run_frames(5, kStep);  // reported once, not every step
    }
    // The sink refers to the local list, so it is removed before the list goes away. It also has
    // to happen before the fatal check below, which can leave the test early.
    engine::log::set_sink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
}

}  // namespace

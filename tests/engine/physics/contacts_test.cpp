// Contact calls: trigger entry and exit, collisions with their relative
// velocity and contact points, the layer matrix, and colliders leaving the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::BoxCollider;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;
using Events = std::vector<std::string>;
using namespace physics_test;

/// A static trigger box tagged "Zone", 2 units tall, centred at `at`, with a log.
ContactLog& Zone(engine::World& w, Vector3 at) {
  auto& z = w.create_object("Zone");
  z.tag = "Zone";
  z.transform.set_position(at);
  auto& box = z.add_component<BoxCollider>();
  box.isTrigger = true;
  // Reaches 2 units from the centre along x and z but only 1 along y, so a zone placed at y = 2 is
  // crossed between y = 1 and y = 3.
  box.size = {4, 2, 4};
  return z.add_component<ContactLog>();
}

TEST(Triggers, ABodyFallingThroughEntersAndLeavesOnce) {
  engine::World world;
  ContactLog& zone = Zone(world, {0, 2, 0});
  // The ball's collider sits on a child: both the child and the body's object are told.
  auto& body = world.create_object("Ball");
  body.transform.set_position({0, 6, 0});
  body.add_component<Rigidbody>();
  ContactLog& body_log = body.add_component<ContactLog>();
  // Shell carries the only collider and the body's object has none, so every entry Ball's log
  // receives has come up from the child.
  auto& shell = world.create_object("Shell", &body);
  shell.add_component<SphereCollider>().radius = 0.3f;
  ContactLog& shell_log = shell.add_component<ContactLog>();

  world.run_frames(150, kStep);  // falls through the zone and on, there is no floor
  // 150 steps of 0.02 s make 3 s, a free fall of about 44 units from y = 6. Stopping here if the
  // ball is still high keeps a missing exit from being mistaken for a slow fall.
  ASSERT_LT(body.transform.position().y, -10.0f);
  // The zone's log writes the name of the collider's own object, hence Shell and not Ball,
  // although Ball holds the Rigidbody.
  EXPECT_EQ(zone.events, (Events{"trigger_enter Shell", "trigger_exit Shell"}));
  EXPECT_EQ(body_log.events, (Events{"trigger_enter Zone", "trigger_exit Zone"}));
  EXPECT_EQ(shell_log.events, (Events{"trigger_enter Zone", "trigger_exit Zone"}));
}

TEST(Triggers, EntryAndExitAreReportedInTheStepTheyHappen) {
  engine::World world;
  auto& zone = world.create_object("Zone");
  auto& box = zone.add_component<BoxCollider>();  // x from -0.5 to 0.5
  box.isTrigger = true;
  // Starting 0.01 off a round distance keeps the touching point between two steps, so rounding in
  // the summed positions cannot shift the entry or exit to a neighbouring step.
  Rigidbody& rb = ball(world, {-1.99f, 0, 0});  // radius 0.5, 0.01 short of touching after 49 steps
  rb.useGravity = false;
  rb.set_velocity({1, 0, 0});  // 0.02 per step
  ContactLog& log = rb.game_object().add_component<ContactLog>();
  std::vector<uint64_t> steps;
  // The log runs its hook inside each contact call, right after storing the event, so steps[i] is
  // the step in which events[i] was reported.
  log.hook = [&](const std::string&) { steps.push_back(world.fixed_step_count()); };
  world.run_frames(200, kStep);
  EXPECT_EQ(log.events, (Events{"trigger_enter Zone", "trigger_exit Zone"}));
  // Contact lasts while the centres are less than 0.5 + 0.5 = 1 apart. After step 50 x is -1.99 +
  // 50 * 0.02 = -0.99, the first overlap; after step 149 it is 0.99, still inside, and after step
  // 150 it is 1.01.
  EXPECT_EQ(steps, (std::vector<uint64_t>{50, 150}));  // overlapping from x = -0.99 to x = 0.99
}

TEST(Triggers, RestingInsideEntersOnceAndLeavesWhenSwitchedOff) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& ball, bool on)> turn;
  };
  // Each entry takes the ball out of the simulation in a different way and puts it back, without
  // moving it, so the exit and the second entry come from the switch alone.
  const Case cases[] = {
      {"collider disabled", [](engine::GameObject& b, bool on) { b.get_component<SphereCollider>()->set_enabled(on); }},
      {"object deactivated", [](engine::GameObject& b, bool on) { b.set_active(on); }},
      {"body disabled", [](engine::GameObject& b, bool on) { b.get_component<Rigidbody>()->set_enabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    ground_box(world);
    ContactLog& zone = Zone(world, {0, 1, 0});
    // The ball starts at its resting height, radius 0.5 above the ground, and already inside the
    // zone, which covers y from 0 to 2.
    Rigidbody& rb = ball(world, {0, 0.5f, 0});
    world.run_frames(100, kStep);
    // The full list is compared, so a second entry during the 100 resting steps would fail here.
    EXPECT_EQ(zone.events, (Events{"trigger_enter Ball"}));
    c.turn(rb.game_object(), false);
    world.run_frames(10, kStep);
    EXPECT_EQ(zone.events, (Events{"trigger_enter Ball", "trigger_exit Ball"}));
    c.turn(rb.game_object(), true);
    world.run_frames(10, kStep);
    EXPECT_EQ(zone.events, (Events{"trigger_enter Ball", "trigger_exit Ball", "trigger_enter Ball"}));
  }
}

TEST(Triggers, AColliderDestroyedInAContactCallLeavesInThatStep) {
  engine::World world;
  ContactLog& zone = Zone(world, {0, 2, 0});
  // The ball first touches the zone when its centre falls to y = 3.5, half a unit after the start.
  Rigidbody& rb = ball(world, {0, 4, 0});
  engine::GameObject* picked = &rb.game_object();
  // The log builds the exit text from the collider's game object, so that object must still exist
  // when the exit for a destroyed ball is delivered.
  zone.hook = [&](const std::string& e) {
    if (e == "trigger_enter Ball") world.destroy(*picked);
  };
  world.run_frames(60, kStep);
  EXPECT_EQ(zone.events, (Events{"trigger_enter Ball", "trigger_exit Ball"}));
  EXPECT_EQ(world.find("Ball"), nullptr);
}

TEST(Triggers, ContactCallsThatDeleteObjectsOrTheSceneEndSafely) {
  // Three balls enter the zone in the same step; the zone's call deletes things at once.
  struct Case {
    const char* name;
    bool replace_scene;
    // The hook counts exits as well as entries. Three calls are one entry per ball with no exit
    // for a ball already deleted; one call means the two entries still due are dropped once the
    // zone's log is gone.
    size_t expected_calls;
  };
  for (const Case c : {Case{"objects deleted at once", false, 3}, Case{"scene replaced", true, 1}}) {
    SCOPED_TRACE(c.name);
    engine::World world;
    ContactLog& zone = Zone(world, {0, 2, 0});
    std::vector<engine::GameObject*> balls;
    // The balls sit at x = -1, 0 and 1 with radius 0.3, so 0.4 separates neighbours and they never
    // push each other. All have their lowest point at 3.1, just above the zone's top at 3, and so
    // enter together.
    for (int i = 0; i < 3; ++i) balls.push_back(&ball(world, {i - 1.0f, 3.4f, 0}, 0.3f).game_object());
    size_t calls = 0;
    zone.hook = [&](const std::string&) {
      ++calls;
      if (c.replace_scene) {
        // The running lambda is stored in the log that goes away here, and its captures go with
        // it, so it returns at once without reading calls, balls or c again.
        world.clear_scene_objects();  // deletes the zone too: nothing may touch it afterwards
        return;
      }
      world.destroy(*balls[calls - 1]);
      // Carries out the deletion while contact calls are still being handed out, instead of
      // leaving it until later. The pointer in balls dangles from here on, and the rising call
      // count keeps it from being used twice.
      world.flush_destroyed();
    };
    world.run_frames(30, kStep);
    EXPECT_EQ(calls, c.expected_calls);
    if (!c.replace_scene) {
      EXPECT_EQ(world.find("Ball"), nullptr);
    }
    // The physics world carries on.
    ground_box(world, 0, {20, 1, 20}, "Floor");
    // In the first case the zone and its hook are still there, and a fourth call would index past
    // the end of balls. At x = 5 with radius 0.5 this ball stays clear of the zone, which ends at
    // x = 2.
    Rigidbody& rb = ball(world, {5, 2, 0}, 0.5f, "Next");
    world.run_frames(100, kStep);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
  }
}

TEST(Triggers, ABodysTriggerReportsStaticCollidersAndOtherTriggers) {
  // A kinematic car's roof trigger against a static wall and a static trigger zone (a
  // kinematic body meets static objects only through triggers).
  engine::World world;
  auto& wall = world.create_object("Wall");
  wall.transform.set_position({0, 0, 0});
  wall.add_component<BoxCollider>();
  ContactLog& zone = Zone(world, {10, 0, 0});
  Rigidbody& car = crate(world, {0, 3, 0}, {1, 1, 1}, "Car");
  car.set_kinematic(true);
  auto& roof = world.create_object("Roof", &car.game_object());
  auto& roof_box = roof.add_component<BoxCollider>();
  roof_box.isTrigger = true;
  ContactLog& roof_log = roof.add_component<ContactLog>();
  // The body's object hears about its own box and about Roof's. The wall is entered once, through
  // Roof alone, while the zone is entered twice, once for each box.
  ContactLog& car_log = car.game_object().add_component<ContactLog>();

  world.run_frames(2, kStep);
  EXPECT_TRUE(roof_log.events.empty());
  // At y = 0.5 the car's box covers y from 0 to 1 and the wall reaches up to 0.5, so they overlap
  // by half a unit.
  car.move_position({0, 0.5f, 0});  // into the wall
  world.run_frames(2, kStep);
  car.move_position({10, 0.5f, 0});  // out of it, into the zone
  world.run_frames(2, kStep);
  EXPECT_EQ(roof_log.events, (Events{"trigger_enter Wall", "trigger_exit Wall", "trigger_enter Zone"}));
  // The car's own solid box meets triggers too (a kinematic box and a static wall do not meet).
  EXPECT_EQ(car_log.events,
            (Events{"trigger_enter Wall", "trigger_exit Wall", "trigger_enter Zone", "trigger_enter Zone"}));
  // The zone gets one call per collider, named after the object holding it, so one car shows up as
  // both Car and Roof.
  EXPECT_EQ(zone.events, (Events{"trigger_enter Car", "trigger_enter Roof"}));
}

TEST(Collisions, RelativeVelocityIsTheImpactSpeedWithContacts) {
  engine::World world;
  auto& ground = ground_box(world);
  ContactLog& ground_log = ground.add_component<ContactLog>();
  Rigidbody& rb = ball(world, {0, 3, 0});  // 2.5 above the ground
  ContactLog& ball_log = rb.game_object().add_component<ContactLog>();
  // Falling 2.5 units takes about 0.71 s, or 36 steps, which leaves over 60 of the 100 steps at
  // rest for the count of stays below.
  world.run_frames(100, kStep);

  ASSERT_EQ(ball_log.events, (Events{"collision_enter Ground"}));
  ASSERT_EQ(ground_log.events, (Events{"collision_enter Ball"}));
  const float impact = std::sqrt(2 * 9.81f * 2.5f);  // ~7 units/s
  const engine::Collision& seen_by_ball = ball_log.enters[0];
  // The velocity is the other side's minus the receiver's: 0 - (-7) = 7 for the ball and -7 for
  // the ground. Gravity adds about 0.2 per step, so the tolerance of 0.4 allows for roughly two
  // steps.
  EXPECT_NEAR(seen_by_ball.relativeVelocity.y, impact, 0.4f);  // the ground comes up at the ball
  EXPECT_NEAR(seen_by_ball.relativeVelocity.x, 0, 1e-4f);
  EXPECT_EQ(seen_by_ball.gameObject, &ground);
  EXPECT_EQ(seen_by_ball.rigidbody, nullptr);
  EXPECT_EQ(seen_by_ball.collider, ground.get_component<BoxCollider>());
  ASSERT_FALSE(seen_by_ball.contacts.empty());
  const engine::ContactPoint& cp = seen_by_ball.contacts[0];
  EXPECT_NEAR(cp.normal.y, 1, 1e-3f);  // from the ground towards the ball
  EXPECT_NEAR(cp.point.y, 0, 0.1f);
  EXPECT_NEAR(cp.point.x, 0, 1e-3f);
  EXPECT_EQ(cp.thisCollider, rb.game_object().get_component<SphereCollider>());
  EXPECT_EQ(cp.otherCollider, ground.get_component<BoxCollider>());

  const engine::Collision& seen_by_ground = ground_log.enters[0];
  EXPECT_NEAR(seen_by_ground.relativeVelocity.y, -impact, 0.4f);
  EXPECT_EQ(seen_by_ground.rigidbody, &rb);
  EXPECT_EQ(seen_by_ground.gameObject, &rb.game_object());
  ASSERT_FALSE(seen_by_ground.contacts.empty());
  EXPECT_NEAR(seen_by_ground.contacts[0].normal.y, -1, 1e-3f);
  EXPECT_EQ(seen_by_ground.contacts[0].thisCollider, ground.get_component<BoxCollider>());

  // Resting: stays every step with about no relative speed; lifted off: one exit.
  EXPECT_GT(ball_log.stays, 50);
  EXPECT_LT(glm::length(ball_log.last_stay.relativeVelocity), 0.2f);
  // Moves the ball straight to y = 5; two steps of falling from there cannot bring it back to the
  // ground, so only the exit is added.
  rb.transform().set_position({0, 5, 0});
  world.run_frames(2, kStep);
  EXPECT_EQ(ball_log.events, (Events{"collision_enter Ground", "collision_exit Ground"}));
  EXPECT_EQ(ground_log.events, (Events{"collision_enter Ball", "collision_exit Ball"}));
}

TEST(Collisions, TwoBodiesSeeEachOthersBodyAndTheChildColliderHit) {
  engine::World world;
  world.physics().gravity = {0, 0, 0};
  Rigidbody& a = crate(world, {0, 0, 0}, {1, 1, 1}, "CarA");
  auto& bumper = world.create_object("Bumper", &a.game_object());
  // The bumper covers z from 0.5 to 1.5, ahead of CarA's own box, so it is what meets CarB's face
  // at z = 3.5. The gap of 2 closes at 3 units/s in about 34 of the 50 steps.
  bumper.transform.set_local_position({0, 0, 1});
  bumper.add_component<BoxCollider>().size = {1, 0.5f, 1};
  ContactLog& a_log = a.game_object().add_component<ContactLog>();
  ContactLog& bumper_log = bumper.add_component<ContactLog>();
  Rigidbody& b = crate(world, {0, 0, 4}, {1, 1, 1}, "CarB");
  ContactLog& b_log = b.game_object().add_component<ContactLog>();
  a.set_velocity({0, 0, 3});
  world.run_frames(50, kStep);

  ASSERT_FALSE(b_log.enters.empty());
  const engine::Collision& hit = b_log.enters[0];
  EXPECT_EQ(hit.gameObject, &a.game_object());  // the other body's object, not the child's
  EXPECT_EQ(hit.rigidbody, &a);
  EXPECT_EQ(hit.collider, bumper.get_component<BoxCollider>());
  EXPECT_NEAR(hit.relativeVelocity.z, 3, 0.1f);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_EQ(hit.contacts[0].otherCollider, bumper.get_component<BoxCollider>());
  EXPECT_NEAR(hit.contacts[0].normal.z, 1, 1e-3f);
  // The bumper's object and the body's object are both told, once.
  EXPECT_EQ(a_log.events.front(), "collision_enter CarB");
  EXPECT_EQ(bumper_log.events.front(), "collision_enter CarB");
  // Counts the entries instead of comparing the whole list, so an exit after the bodies bounce
  // apart does not matter, but a second entry does.
  EXPECT_EQ(std::count(a_log.events.begin(), a_log.events.end(), "collision_enter CarB"), 1);
}

TEST(Collisions, LayerMatrixStopsAPairColliding) {
  engine::World world;
  engine::Physics& physics = world.physics();
  ground_box(world).set_layer(11);
  Rigidbody& falls = ball(world, {0, 2, 0}, 0.5f, "Ghost");
  falls.game_object().set_layer(10);
  Rigidbody& rests = ball(world, {5, 2, 0}, 0.5f, "Solid");
  rests.game_object().set_layer(12);
  physics.set_layers_collide(10, 11, false);
  EXPECT_FALSE(physics.layers_collide(10, 11));
  // The pair was set in one order only; reading it reversed shows that the matrix is symmetric.
  EXPECT_FALSE(physics.layers_collide(11, 10));
  EXPECT_TRUE(physics.layers_collide(10, 10));
  EXPECT_TRUE(physics.layers_collide(12, 11));
  world.run_frames(100, kStep);
  EXPECT_LT(falls.transform().position().y, -5.0f);
  EXPECT_NEAR(rests.transform().position().y, 0.5f, 0.03f);
  // Rays ignore the matrix.
  engine::RaycastHit hit;
  // The mask has only the bit of layer 11 set, so only the ground can answer, even though its pair
  // with layer 10 is switched off.
  EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit, 10, engine::LayerMask{1u << 11}));

  // Switched off while resting: the pair already touching comes apart too.
  physics.set_layers_collide(12, 11, false);
  world.run_frames(50, kStep);
  // One second of free fall from the resting height of 0.5 ends near y = -4.4, well past the
  // limit.
  EXPECT_LT(rests.transform().position().y, -2.0f);
}

TEST(Collisions, DisabledColliderLeavesTheWorld) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> off;
  };
  const Case cases[] = {
      {"collider disabled", [](engine::GameObject& g) { g.get_component<BoxCollider>()->set_enabled(false); }},
      {"object deactivated", [](engine::GameObject& g) { g.set_active(false); }},
      {"collider destroyed", [](engine::GameObject& g) { g.world()->destroy(*g.get_component<BoxCollider>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    auto& ground = ground_box(world);
    Rigidbody& rb = ball(world, {0, 1, 0});
    ContactLog& log = rb.game_object().add_component<ContactLog>();
    world.run_frames(50, kStep);
    ASSERT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
    c.off(ground);
    world.run_frames(50, kStep);
    EXPECT_LT(rb.transform().position().y, -2.0f);
    // The exit text reads the name of the ground's object, which outlives all three cases: even
    // the last destroys only its collider.
    EXPECT_EQ(log.events, (Events{"collision_enter Ground", "collision_exit Ground"}));
  }
}

}  // namespace

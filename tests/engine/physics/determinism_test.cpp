// The same scene, inputs and seed play out bit for bit the same, in a fresh
// World and after a scene change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::Rigidbody;
using engine::Vector3;
using namespace physics_test;

/// A pile of boxes, balls and capsules dropped on a mesh with seeded starting states,
/// some pushed off-centre every step; returns every body's pose at every step.
std::vector<float> Play(engine::World& world, int steps) {
  ground_mesh(world, 0, 8, 12);
  auto shared = std::make_shared<std::vector<Rigidbody*>>();
  std::vector<Rigidbody*>& bodies = *shared;
  engine::Random& random = world.random();
  for (int i = 0; i < 12; ++i) {
    const Vector3 at(random.range_float(-3, 3), 1 + i * 0.7f, random.range_float(-3, 3));
    Rigidbody* rb = nullptr;
    if (i % 3 == 0) {
      rb = &crate(world, at, {0.8f, 0.5f, 1.2f});
    } else if (i % 3 == 1) {
      rb = &ball(world, at, 0.4f);
    } else {
      auto& o = world.create_object("Capsule");
      o.transform.set_position(at);
      auto& cap = o.add_component<engine::CapsuleCollider>();
      cap.radius = 0.25f;
      cap.height = 1.2f;
      cap.direction = 2;
      rb = &o.add_component<Rigidbody>();
      rb->centerOfMass = {0, -0.1f, 0.2f};
    }
    rb->transform().set_euler_angles({random.range_float(0, 360), random.range_float(0, 360), 0});
    rb->set_velocity({random.range_float(-2, 2), 0, random.range_float(-2, 2)});
    rb->mass = random.range_float(0.5f, 3);
    bodies.push_back(rb);
  }
  auto& driver = world.create_object("Driver").add_component<StepHook>();
  driver.each_step = [shared] {
    for (size_t i = 0; i < shared->size(); i += 2) {
      Rigidbody& rb = *(*shared)[i];
      rb.add_force_at_position(rb.transform().forward() * 4.0f, rb.transform().transform_point({0.3f, 0, 0.5f}));
    }
  };
  std::vector<float> trace;
  for (int s = 0; s < steps; ++s) {
    world.run_frames(1, kStep);
    for (Rigidbody* rb : bodies) {
      const Vector3 p = rb->transform().position();
      const engine::Quaternion q = rb->transform().rotation();
      trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  }
  return trace;
}

TEST(Determinism, TwoFreshWorldsPlayTheSame) {
  engine::World a(engine::WorldConfig{"", 42});
  engine::World b(engine::WorldConfig{"", 42});
  const std::vector<float> first = Play(a, 200);
  const std::vector<float> second = Play(b, 200);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);  // bit for bit, every body, every step
  // The pile really moved and settled somewhere else than it started.
  EXPECT_NE(first[1], first[first.size() - 7 * 12 + 1]);
}

TEST(Determinism, AfterASceneChangeTheSameScenePlaysAsInAFreshWorld) {
  engine::World fresh(engine::WorldConfig{"", 7});
  const std::vector<float> expected = Play(fresh, 150);

  engine::World reused(engine::WorldConfig{"", 8});
  Play(reused, 61);  // another scene, for a while
  reused.clear_scene_objects();
  reused.random().seed(7);
  const std::vector<float> again = Play(reused, 150);
  ASSERT_EQ(again.size(), expected.size());
  EXPECT_TRUE(again == expected);
}

}  // namespace

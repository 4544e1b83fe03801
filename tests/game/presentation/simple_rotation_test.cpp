// SimpleRotation: a steady turn about the world axes.
#include "game/presentation/simple_rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace {

/// The angle in degrees between two rotations.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; otherwise equal rotations could read 360 degrees apart.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // The dot product is the cosine of half the angle, hence the doubling. Rounding can push it just
  // above 1, where acos gives NaN, so it is capped first.
  return 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.29578f;
}

engine::Quaternion AboutAxis(float degrees, const engine::Vector3& axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

TEST(SimpleRotation, DefaultsTurnTenDegreesASecondAboutTheWorldVertical) {
  engine::World world;
  engine::GameObject& prop = world.create_object("Prop");
  prop.add_component<SimpleRotation>();
  // Sixty frames of 1/60 s make one second.
  world.run_frames(60, 1.0 / 60.0);
  EXPECT_LT(AngleBetween(prop.transform.rotation(), AboutAxis(10.0f, {0, 1, 0})), 0.01f);
}

TEST(SimpleRotation, TurnsAboutWorldAxesNotTheObjectsOwn) {
  engine::World world;
  engine::GameObject& prop = world.create_object("Prop");
  const engine::Quaternion tilt = AboutAxis(90.0f, {1, 0, 0});
  prop.transform.set_rotation(tilt);
  auto& spin = prop.add_component<SimpleRotation>();
  spin.speed = 45;
  spin.dir = {0.0f, 2.0f, 0.0f};
  world.run_frames(30, 1.0 / 60.0);  // half a second at 90° a second
  // The turn stands left of the tilt, which makes it a turn about the world axis.
  EXPECT_LT(AngleBetween(prop.transform.rotation(), AboutAxis(45.0f, {0, 1, 0}) * tilt), 0.01f);
}

}  // namespace

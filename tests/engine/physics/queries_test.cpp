// Ray casts and box overlaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::LayerMask;
using engine::Physics;
using engine::RaycastHit;
using engine::Transform;
using engine::Vector3;
using namespace physics_test;

constexpr int kRoadLayer = 8;
constexpr int kWallLayer = 9;

// Sets one bit per layer number, so {8, 9} gives 0x300. Numbers must stay within 0 to 31, because
// a wider shift of a 32-bit value is undefined; the unsigned 1u keeps layer 31 valid.
LayerMask Layers(std::initializer_list<int> layers) {
  LayerMask m;
  for (int l : layers) m.value |= 1u << l;
  return m;
}

/// A road (top at y = 0) and a wall slab hanging above it (y 2…2.5), both static.
struct RoadScene {
  // Must stay the first member: the two references below are initialised from it in declaration
  // order.
  engine::World world;
  engine::GameObject& road = ground_box(world, 0, {20, 1, 20}, "Road");
  engine::GameObject& wall = world.create_object("Slab");
  RoadScene() {
    road.tag = "Road";
    road.set_layer(kRoadLayer);
    wall.tag = "Wall";
    wall.set_layer(kWallLayer);
    // The position is the box's centre. With a height of 0.5 the slab reaches 0.25 up and down
    // from 2.25, and its width of 4 covers x and z from -2 to 2.
    wall.transform.set_position({0, 2.25f, 0});
    wall.add_component<BoxCollider>().size = {4, 0.5f, 4};
  }
};

TEST(Raycast, ReportsPointNormalDistanceAndTheHitObject) {
  RoadScene s;
  // The ray at x 6, z 1 passes beside the slab, which ends at x 2, so the road is the first thing
  // below it.
  RaycastHit hit;
  // Before any step: objects created this frame are already there.
  ASSERT_TRUE(s.world.physics().raycast({6, 5, 1}, {0, -3, 0}, hit, 10));  // direction need not be unit
  EXPECT_NEAR(hit.point.x, 6, 1e-5f);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_NEAR(hit.point.z, 1, 1e-5f);
  // Measured in world units, not in multiples of the direction: from y 5 to y 0 is 5, although the
  // direction passed in is 3 long.
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
  ASSERT_EQ(hit.game_object(), &s.road);
  EXPECT_EQ(hit.game_object()->tag, "Road");
  EXPECT_EQ(hit.collider, s.road.get_component<BoxCollider>());
}

TEST(Raycast, ReturnsTheClosestHitOnTheMaskedLayers) {
  struct Case {
    const char* name;
    LayerMask mask;
    const char* expected_tag;  // nullptr: no hit
    float distance;
  };
  // Each ray starts at y 5 above the middle, so the slab's top at 2.5 is 2.5 away and the road's
  // top at 0 is 5 away.
  const Case cases[] = {
      {"all layers: the slab first", Physics::kAllLayers, "Wall", 2.5f},
      {"road only: through the slab", Layers({kRoadLayer}), "Road", 5},
      {"both named", Layers({kRoadLayer, kWallLayer}), "Wall", 2.5f},
      {"neither", Layers({3}), nullptr, 0},
  };
  RoadScene s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = s.world.physics().raycast({0, 5, 0}, {0, -1, 0}, hit, 10, c.mask);
    // Fatal on purpose: an unexpected hit ends the test here, before a null expected_tag could be
    // compared with a tag below.
    ASSERT_EQ(got, c.expected_tag != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.game_object()->tag, c.expected_tag);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  }
}

TEST(Raycast, StopsAtItsLengthAndMissesWithoutDirection) {
  RoadScene s;
  RaycastHit hit;
  // A value no real hit can have, so the check after both misses shows whether either of them
  // wrote to the result.
  hit.distance = -1;
  // At x 8 only the road lies below, exactly 5 away. A length of 4.9 ends just above it, and the
  // 5.1 used at the end just reaches it.
  EXPECT_FALSE(s.world.physics().raycast({8, 5, 0}, {0, -1, 0}, hit, 4.9f));
  EXPECT_FALSE(s.world.physics().raycast({8, 5, 0}, {0, 0, 0}, hit, 10));
  EXPECT_EQ(hit.distance, -1);  // untouched
  EXPECT_TRUE(s.world.physics().raycast({8, 5, 0}, {0, -1, 0}, hit, 5.1f));
}

TEST(Raycast, SkipsTriggersUnlessAsked) {
  RoadScene s;
  auto& zone = s.world.create_object("Zone");
  zone.tag = "Zone";
  zone.transform.set_position({8, 1, 0});
  auto& box = zone.add_component<BoxCollider>();
  // The same ray is cast twice: by default it passes through this box to the road, and with the
  // last argument true it stops at the box.
  box.isTrigger = true;
  RaycastHit hit;
  ASSERT_TRUE(s.world.physics().raycast({8, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.game_object()->tag, "Road");
  ASSERT_TRUE(s.world.physics().raycast({8, 5, 0}, {0, -1, 0}, hit, 10, Physics::kAllLayers, true));
  EXPECT_EQ(hit.game_object()->tag, "Zone");
  // The zone is centred at y 1 and its box keeps the default size, so a distance of 3.5 from y 5
  // means a top at 1.5, half a unit above the centre.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST(Raycast, DefaultLayersSkipTheIgnoreRaycastLayer) {
  RoadScene s;
  // The slab still hangs in the ray's way; only its layer has changed, and the default mask leaves
  // that layer out.
  s.wall.set_layer(Physics::kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(s.world.physics().raycast({0, 5, 0}, {0, -1, 0}, hit, 10, Physics::kDefaultRaycastLayers));
  EXPECT_EQ(hit.game_object()->tag, "Road");
}

TEST(Raycast, HitsTheRightChildOfABodyAndAMesh) {
  engine::World world;
  ground_mesh(world, -1).tag = "Track";
  engine::Rigidbody& car = crate(world, {0, 0, 0}, {2, 0.5f, 4}, "Car");
  car.useGravity = false;
  car.game_object().tag = "Car";
  // The child has a collider but no Rigidbody of its own, so its box belongs to the car's body.
  // The ray must still name this object and not the one that owns the body.
  auto& nose = world.create_object("Nose", &car.game_object());
  nose.tag = "Bumper";
  nose.set_layer(kWallLayer);
  // The bumper covers z 2 to 3 and the car's own box z -2 to 2, so the ray at z 2.5 can meet only
  // the bumper and the ray at z 0 only the car. Both tops lie at y 0.25, which gives the distance
  // 4.75 from y 5.
  nose.transform.set_local_position({0, 0, 2.5f});
  nose.add_component<BoxCollider>().size = {2, 0.5f, 1};

  RaycastHit hit;
  ASSERT_TRUE(world.physics().raycast({0, 5, 2.5f}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.game_object(), &nose);
  EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
  ASSERT_TRUE(world.physics().raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.game_object()->tag, "Car");
  // The bumper's own layer decides for it: masked out, the ray goes on to the track.
  ASSERT_TRUE(world.physics().raycast({0, 5, 2.5f}, {0, -1, 0}, hit, 10, Layers({0})));
  EXPECT_EQ(hit.game_object()->tag, "Track");
  EXPECT_NEAR(hit.point.y, -1, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
  // From below, the mesh's back face is hit too, facing the ray.
  ASSERT_TRUE(world.physics().raycast({7, -3, 7}, {0, 1, 0}, hit, 10));
  // The ray starts below the mesh at x 7, z 7, clear of the car and bumper, so nothing but the
  // track is in its way.
  EXPECT_EQ(hit.game_object()->tag, "Track");
  EXPECT_NEAR(hit.normal.y, -1, 1e-5f);
}

TEST(Raycast, FollowsAStaticColliderMovedByGameCode) {
  RoadScene s;
  // The first frame brings the slab into the simulation at its old place, so the move below
  // changes a collider that already exists there. The second frame carries the move over to it.
  s.world.run_frames(1, kStep);
  s.wall.transform.set_position({30, 2.25f, 0});
  s.world.run_frames(1, kStep);
  RaycastHit hit;
  ASSERT_TRUE(s.world.physics().raycast({30, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.game_object(), &s.wall);
  // The old place must be empty as well: a collider left behind would stop this ray before the
  // road.
  ASSERT_TRUE(s.world.physics().raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.game_object(), &s.road);
}

TEST(OverlapBox, FindsCollidersOnAllLayersTurnedWithTheBox) {
  engine::World world;
  auto& post = world.create_object("Post");
  // The highest layer a 32-bit mask can hold. The calls below pass no mask, so the post has to be
  // found all the same.
  post.set_layer(31);
  post.transform.set_position({0.55f, 0, 0});
  post.add_component<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
  auto& zone = world.create_object("Zone");
  zone.transform.set_position({0, 0, 3});
  zone.add_component<BoxCollider>().isTrigger = true;
  auto& far = world.create_object("Far");
  far.transform.set_position({0, 0, -5});
  far.add_component<engine::SphereCollider>();

  std::vector<Collider*> out{nullptr, nullptr};  // replaced, not appended to
  Physics& physics = world.physics();
  // Thin along x: the post (x 0.45…0.65) is outside.
  EXPECT_EQ(physics.overlap_box({0, 0, 0}, {0.1f, 0.5f, 0.5f}, engine::Quaternion(1, 0, 0, 0), out), 0);
  EXPECT_TRUE(out.empty());
  // Turned a quarter about y the box is wide along x and reaches it.
  const auto turned = Transform::quaternion_from_euler({0, 90, 0});
  // The second argument holds half extents. Turned, the box reaches x 0.5 and overlaps the post,
  // which begins at 0.45; unturned it ended at 0.1. Along z it now reaches only 0.1.
  ASSERT_EQ(physics.overlap_box({0, 0, 0}, {0.1f, 0.5f, 0.5f}, turned, out), 1);
  EXPECT_EQ(out[0], post.get_component<BoxCollider>());
  // Triggers count; a long box reaches the zone and the post but not the far ball.
  ASSERT_EQ(physics.overlap_box({0, 0, 1}, {0.6f, 0.2f, 2.0f}, engine::Quaternion(1, 0, 0, 0), out), 2);
  // The box spans z -1 to 3 and x -0.6 to 0.6, so it meets the zone and the post. The search
  // through the list keeps the test independent of the order of results.
  EXPECT_NE(std::find(out.begin(), out.end(), zone.get_component<BoxCollider>()), out.end());
}

TEST(OverlapBox, ReportsEachColliderOfABody) {
  engine::World world;
  engine::Rigidbody& car = crate(world, {0, 0, 0}, {1, 1, 1}, "Car");
  car.useGravity = false;
  auto& roof = world.create_object("Roof", &car.game_object());
  // The roof spans y 0.9 to 1.1 and the car's box ends at 0.5, which leaves a gap between the two
  // colliders of the one body.
  roof.transform.set_local_position({0, 1, 0});
  roof.add_component<BoxCollider>().size = {1, 0.2f, 1};
  world.run_frames(1, kStep);
  std::vector<Collider*> out;
  ASSERT_EQ(world.physics().overlap_box({0, 1, 0}, {0.2f, 0.05f, 0.2f}, engine::Quaternion(1, 0, 0, 0), out), 1);
  EXPECT_EQ(out[0], roof.get_component<BoxCollider>());
  // The first box covers y 0.95 to 1.05 and touches only the roof. This one covers y -0.1 to 1.1
  // and meets both, so one body must give two entries.
  ASSERT_EQ(world.physics().overlap_box({0, 0.5f, 0}, {0.2f, 0.6f, 0.2f}, engine::Quaternion(1, 0, 0, 0), out), 2);
}

}  // namespace

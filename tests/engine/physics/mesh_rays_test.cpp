// Ray casts against static meshes: the physics world casts them against a tree
// of its own, so these check it against a plain test of every triangle, on
// shared edges and corners, after the mesh changes, and mixed with other shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::BoxCollider;
using engine::MeshCollider;
using engine::RaycastHit;
using engine::Vector3;
using glm::dvec3;
using namespace physics_test;

/// The closest crossing of the segment with any triangle, in world space and double precision
/// (Möller–Trumbore), and how near the crossing lies to the triangle's border (as a share of
/// the triangle, 0 on an edge).
struct Reference {
  double distance;
  dvec3 normal;
  double border;
};

std::optional<Reference> brute_force(const std::vector<dvec3>& v, const std::vector<int>& t, dvec3 from, dvec3 dir,
                                     double length) {
  std::optional<Reference> best;
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    const dvec3 a = v[t[k]], b = v[t[k + 1]], c = v[t[k + 2]];
    const dvec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const double det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12) continue;
    const dvec3 s = from - a;
    const double u = glm::dot(s, p) / det;
    const dvec3 q = glm::cross(s, e1);
    const double w = glm::dot(dir, q) / det;
    const double d = glm::dot(e2, q) / det;
    if (u < -1e-3 || w < -1e-3 || u + w > 1 + 1e-3 || d <= 0 || d >= length) continue;
    if (best && d >= best->distance) continue;
    dvec3 n = glm::normalize(glm::cross(e1, e2));
    if (glm::dot(n, dir) > 0) n = -n;
    best = Reference{d, n, std::min({u, w, 1 - u - w})};
  }
  return best;
}

/// A bumpy, irregular mesh (triangles of different sizes and slants, a ridge and a wall-like
/// fold) under an object that is moved, turned and scaled.
struct BumpyScene {
  engine::World world;
  engine::GameObject& ground = world.create_object("Bumpy");
  std::vector<dvec3> world_vertices;
  std::vector<int> triangles;

  BumpyScene() {
    std::vector<Vector3> v;
    constexpr int kN = 24;
    for (int j = 0; j <= kN; ++j)
      for (int i = 0; i <= kN; ++i) {
        const float x = (i + 0.3f * std::sin(j * 1.7f)) * 1.5f, z = (j + 0.3f * std::cos(i * 2.3f)) * 1.2f;
        const float y = 0.8f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + (i == kN / 2 ? 2.5f : 0.0f);
        v.push_back({x, y, z});
      }
    for (int j = 0; j < kN; ++j)
      for (int i = 0; i < kN; ++i) {
        const int a = j * (kN + 1) + i, b = a + 1, c = a + kN + 1, d = c + 1;
        if ((i + j) % 2) triangles.insert(triangles.end(), {a, c, b, b, c, d});
        else triangles.insert(triangles.end(), {a, c, d, a, d, b});
      }
    ground.transform.set_position({-12, 1, -9});
    ground.transform.set_rotation(glm::angleAxis(0.3f, glm::normalize(Vector3(0.2f, 1, 0.1f))));
    ground.transform.set_local_scale({1.1f, 0.9f, 1.0f});
    ground.add_component<MeshCollider>().set_mesh(v, triangles);
    for (const Vector3& p : v) world_vertices.push_back(dvec3(ground.transform.transform_point(p)));
    world.run_frames(1, kStep);
  }
};

/// Cases for the ray test: the world alone, or crowded with far-off boxes (many objects are
/// picked through the broadphase trees instead of the object lists).
class MeshRaysAgree : public ::testing::TestWithParam<bool> {};

TEST_P(MeshRaysAgree, WithEveryTriangleTestedInTurn) {
  BumpyScene s;
  if (GetParam()) {
    for (int k = 0; k < 40; ++k) {
      auto& b = s.world.create_object("Far");
      b.transform.set_position({200.0f + 3.0f * k, 0, 200});
      b.add_component<BoxCollider>();
    }
    s.world.run_frames(1, kStep);
  }
  engine::Random& r = s.world.random();
  int hits = 0, misses = 0;
  for (int k = 0; k < 3000; ++k) {
    const Vector3 from(r.range_float(-16, 20), r.range_float(-2, 6), r.range_float(-14, 22));
    // Every kind of ray the game casts: straight down (wheels), level (obstacle rays), slanted.
    Vector3 dir;
    switch (k % 3) {
      case 0: dir = {r.range_float(-0.1f, 0.1f), -1, r.range_float(-0.1f, 0.1f)}; break;
      case 1: dir = {r.range_float(-1, 1), r.range_float(-0.05f, 0.05f), r.range_float(-1, 1)}; break;
      default: dir = {r.range_float(-1, 1), r.range_float(-1, 1), r.range_float(-1, 1)}; break;
    }
    if (glm::length(dir) < 1e-3f) continue;
    const float length = r.range_float(0.2f, 12.0f);
    SCOPED_TRACE("ray " + std::to_string(k));
    const dvec3 unit = glm::normalize(dvec3(dir));
    const auto expected = brute_force(s.world_vertices, s.triangles, dvec3(from), unit, length);
    RaycastHit hit;
    const bool got = s.world.physics().raycast(from, dir, hit, length);
    // Rays that graze a border or the segment's end can fall either way.
    if (expected && (expected->border < 1e-3 || expected->distance > length - 1e-3)) continue;
    ASSERT_EQ(got, expected.has_value());
    if (!got) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_NEAR(hit.distance, expected->distance, 1e-3);
    EXPECT_NEAR(glm::dot(dvec3(hit.normal), expected->normal), 1.0, 1e-4);
    EXPECT_EQ(hit.collider->game_object().name, "Bumpy");
  }
  // Both outcomes were really tried.
  EXPECT_GT(hits, 500);
  EXPECT_GT(misses, 500);
}
INSTANTIATE_TEST_SUITE_P(MeshRays, MeshRaysAgree, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Crowded" : "Alone"; });

TEST(MeshRays, HitSharedEdgesAndCornersWithoutGaps) {
  engine::World world;
  ground_mesh(world, 0.5f, 16, 16);  // unit squares from −8 to 8, at y = 0.5
  world.run_frames(1, kStep);
  struct Case {
    const char* name;
    Vector3 from;
    Vector3 dir;
  };
  const Case cases[] = {
      {"corner of six triangles", {1, 3, 2}, {0, -1, 0}},
      {"edge between two squares", {1, 3, 2.5f}, {0, -1, 0}},
      {"diagonal inside a square", {1.5f, 3, 2.5f}, {0, -1, 0}},
      {"corner next to the rim", {7, 3, -7}, {0, -1, 0}},
      {"slanted through a corner", {0, 3.5f, 0}, {1, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(world.physics().raycast(c.from, c.dir, hit, 10));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  }
}

TEST(MeshRays, FollowTheMeshWhenItChangesOrMoves) {
  engine::World world;
  engine::GameObject& g = ground_mesh(world, 0, 8, 16);
  world.run_frames(1, kStep);
  RaycastHit hit;
  ASSERT_TRUE(world.physics().raycast({3, 5, 3}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 5, 1e-4f);

  std::vector<Vector3> v;
  std::vector<int> t;
  grid_mesh(4, 6, 2, v, t);  // smaller and higher: from −3 to 3 at y = 2
  g.get_component<MeshCollider>()->set_mesh(v, t);
  world.run_frames(1, kStep);
  ASSERT_TRUE(world.physics().raycast({2, 5, 2}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 3, 1e-4f);
  EXPECT_FALSE(world.physics().raycast({5, 5, 5}, {0, -1, 0}, hit, 10));  // outside the new mesh

  g.transform.set_position({4, -1, 0});  // moved by game code: x from 1 to 7, y = 1
  world.run_frames(1, kStep);
  EXPECT_FALSE(world.physics().raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  ASSERT_TRUE(world.physics().raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST(MeshRays, TheClosestOfMeshBoxAndBodyWins) {
  // A mesh floor at y = 0, a static box and a body each either above it or sunk below it.
  struct Case {
    const char* name;
    float box_top;   // top face of a static box under the ray
    float ball_y;    // centre of a resting ball (radius 0.5) under the ray; below −5: none
    const char* expected;
    float distance;  // from y = 5
  };
  const Case cases[] = {
      {"box above the mesh", 1.0f, -10, "Box", 4.0f},
      {"box sunk below the mesh", -0.3f, -10, "Ground", 5.0f},
      {"box just under the surface", -0.01f, -10, "Ground", 5.0f},
      {"ball above the box", 1.0f, 3.0f, "Ball", 1.5204f},  // 0.14 off its centre
      {"ball sunk, box above", 1.0f, -2.0f, "Box", 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    ground_mesh(world, 0, 8, 16);
    ground_box(world, c.box_top, {2, 1, 2}, "Box");
    if (c.ball_y > -5) {
      auto& rb = ball(world, {0, c.ball_y, 0});
      rb.isKinematic = true;
    }
    world.run_frames(1, kStep);
    RaycastHit hit;
    ASSERT_TRUE(world.physics().raycast({0.1f, 5, 0.1f}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->game_object().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  }
}

}  // namespace

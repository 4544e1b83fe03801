// The decorations a TrackBuilder makes from its layout: kerbs, chevrons and
// tyre walls where the road turns sharply and nowhere on the straights, the
// start line at the lap trigger, trees kept off the track body and the
// designer's own scenery, all merged into a few meshes, and the same scenery
// for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kRoad = 6.0f, kVerge = 2.0f, kWall = 0.5f, kRadius = 12.0f, kHalfStraight = 60.0f;

/// A stadium: two straights 120 long along z (x = 0 driven toward +z, x = 24 back), joined by
/// half circles of radius 12 (curvature 1/12) around (12, ±60).
std::vector<Vector3> Stadium() {
  std::vector<Vector3> points;
  for (float z = -kHalfStraight; z < kHalfStraight; z += 10.0f) points.emplace_back(0.0f, 0.0f, z);
  for (int k = 0; k < 8; ++k) {
    const float a = std::numbers::pi_v<float> * (1.0f - static_cast<float>(k) / 8.0f);
    points.emplace_back(kRadius + kRadius * std::cos(a), 0.0f, kHalfStraight + kRadius * std::sin(a));
  }
  for (float z = kHalfStraight; z > -kHalfStraight; z -= 10.0f) points.emplace_back(2.0f * kRadius, 0.0f, z);
  for (int k = 0; k < 8; ++k) {
    const float a = -std::numbers::pi_v<float> * static_cast<float>(k) / 8.0f;
    points.emplace_back(kRadius + kRadius * std::cos(a), 0.0f, -kHalfStraight + kRadius * std::sin(a));
  }
  return points;
}

/// A world with the stadium built in it.
struct DecorTrack {
  DecorTrack() : world(testing_support::config_for(testing_support::content_dir())) {}

  TrackBuilder& Build(const std::function<void(TrackBuilder&)>& tune = {}, bool lapTrigger = true) {
    if (lapTrigger) {
      engine::GameObject& start = world.create_object(std::string(TrackBuilder::kStartLineName));
      start.transform.set_position({0.0f, 1.0f, -20.0f});
      start.add_component<engine::BoxCollider>().size = {10.0f, 2.0f, 1.0f};
    }
    engine::GameObject& path = world.create_object("Track_Path");
    path.set_active(false);
    path.add_component<WaypointCircuit>();
    auto& layout = path.add_component<TrackLayout>();
    for (const Vector3& p : Stadium()) layout.waypoints.emplace_back(p);
    layout.roadWidth = kRoad;
    layout.vergeWidth = kVerge;
    layout.wallThickness = kWall;
    auto& builder = path.add_component<TrackBuilder>();
    builder.groundMargin = 40.0f;
    if (tune) tune(builder);
    path.set_active(true);
    return builder;
  }

  /// The Mesh renderers under "Scenery".
  std::vector<const engine::MeshRenderer*> Meshes() const {
    std::vector<const engine::MeshRenderer*> out;
    const engine::GameObject* root = world.find(TrackBuilder::kRootName);
    const engine::GameObject* group = root ? root->find_child("Scenery") : nullptr;
    if (!group) return out;
    for (const engine::GameObject* o : group->children())
      if (const auto* mr = o->get_component<engine::MeshRenderer>()) out.push_back(mr);
    return out;
  }

  engine::World world;
  track_test::LogCatcher log;
};

/// Horizontal distance from (x, z) to the nearer end circle's centre, and whether it lies past a straight's end.
float FromCornerCentre(const Vector3& p) {
  const float cz = p.z > 0.0f ? kHalfStraight : -kHalfStraight;
  return std::hypot(p.x - kRadius, p.z - cz);
}

TEST(SceneryDecor, KerbsChevronsAndTyreWallsMarkTheSharpCornersAndNeverTheStraights) {
  DecorTrack t;
  const SceneryReport& r = t.Build().scenery_report();
  ASSERT_FALSE(r.kerbs.empty());
  bool inside[2] = {false, false}, outside[2] = {false, false};
  for (const Vector3& k : r.kerbs) {
    // A few stations of run-in before each corner, never the middle of a straight.
    EXPECT_GT(std::fabs(k.z), kHalfStraight - 8.0f) << k.x << ", " << k.z;
    const float d = FromCornerCentre(k);
    const int end = k.z > 0.0f ? 1 : 0;
    if (std::fabs(k.z) > kHalfStraight) {
      inside[end] = inside[end] || d < kRadius - 0.5f * kRoad + 0.5f;
      outside[end] = outside[end] || d > kRadius + 0.5f * kRoad - 0.5f;
    }
  }
  EXPECT_TRUE(inside[0] && inside[1] && outside[0] && outside[1]) << "kerbs on both sides of both corners";

  // Chevron boards stand at the outside wall's face where each corner begins.
  ASSERT_GE(r.chevrons.size(), 4u);
  for (const Vector3& c : r.chevrons) {
    EXPECT_GT(std::fabs(c.z), kHalfStraight - 8.0f);
    const float lateral = std::fabs(c.z) > kHalfStraight ? FromCornerCentre(c) - kRadius : std::fabs(c.x - kRadius) - kRadius;
    EXPECT_NEAR(lateral, 0.5f * kRoad + kVerge, 0.4f) << c.x << ", " << c.z;
  }
  EXPECT_GT(r.tyreWallPieces, 0);

  // Corners gentler than the thresholds get none of it.
  DecorTrack other;
  const SceneryReport& calm = other.Build([](TrackBuilder& b) {
    b.decor.kerbCurvature = b.decor.chevronCurvature = b.decor.tyreCurvature = 0.2f;
  }).scenery_report();
  EXPECT_TRUE(calm.kerbs.empty());
  EXPECT_TRUE(calm.chevrons.empty());
  EXPECT_EQ(calm.tyreWallPieces, 0);
}

TEST(SceneryDecor, TheStartLineLiesAcrossTheRoadAtTheLapTrigger) {
  DecorTrack t;
  const SceneryReport& r = t.Build().scenery_report();
  ASSERT_TRUE(r.startLine);
  EXPECT_NEAR(r.startLineAt.x, 0.0f, 0.05f);
  EXPECT_NEAR(r.startLineAt.z, -20.0f, 0.05f);
  EXPECT_NEAR(r.startLineAt.y, 0.0f, 0.05f);  // on the road, not at the trigger's centre
  // The checker spans the road and no more.
  const engine::MeshRenderer* checker = nullptr;
  for (const engine::MeshRenderer* mr : t.Meshes())
    if (mr->texture == "textures/checker.png") checker = mr;
  ASSERT_NE(checker, nullptr);
  ASSERT_NE(checker->mesh(), nullptr);
  float widest = 0.0f;
  for (const engine::MeshVertex& v : checker->mesh()->vertices)
    if (v.position.y < 1.0f) widest = std::max(widest, std::fabs(v.position.x));  // the line, not the banner
  EXPECT_NEAR(widest, 0.5f * kRoad, 0.01f);

  // Without a lap trigger there is no line, and the log says why.
  DecorTrack other;
  EXPECT_FALSE(other.Build({}, false).scenery_report().startLine);
  EXPECT_TRUE(other.log.Has({"TrackBuilder", "decor.startLine", "StartLine_lapCounter"}));
}

TEST(SceneryDecor, TreesKeepOffTheTrackBodyAndTheDesignersScenery) {
  const SceneryItem pond{SceneryKind::Hill, {-30.0f, 0.0f, 0.0f}, {16.0f, 0.06f, 30.0f}, 0.0f, {0.1f, 0.3f, 0.7f, 1}};
  const SceneryItem barn{SceneryKind::Box, {50.0f, 0.0f, 0.0f}, {10.0f, 6.0f, 10.0f}, 0.0f, {0.7f, 0.2f, 0.1f, 1}};
  DecorTrack t;
  TrackBuilder& b = t.Build([&](TrackBuilder& tb) {
    tb.decor.treeDensity = 20.0f;
    tb.scenery = {pond, barn};
  });
  const SceneryReport& r = b.scenery_report();
  int trees = 0;
  // The line sampled finely, apart from the builder's own sampling.
  WaypointCircuit& line = *b.layout->circuit;
  std::vector<Vector3> onLine;
  for (float d = 0.0f; d < line.distances.back(); d += 0.25f) onLine.push_back(line.GetRoutePosition(d));
  const float body = 0.5f * kRoad + kVerge + kWall;
  for (const SceneryReport::Footprint& f : r.placed) {
    if (f.kind == SceneryKind::Grandstand) continue;
    ++trees;
    float nearest = 1e9f;
    for (const Vector3& p : onLine) nearest = std::min(nearest, std::hypot(p.x - f.centre.x, p.z - f.centre.y));
    EXPECT_GE(nearest - f.radius, body + b.decor.treeMargin - 0.1f) << f.centre.x << ", " << f.centre.y;
    for (const SceneryItem& it : {pond, barn})
      EXPECT_GE(glm::length(f.centre - Vector2(it.position.x, it.position.z)), 0.5f * it.size.z + f.radius * 0.99f);
  }
  EXPECT_GT(trees, 20);
  // Grandstands stand beside the straight, facing it.
  int stands = 0;
  for (const SceneryReport::Footprint& f : r.placed)
    if (f.kind == SceneryKind::Grandstand) {
      ++stands;
      EXPECT_LT(std::fabs(f.centre.y), kHalfStraight);
    }
  EXPECT_EQ(stands, 2);
}

/// Every scenery mesh's vertices, in order.
std::vector<Vector3> AllVertices(const std::vector<const engine::MeshRenderer*>& meshes) {
  std::vector<Vector3> out;
  for (const engine::MeshRenderer* mr : meshes)
    for (const engine::MeshVertex& v : mr->mesh()->vertices) out.push_back(v.position);
  return out;
}

TEST(SceneryDecor, TheSameSeedGivesTheSameSceneryInAFewMeshes) {
  DecorTrack t;
  const SceneryReport& r = t.Build([](TrackBuilder& b) { b.decor.seed = 7; }).scenery_report();
  const std::vector<const engine::MeshRenderer*> meshes = t.Meshes();
  std::cout << "scenery: " << r.placed.size() << " trees and stands, " << r.kerbs.size() << " kerb pieces, "
            << r.chevrons.size() << " chevrons, " << r.triangles << " triangles in " << r.drawCalls << " meshes, built in "
            << r.buildMilliseconds << " ms\n";
  EXPECT_EQ(meshes.size(), r.drawCalls);
  EXPECT_LT(r.drawCalls, 40u);
  for (const engine::MeshRenderer* mr : meshes) {
    EXPECT_EQ(mr->primitive, engine::Primitive::Mesh);
    ASSERT_NE(mr->mesh(), nullptr);
    EXPECT_GT(mr->mesh()->triangle_count(), 0u);
    EXPECT_EQ(mr->game_object().get_component<engine::Collider>(), nullptr);
  }

  DecorTrack same;
  same.Build([](TrackBuilder& b) { b.decor.seed = 7; });
  EXPECT_EQ(AllVertices(same.Meshes()), AllVertices(meshes));

  DecorTrack other;
  const SceneryReport& o = other.Build([](TrackBuilder& b) { b.decor.seed = 8; }).scenery_report();
  ASSERT_FALSE(o.placed.empty());
  bool differs = o.placed.size() != r.placed.size();
  for (size_t k = 0; !differs && k < o.placed.size(); ++k) differs = o.placed[k].centre != r.placed[k].centre;
  EXPECT_TRUE(differs);
}

}  // namespace

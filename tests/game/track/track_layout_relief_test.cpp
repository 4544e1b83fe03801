// What a layout makes of the waypoints' own verge, bridge and checkpoint
// marks and of a raised road: verges split by surface and as wide as their
// waypoints say (the walls stand beyond them), banks from the walls' feet down
// to the ground, bridge decks instead of banks where the track must stay open
// underneath, with the banks closed where a bridge begins and ends, and extra
// checkpoints; bad values are reported and build nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "game/track/track_layout.h"
#include "game/track/waypoint_circuit.h"
#include "track_test_support.h"

namespace {

using engine::Vector3;

constexpr int kSamples = 4;
constexpr float kRoad = 6.0f, kVerge = 1.5f, kWall = 0.5f;

/// Eight waypoints on a circle of radius 30 at `height`.
std::vector<Vector3> Ring(float height = 0.0f) {
  std::vector<Vector3> p;
  for (int k = 0; k < 8; ++k) {
    const float a = 2.0f * engine::kPi * static_cast<float>(k) / 8.0f;
    p.push_back({30.0f * std::cos(a), height, 30.0f * std::sin(a)});
  }
  return p;
}

/// Distance of `v` from the line point `c` across the ground.
float Across(const Vector3& v, const Vector3& c) { return glm::length(Vector3(v.x - c.x, 0.0f, v.z - c.z)); }

class TrackLayoutReliefTest : public ::testing::Test {
 protected:
  TrackLayout& Build(const std::vector<Vector3>& waypoints, const std::function<void(TrackLayout&)>& edit = {}) {
    engine::GameObject& path = world_.create_object("Track_Path");
    circuit_ = &path.add_component<WaypointCircuit>();
    auto layout = std::make_unique<TrackLayout>();
    for (const Vector3& p : waypoints) layout->waypoints.emplace_back(p);
    layout->samplesPerSegment = kSamples;
    layout->roadWidth = kRoad;
    layout->vergeWidth = kVerge;
    layout->wallThickness = kWall;
    if (edit) edit(*layout);
    return static_cast<TrackLayout&>(path.add_component_ptr(std::move(layout)));
  }
  /// The line at sample `s` (samples are evenly spaced within each segment).
  Vector3 SampleAt(int s) const {
    const int k = s / kSamples;
    const float t = static_cast<float>(s % kSamples) / static_cast<float>(kSamples);
    const auto& d = circuit_->distances;
    return circuit_->GetRoutePosition(d[static_cast<size_t>(k)] + (d[static_cast<size_t>(k) + 1] - d[static_cast<size_t>(k)]) * t);
  }

  track_test::LogCatcher log_;
  engine::World world_;
  WaypointCircuit* circuit_ = nullptr;
};

TEST_F(TrackLayoutReliefTest, WaypointVergesSplitTheVergesBySurfaceAndMoveTheWalls) {
  TrackLayout& layout = Build(Ring(), [](TrackLayout& l) {
    for (int k : {2, 3}) {
      l.waypoints[static_cast<size_t>(k)].vergeSurfaceTag = "Dirt";
      l.waypoints[static_cast<size_t>(k)].vergeWidth = 3.0f;
    }
  });
  const std::vector<TrackMesh> verges = layout.BuildVergeMeshes();
  ASSERT_EQ(verges.size(), 2u);
  EXPECT_EQ(verges[0].surfaceTag, "Grass");  // the layout's own surface comes first
  EXPECT_EQ(verges[1].surfaceTag, "Dirt");
  // Dirt on segments 2 and 3: samples 8 … 16 on each side, two points each.
  ASSERT_EQ(verges[1].vertices.size(), 2u * 2u * 9u);
  EXPECT_EQ(verges[1].triangles.size(), 2u * 8u * 6u);
  EXPECT_NEAR(Across(verges[1].vertices[0], SampleAt(8)), 0.5f * kRoad + 3.0f, 1e-3f);  // wide from waypoint 2
  EXPECT_NEAR(Across(verges[1].vertices[16], SampleAt(16)), 0.5f * kRoad + kVerge, 1e-3f);  // back at waypoint 4
  EXPECT_EQ(layout.BuildVergeMesh().surfaceTag, "Grass");
  EXPECT_EQ(layout.BuildVergeMesh().vertices, verges[0].vertices);

  // The walls follow the verge width, blended between waypoints.
  const std::vector<TrackMesh> walls = layout.BuildWallMeshes();
  ASSERT_EQ(walls.size(), 2u);
  const struct {
    int sample;
    float verge;
  } at[] = {{0, kVerge}, {6, 0.5f * (kVerge + 3.0f)}, {8, 3.0f}, {12, 3.0f}, {16, kVerge}};
  for (const auto& a : at) {
    SCOPED_TRACE("sample " + std::to_string(a.sample));
    const Vector3 c = SampleAt(a.sample);
    EXPECT_NEAR(Across(walls[0].vertices[4 * static_cast<size_t>(a.sample) + 3], c), 0.5f * kRoad + a.verge, 1e-3f);
    EXPECT_NEAR(Across(walls[1].vertices[4 * static_cast<size_t>(a.sample)], c), 0.5f * kRoad + a.verge, 1e-3f);
  }
}

TEST_F(TrackLayoutReliefTest, BanksFallFromTheWallsOuterFeetToTheGround) {
  TrackLayout& layout = Build(Ring(2.0f), [](TrackLayout& l) { l.embankmentSlope = 0.5f; });
  const TrackMesh bank = layout.BuildEmbankmentMesh(-1.0f, "Meadow");
  EXPECT_EQ(bank.surfaceTag, "Meadow");
  const int n = 8 * kSamples;
  ASSERT_EQ(bank.vertices.size(), 2u * 2u * static_cast<size_t>(n));  // two rings, two points per sample
  EXPECT_EQ(bank.triangles.size(), 2u * static_cast<size_t>(n) * 6u);
  const float foot = 0.5f * kRoad + kVerge + kWall;
  const float run = (2.0f + 1.0f) / 0.5f;  // three units down at a slope of one in two
  for (int s = 0; s < n; ++s) {
    SCOPED_TRACE("sample " + std::to_string(s));
    const Vector3 c = SampleAt(s);
    // Left ring: ground point, then foot; right ring: foot, then ground point.
    const Vector3 leftBase = bank.vertices[2 * static_cast<size_t>(s)];
    const Vector3 leftFoot = bank.vertices[2 * static_cast<size_t>(s) + 1];
    const Vector3 rightFoot = bank.vertices[2 * static_cast<size_t>(n + s)];
    const Vector3 rightBase = bank.vertices[2 * static_cast<size_t>(n + s) + 1];
    EXPECT_NEAR(leftFoot.y, c.y, 1e-4f);
    EXPECT_NEAR(rightFoot.y, c.y, 1e-4f);
    EXPECT_NEAR(leftBase.y, -1.0f, 1e-4f);
    EXPECT_NEAR(rightBase.y, -1.0f, 1e-4f);
    EXPECT_NEAR(Across(leftFoot, c), foot, 1e-3f);
    EXPECT_NEAR(Across(rightFoot, c), foot, 1e-3f);
    EXPECT_NEAR(Across(leftBase, c), foot + run, 1e-3f);
    EXPECT_NEAR(Across(rightBase, c), foot + run, 1e-3f);
  }
  // Facing up and out: the normals of every triangle point up.
  for (size_t t = 0; t + 2 < bank.triangles.size(); t += 3) {
    const Vector3 a = bank.vertices[static_cast<size_t>(bank.triangles[t])];
    const Vector3 b = bank.vertices[static_cast<size_t>(bank.triangles[t + 1])];
    const Vector3 c = bank.vertices[static_cast<size_t>(bank.triangles[t + 2])];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << t / 3;
  }

  // No banks without a slope, or where the road lies on the ground.
  EXPECT_TRUE(layout.BuildEmbankmentMesh(2.0f, "Meadow").triangles.empty());
  layout.embankmentSlope = 0.0f;
  EXPECT_TRUE(layout.BuildEmbankmentMesh(-1.0f, "Meadow").triangles.empty());
}

TEST_F(TrackLayoutReliefTest, ABridgeHasADeckInsteadOfBanksAndTheBanksAreClosedAtItsEnds) {
  TrackLayout& layout = Build(Ring(3.0f), [](TrackLayout& l) {
    l.embankmentSlope = 1.0f;
    l.bridgeDepth = 0.8f;
    l.waypoints[2].bridge = l.waypoints[3].bridge = true;
  });
  const TrackMesh bank = layout.BuildEmbankmentMesh(0.0f, "Grass");
  // Quads on the 24 of the 32 samples off the bridge on each side, and one end wall (two triangles) at each end.
  EXPECT_EQ(bank.triangles.size(), 2u * 24u * 6u + 2u * 6u);
  for (size_t t = 0; t + 2 < bank.triangles.size(); t += 3) {
    Vector3 centre(0.0f);
    for (int j = 0; j < 3; ++j) centre += bank.vertices[static_cast<size_t>(bank.triangles[t + static_cast<size_t>(j)])];
    centre /= 3.0f;
    // Nothing of the bank lies along the bridge, between waypoints 2 and 4 (a quarter of the ring).
    const float a = std::atan2(centre.z, centre.x);
    EXPECT_FALSE(a > 0.5f * engine::kPi + 0.01f && a < engine::kPi - 0.01f) << "triangle " << t / 3;
  }
  // The end walls stand across the whole track at waypoints 2 and 4, from the banks' feet at the road's
  // height down to their ground points: four corners each.
  const float foot = 0.5f * kRoad + kVerge + kWall, base = foot + 3.0f;
  ASSERT_EQ(bank.vertices.size(), 2u * 2u * 25u + 8u);
  for (size_t v = 2u * 2u * 25u; v < bank.vertices.size(); ++v) {
    const Vector3 p = bank.vertices[v];
    const Vector3 e = v < 2u * 2u * 25u + 4u ? SampleAt(8) : SampleAt(16);
    const bool atFoot = std::fabs(Across(p, e) - foot) < 1e-3f && std::fabs(p.y - e.y) < 1e-4f;
    const bool atBase = std::fabs(Across(p, e) - base) < 1e-3f && std::fabs(p.y) < 1e-4f;
    EXPECT_TRUE(atFoot || atBase) << "vertex " << v;
  }

  const TrackMesh deck = layout.BuildBridgeMesh();
  EXPECT_EQ(deck.surfaceTag, "Bridge");
  ASSERT_EQ(deck.vertices.size(), 4u * 9u);  // samples 8 … 16, four points each
  EXPECT_EQ(deck.triangles.size(), 8u * 3u * 6u);
  for (size_t s = 0; s < 9; ++s) {
    const Vector3 c = SampleAt(8 + static_cast<int>(s));
    const Vector3* p = &deck.vertices[4 * s];
    EXPECT_NEAR(p[0].y, c.y, 1e-4f);
    EXPECT_NEAR(p[1].y, c.y - 0.8f, 1e-4f);
    EXPECT_NEAR(p[2].y, c.y - 0.8f, 1e-4f);
    EXPECT_NEAR(p[3].y, c.y, 1e-4f);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(Across(p[j], c), 0.5f * kRoad + kVerge + kWall, 1e-3f);
  }
  layout.waypoints[2].bridge = layout.waypoints[3].bridge = false;
  EXPECT_TRUE(layout.BuildBridgeMesh().triangles.empty());
}

TEST_F(TrackLayoutReliefTest, AMarkedWaypointGetsACheckpointBetweenTheRegularOnes) {
  TrackLayout& layout = Build(Ring(), [](TrackLayout& l) {
    l.checkpointEvery = 4;
    l.waypoints[5].checkpoint = true;
    l.waypoints[4].checkpoint = true;  // a regular one anyway: still one checkpoint
  });
  const std::vector<TrackCheckpoint> checkpoints = layout.BuildCheckpoints();
  ASSERT_EQ(checkpoints.size(), 3u);
  const int waypoint[] = {0, 4, 5};
  for (size_t c = 0; c < checkpoints.size(); ++c) {
    EXPECT_EQ(checkpoints[c].number, static_cast<int>(c));
    EXPECT_NEAR(glm::length(checkpoints[c].position - Ring()[static_cast<size_t>(waypoint[c])]), 0.0f, 1e-3f);
  }
}

TEST_F(TrackLayoutReliefTest, BadReliefValuesAreReportedAndBuildNothing) {
  const struct {
    std::function<void(TrackLayout&)> edit;
    const char* field;
  } cases[] = {
      {[](TrackLayout& l) { l.waypoints[3].vergeWidth = -1.0f; }, "waypoints[3].vergeWidth"},
      {[](TrackLayout& l) { l.embankmentSlope = -0.5f; }, "embankmentSlope"},
      {[](TrackLayout& l) { l.bridgeDepth = 0.0f; }, "bridgeDepth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    log_.lines.clear();
    TrackLayout& layout = Build(Ring(1.0f), c.edit);
    EXPECT_TRUE(log_.Has({"TrackLayout on 'Track_Path'", std::string("field '") + c.field + "'"}));
    EXPECT_TRUE(layout.BuildVergeMeshes().empty());
    EXPECT_TRUE(layout.BuildEmbankmentMesh(0.0f, "Grass").triangles.empty());
    EXPECT_TRUE(layout.BuildBridgeMesh().triangles.empty());
  }
}

}  // namespace

// The track from one list of waypoints: the circuit's waypoint objects, road,
// verge and wall meshes that close around the loop, surface tags, widths and
// the numbered checkpoints; bad values are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/track/track_layout.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "track_test_support.h"

namespace {

using engine::Vector3;

/// What a mesh is made of, topologically.
struct Topology {
  // Also goes false when the index count is not a multiple of three or a triangle names the same
  // vertex twice.
  bool indices_valid = true;
  bool oriented_manifold = true;  ///< every edge in at most two triangles, run in opposite directions
  int euler = 0;                  ///< V − E + F over the vertices in use: 0 for a ring
  // Counts connected groups of open edges, meaning edges that belong to one triangle only. Two
  // outlines sharing a vertex would count as one.
  int boundary_loops = 0;
};

// Works on vertex numbers alone, never on positions, so two vertices at the same place count as
// two and a seam closed only by position shows up as open.
Topology Inspect(const TrackMesh& m) {
  Topology t;
  if (m.triangles.size() % 3 != 0) t.indices_valid = false;
  std::set<int> used;
  std::map<std::pair<int, int>, int> directed;
  for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
    const int v[3] = {m.triangles[k], m.triangles[k + 1], m.triangles[k + 2]};
    for (int e = 0; e < 3; ++e) {
      if (v[e] < 0 || v[e] >= static_cast<int>(m.vertices.size())) t.indices_valid = false;
      used.insert(v[e]);
      // Neighbours wound the same way round run their shared edge in opposite directions. A
      // direction met twice means a flipped triangle or one laid on top of another.
      if (++directed[{v[e], v[(e + 1) % 3]}] > 1) t.oriented_manifold = false;
    }
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) t.indices_valid = false;
  }
  // Both directions of an edge fold into one key, smaller vertex first, so the count becomes the
  // number of triangles at that edge: 2 inside the mesh, 1 on its rim.
  std::map<std::pair<int, int>, int> undirected;
  for (const auto& [e, n] : directed) undirected[{std::min(e.first, e.second), std::max(e.first, e.second)}] += n;
  std::map<int, std::vector<int>> boundary;
  for (const auto& [e, n] : undirected) {
    if (n > 2) t.oriented_manifold = false;
    if (n == 1) {
      boundary[e.first].push_back(e.second);
      boundary[e.second].push_back(e.first);
    }
  }
  // A closed strip of n quads has 2n vertices, 4n edges (two rails, the cross lines, the
  // diagonals) and 2n triangles, which gives 0. Cut open, it gains two vertices and one edge and
  // gives 1.
  t.euler = static_cast<int>(used.size()) - static_cast<int>(undirected.size()) +
            static_cast<int>(m.triangles.size() / 3);
  std::set<int> seen;
  for (const auto& [start, _] : boundary) {
    if (seen.count(start)) continue;
    ++t.boundary_loops;
    // Flood fill from one rim vertex. Everything it reaches is marked in `seen`, so the outer loop
    // counts each outline once.
    std::vector<int> stack{start};
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      // A vertex can be pushed by both of its neighbours before it is popped, so the test belongs
      // here and not at the push.
      if (!seen.insert(v).second) continue;
      for (int w : boundary[v]) stack.push_back(w);
    }
  }
  return t;
}

// `triangle` is the triangle's number, not an offset into the index list. The result points to the
// side from which the corners run counter-clockwise. A triangle without area gives NaN, which
// fails the comparisons made with it.
Vector3 Normal(const TrackMesh& m, size_t triangle) {
  const Vector3 a = m.vertices[m.triangles[3 * triangle]];
  const Vector3 b = m.vertices[m.triangles[3 * triangle + 1]];
  const Vector3 c = m.vertices[m.triangles[3 * triangle + 2]];
  return glm::normalize(glm::cross(b - a, c - a));
}

Vector3 Centroid(const TrackMesh& m, size_t triangle) {
  return (m.vertices[m.triangles[3 * triangle]] + m.vertices[m.triangles[3 * triangle + 1]] +
          m.vertices[m.triangles[3 * triangle + 2]]) / 3.0f;
}

/// A rounded loop: `n` waypoints on a circle of radius 30.
std::vector<Vector3> Ring(int n) {
  // The points lie flat at height 0 and run from +x toward +z. Neighbours are a chord apart, not
  // an arc: 30 for six points, about 22.96 for eight.
  std::vector<Vector3> p;
  for (int k = 0; k < n; ++k) {
    const float a = 2.0f * engine::kPi * static_cast<float>(k) / static_cast<float>(n);
    p.push_back({30.0f * std::cos(a), 0.0f, 30.0f * std::sin(a)});
  }
  return p;
}

// `Build` sets `circuit_`, which the two sample helpers read, so a test must call it before them.
// The world owns the objects, and the returned layout may still be changed between mesh builds.
class TrackLayoutTest : public ::testing::Test {
 protected:
  /// "Track_Path" with an empty circuit and a layout of `waypoints`, `samples` per segment.
  TrackLayout& Build(const std::vector<Vector3>& waypoints, int samples = 4,
                     const std::function<void(TrackLayout&)>& edit = {}) {
    engine::GameObject& path = world_.create_object("Track_Path");
    // The circuit goes on first because the layout looks for it when it is added.
    circuit_ = &path.add_component<WaypointCircuit>();
    auto layout = std::make_unique<TrackLayout>();
    // A waypoint width of 0 means the layout's `roadWidth` applies there.
    for (const Vector3& p : waypoints) layout->waypoints.push_back({p, 0.0f, ""});
    layout->samplesPerSegment = samples;
    // Edits must come before the component is added: that is when the values are checked and the
    // circuit is filled.
    if (edit) edit(*layout);
    return static_cast<TrackLayout&>(path.add_component_ptr(std::move(layout)));
  }
  /// Chord distance of sample `s` of the line (samples are evenly spaced within each segment).
  float SampleDistance(int s, int samples) const {
    // Sample 9 at 4 per segment is segment 2, a quarter of the way along. `distances` holds one
    // entry more than there are waypoints, so the last segment has an end too, but `s` must stay
    // below waypoints times samples.
    const int k = s / samples;
    const float t = static_cast<float>(s % samples) / static_cast<float>(samples);
    return circuit_->distances[k] + (circuit_->distances[k + 1] - circuit_->distances[k]) * t;
  }
  Vector3 SamplePosition(int s, int samples) { return circuit_->GetRoutePosition(SampleDistance(s, samples)); }

  // Declared before the world, so it is built first and destroyed last and is there for the
  // world's whole life.
  track_test::LogCatcher log_;
  engine::World world_;
  WaypointCircuit* circuit_ = nullptr;
};

TEST_F(TrackLayoutTest, GivesAnEmptyCircuitItsWaypointObjects) {
  const std::vector<Vector3> ring = Ring(6);
  Build(ring);
  // No frame has run yet, so the list must have been filled while the layout was being added.
  ASSERT_EQ(circuit_->waypointList.items.size(), 6u);
  for (size_t k = 0; k < ring.size(); ++k) {
    engine::GameObject* w = circuit_->waypointList.items[k].get();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->name, "Waypoint_" + std::to_string(k));
    EXPECT_EQ(w->parent(), world_.find("Track_Path"));
    // Compared exactly: the listed position has to arrive unchanged.
    EXPECT_EQ(w->transform.position(), ring[k]);
  }
  // The circuit is cached and ready: no complaint on start.
  ASSERT_EQ(circuit_->distances.size(), 7u);
  // The seventh entry closes the loop, back at waypoint 0, so it holds the full length of 180.
  EXPECT_NEAR(circuit_->distances.back(), 6 * 30.0f, 1e-3f);  // a hexagon's side is its radius
  // One frame lets the components start, which is when a circuit that is not ready would complain.
  // The message below is evaluated only on failure, so `front()` is not called on an empty list.
  world_.run_frames(1, 1.0 / 60.0);
  EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
}

TEST_F(TrackLayoutTest, KeepsWaypointsTheCircuitAlreadyHas) {
  WaypointCircuit& own = track_test::MakeCircuit(world_, Ring(5));
  // This layout lists no waypoints of its own, so the circuit's five stay and no further children
  // appear.
  own.game_object().add_component<TrackLayout>();
  EXPECT_EQ(own.waypointList.items.size(), 5u);
  EXPECT_EQ(own.game_object().children().size(), 5u);

  // A layout that lists other waypoints is told that the circuit's own win.
  track_test::LogCatcher log;
  engine::World world;
  WaypointCircuit& other = track_test::MakeCircuit(world, Ring(5));
  auto l = std::make_unique<TrackLayout>();
  // Three waypoints against the circuit's five, so the size alone tells which list won.
  l->waypoints = {{{0, 0, 0}, 0.0f, ""}, {{9, 0, 0}, 0.0f, ""}, {{9, 0, 9}, 0.0f, ""}};
  other.game_object().add_component_ptr(std::move(l));
  EXPECT_EQ(other.waypointList.items.size(), 5u);
  EXPECT_TRUE(log.Has({"TrackLayout", "Track_Path", "'waypoints'", "already has 5"}));
}

TEST_F(TrackLayoutTest, RoadIsAClosedRingOfTheRoadWidthFacingUp) {
  const int samples = 4;
  TrackLayout& layout = Build(Ring(8), samples);
  const std::vector<TrackMesh> road = layout.BuildRoadMesh();
  ASSERT_EQ(road.size(), 1u);
  const TrackMesh& m = road[0];
  EXPECT_EQ(m.surfaceTag, "Asphalt");

  const Topology t = Inspect(m);
  EXPECT_TRUE(t.indices_valid);
  EXPECT_TRUE(t.oriented_manifold);
  EXPECT_EQ(t.euler, 0);
  EXPECT_EQ(t.boundary_loops, 2);  // inner and outer edge
  // 8 segments of 4 samples make 32 quads, each two triangles of three indices: 192 in all.
  EXPECT_EQ(m.triangles.size(), 3u * 2u * 8u * samples);

  // Two vertices per sample and no repeated pair at the seam. The last quad has to reuse the first
  // pair, or the ring would be an open strip to `Inspect`.
  ASSERT_EQ(m.vertices.size(), 2u * 8u * samples);
  for (int s = 0; s < 8 * samples; ++s) {
    const Vector3 left = m.vertices[2 * s], right = m.vertices[2 * s + 1];
    EXPECT_NEAR(glm::distance(left, right), layout.roadWidth, 1e-4f) << s;
    EXPECT_NEAR(glm::distance(0.5f * (left + right), SamplePosition(s, samples)), 0.0f, 1e-4f) << s;
    // Straight across the line, left to right seen driving along it.
    const Vector3 along = circuit_->GetRoutePoint(SampleDistance(s, samples)).direction;
    EXPECT_NEAR(glm::dot(right - left, along), 0.0f, 1e-4f) << s;
    // With the y axis up, driving along +z puts right at +x, and z cross x is +y. A negative value
    // would mean that left and right are swapped.
    EXPECT_GT(glm::cross(along, right - left).y, 0.0f) << s;
  }
  // The flat road must be wound to face up. The opposite winding would give about -1 here.
  for (size_t k = 0; k < m.triangles.size() / 3; ++k) EXPECT_GT(Normal(m, k).y, 0.99f) << k;
}

TEST_F(TrackLayoutTest, WaypointWidthBlendsTowardItsNeighbours) {
  const int samples = 4;
  TrackLayout& layout = Build(Ring(8), samples, [](TrackLayout& l) {
    l.roadWidth = 6.0f;
    l.waypoints[2].width = 10.0f;
  });
  const TrackMesh m = layout.BuildRoadMesh().at(0);
  // Each cross-section is a pair, left end then right end, so sample `s` owns vertices 2s and 2s +
  // 1.
  auto width = [&](int s) { return glm::distance(m.vertices[2 * s], m.vertices[2 * s + 1]); };
  EXPECT_NEAR(width(2 * samples), 10.0f, 1e-4f);      // at waypoint 2
  EXPECT_NEAR(width(2 * samples - 2), 8.0f, 1e-4f);   // half-way from waypoint 1
  // Sample 9 gives 10 - 4 * 0.25 = 9. The half-way value would also fit an eased curve; this one
  // holds only for a straight blend.
  EXPECT_NEAR(width(2 * samples + 1), 9.0f, 1e-4f);   // a quarter of the way to waypoint 3
  EXPECT_NEAR(width(5 * samples), 6.0f, 1e-4f);
}

TEST_F(TrackLayoutTest, SurfaceOverrideSplitsTheRoadByTag) {
  const int samples = 3;
  // A tag covers the segment that starts at its waypoint. Waypoint 6 names the road's own surface
  // and must join that mesh instead of making a third.
  TrackLayout& layout = Build(Ring(8), samples, [](TrackLayout& l) {
    l.waypoints[3].surfaceTag = "Dirt";
    l.waypoints[4].surfaceTag = "Dirt";
    l.waypoints[6].surfaceTag = "Asphalt";
  });
  const std::vector<TrackMesh> road = layout.BuildRoadMesh();
  ASSERT_EQ(road.size(), 2u);
  EXPECT_EQ(road[0].surfaceTag, "Asphalt");
  EXPECT_EQ(road[1].surfaceTag, "Dirt");
  // Dirt from waypoint 3 to waypoint 5: two segments; everything else asphalt.
  EXPECT_EQ(road[1].triangles.size(), 3u * 2u * 2u * samples);
  // The other six segments run from waypoint 5 past waypoint 0 to waypoint 3. They must stay one
  // strip: a break at the loop's start would raise the Euler number below to 2.
  EXPECT_EQ(road[0].triangles.size(), 3u * 2u * 6u * samples);
  for (const TrackMesh& m : road) {
    const Topology t = Inspect(m);
    EXPECT_TRUE(t.indices_valid) << m.surfaceTag;
    EXPECT_TRUE(t.oriented_manifold) << m.surfaceTag;
    EXPECT_EQ(t.euler, 1) << m.surfaceTag;  // each one a single open strip
  }
  // The dirt strip starts at waypoint 3 and ends at waypoint 5.
  const Vector3 first = 0.5f * (road[1].vertices[0] + road[1].vertices[1]);
  // Vertices follow the driving direction, so the final pair is the closing cross-section at
  // waypoint 5.
  const Vector3 last = 0.5f * (road[1].vertices[road[1].vertices.size() - 2] + road[1].vertices.back());
  EXPECT_NEAR(glm::distance(first, circuit_->points[3]), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(last, circuit_->points[5]), 0.0f, 1e-4f);
}

TEST_F(TrackLayoutTest, VergesLieOutsideBothEdges) {
  const int samples = 4;
  TrackLayout& layout = Build(Ring(8), samples, [](TrackLayout& l) {
    l.roadWidth = 6.0f;
    l.vergeWidth = 2.0f;
  });
  const TrackMesh m = layout.BuildVergeMesh();
  EXPECT_EQ(m.surfaceTag, "Grass");
  const Topology t = Inspect(m);
  EXPECT_TRUE(t.indices_valid);
  EXPECT_TRUE(t.oriented_manifold);
  // Two separate rings, each adding 0 to the Euler number and two outlines to the loop count.
  EXPECT_EQ(t.euler, 0);
  EXPECT_EQ(t.boundary_loops, 4);
  const int n = 8 * samples;
  ASSERT_EQ(m.vertices.size(), 4u * n);
  for (int s = 0; s < n; ++s) {
    const Vector3 c = SamplePosition(s, samples);
    // Left ring first, then the right one; each pair runs left to right.
    EXPECT_NEAR(glm::distance(m.vertices[2 * s], c), 5.0f, 1e-4f);
    // The road's edge is at 6 / 2 = 3 from the line and the verge's outer edge at 3 + 2 = 5.
    EXPECT_NEAR(glm::distance(m.vertices[2 * s + 1], c), 3.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices[2 * n + 2 * s], c), 3.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices[2 * n + 2 * s + 1], c), 5.0f, 1e-4f);
  }
  for (size_t k = 0; k < m.triangles.size() / 3; ++k) EXPECT_GT(Normal(m, k).y, 0.99f) << k;

  // Widths are read anew at each build, so a change after adding takes effect. Zero is a valid
  // width that yields an empty mesh, unlike a negative one, which is reported.
  layout.vergeWidth = 0.0f;
  EXPECT_TRUE(layout.BuildVergeMesh().vertices.empty());
}

TEST_F(TrackLayoutTest, WallsAreClosedRingsTaggedWallFacingOutOfTheirBody) {
  const int samples = 4;
  // The inner face stands at 3 + 1 = 4 from the line and the outer one at 4.5; the loop below
  // accepts just these two distances.
  TrackLayout& layout = Build(Ring(8), samples, [](TrackLayout& l) {
    l.roadWidth = 6.0f;
    l.vergeWidth = 1.0f;
    l.wallHeight = 1.5f;
    l.wallThickness = 0.5f;
  });
  const std::vector<TrackMesh> walls = layout.BuildWallMeshes();
  ASSERT_EQ(walls.size(), 2u);
  const int n = 8 * samples;
  for (const TrackMesh& w : walls) {
    EXPECT_EQ(w.surfaceTag, "Wall");
    const Topology t = Inspect(w);
    EXPECT_TRUE(t.indices_valid);
    EXPECT_TRUE(t.oriented_manifold);
    EXPECT_EQ(t.euler, 0);
    EXPECT_EQ(t.boundary_loops, 2);  // the foot of each face
    // Four points per sample carry three strips: one side, the top and the other side. The
    // underside has no faces, which leaves the two open outlines.
    ASSERT_EQ(w.vertices.size(), 4u * n);
    float low = 1e9f, high = -1e9f;
    for (int s = 0; s < n; ++s) {
      const Vector3 c = SamplePosition(s, samples);
      for (int j = 0; j < 4; ++j) {
        const Vector3 v = w.vertices[4 * s + j];
        const float lateral = glm::length(Vector3(v.x - c.x, 0.0f, v.z - c.z));
        EXPECT_TRUE(std::fabs(lateral - 4.0f) < 1e-4f || std::fabs(lateral - 4.5f) < 1e-4f) << s << " " << j;
        low = std::min(low, v.y);
        high = std::max(high, v.y);
      }
    }
    EXPECT_FLOAT_EQ(high - low, 1.5f);
    // Each face looks away from the wall's core: the inner one toward the road, the top one up.
    for (size_t k = 0; k < w.triangles.size() / 3; ++k) {
      // Three quads of two triangles span each pair of neighbouring samples, so triangles 0 to 5
      // belong to sample 0, 6 to 11 to sample 1.
      const size_t s = k / 6;
      Vector3 core(0.0f);
      // The core is the mean of the eight corners of that block, and the modulo joins the last
      // block to sample 0. A local core is needed because the wall bends: the middle of the whole
      // ring would not tell inside from outside.
      for (int j = 0; j < 4; ++j) core += w.vertices[4 * s + j] + w.vertices[4 * ((s + 1) % n) + j];
      core /= 8.0f;
      EXPECT_GT(glm::dot(Normal(w, k), Centroid(w, k) - core), 0.0f) << k;
    }
  }
  // The inner foot of the left wall is the left end of the left verge.
  EXPECT_NEAR(glm::distance(walls[0].vertices[3], layout.BuildVergeMesh().vertices[0]), 0.0f, 1e-4f);
}

TEST_F(TrackLayoutTest, CheckpointsAtEveryNthWaypointNumberedInOrder) {
  const std::vector<Vector3> ring = Ring(8);
  // Eight waypoints with a step of 3 give checkpoints at 0, 3 and 6. The last stretch back to the
  // start is simply shorter.
  TrackLayout& layout = Build(ring, 4, [](TrackLayout& l) { l.checkpointEvery = 3; });
  const std::vector<TrackCheckpoint> cps = layout.BuildCheckpoints();
  ASSERT_EQ(cps.size(), 3u);
  for (size_t k = 0; k < cps.size(); ++k) {
    EXPECT_EQ(cps[k].number, static_cast<int>(k));
    EXPECT_EQ(cps[k].position, ring[3 * k]);
    const Vector3 along = circuit_->GetRoutePoint(circuit_->distances[3 * k]).direction;
    // A checkpoint's local +z points along the driving direction, and its local up stays upright.
    EXPECT_NEAR(glm::dot(cps[k].rotation * Vector3(0, 0, 1), along), 1.0f, 1e-4f) << k;
    EXPECT_NEAR(glm::dot(cps[k].rotation * Vector3(0, 1, 0), Vector3(0, 1, 0)), 1.0f, 1e-5f) << k;
  }
}

TEST_F(TrackLayoutTest, BadValuesAreReportedAndBuildNothing) {
  struct Case {
    const char* field;
    std::function<void(TrackLayout&)> edit;
  };
  // The quotes are part of the searched text, so 'waypoints' does not match a message about
  // 'waypoints[1].width'. NaN is listed because it compares false with everything and slips
  // through a plain "not positive" test.
  const Case cases[] = {
      {"'roadWidth'", [](TrackLayout& l) { l.roadWidth = -1.0f; }},
      {"'vergeWidth'", [](TrackLayout& l) { l.vergeWidth = -0.5f; }},
      {"'wallHeight'", [](TrackLayout& l) { l.wallHeight = 0.0f; }},
      {"'wallThickness'", [](TrackLayout& l) { l.wallThickness = std::nanf(""); }},
      {"'samplesPerSegment'", [](TrackLayout& l) { l.samplesPerSegment = 0; }},
      {"'checkpointEvery'", [](TrackLayout& l) { l.checkpointEvery = 0; }},
      {"'waypoints[1].width'", [](TrackLayout& l) { l.waypoints[1].width = -2.0f; }},
      {"'waypoints'", [](TrackLayout& l) { l.waypoints.resize(1); }},
  };
  for (const Case& k : cases) {
    // A fresh log and world for each case, so a message from an earlier case cannot satisfy this
    // one.
    track_test::LogCatcher log;
    engine::World world;
    engine::GameObject& path = world.create_object("Track_Path");
    path.add_component<WaypointCircuit>();
    auto layout = std::make_unique<TrackLayout>();
    for (const Vector3& p : Ring(6)) layout->waypoints.push_back({p, 0.0f, ""});
    k.edit(*layout);
    // Bad values do not stop the component from being added; its build methods return empty lists
    // instead.
    auto& l = static_cast<TrackLayout&>(path.add_component_ptr(std::move(layout)));
    EXPECT_TRUE(log.Has({"TrackLayout", "'Track_Path'", k.field})) << k.field;
    EXPECT_TRUE(l.BuildRoadMesh().empty()) << k.field;
    EXPECT_TRUE(l.BuildWallMeshes().empty()) << k.field;
    EXPECT_TRUE(l.BuildCheckpoints().empty()) << k.field;
  }

  // No circuit anywhere.
  track_test::LogCatcher log;
  engine::World world;
  // The object carries no circuit, so the layout has nothing to build along and names the missing
  // 'circuit'.
  world.create_object("Loose").add_component<TrackLayout>();
  EXPECT_TRUE(log.Has({"TrackLayout", "'Loose'", "'circuit'"}));
}

TEST_F(TrackLayoutTest, SceneFileWithOnlyTheLayoutMakesACompleteCircuit) {
  const std::string dir = testing_support::make_temp_dir("track_layout");
  {
    // The inner block ends the world's life before its directory is deleted.
    engine::World world(testing_support::config_for(dir));
    testing_support::write_file(dir + "/scenes/track.json", R"({ "scene": "Track", "objects": [
      { "name": "Track_Path", "components": [
          { "type": "WaypointCircuit" },
          { "type": "TrackLayout", "fields": {
              "roadWidth": 5, "samplesPerSegment": 2, "checkpointEvery": 2,
              "waypoints": [ { "position": [0, 0, 0] }, { "position": [20, 0, 0] },
                             { "position": [20, 0, 20], "surfaceTag": "Dirt" },
                             { "position": [0, 0, 20] } ] } } ] } ] })");
    world.scenes().load_scene_file("scenes/track.json", "Track");
    engine::GameObject* path = world.find("Track_Path");
    ASSERT_NE(path, nullptr);
    auto* circuit = path->get_component<WaypointCircuit>();
    auto* layout = path->get_component<TrackLayout>();
    EXPECT_EQ(circuit->waypointList.items.size(), 4u);
    // A square with sides of 20 gives a loop of 80, and 40 along it is exactly the third corner.
    // Nothing here needs rounding, so the values are compared exactly.
    EXPECT_EQ(circuit->distances.back(), 80.0f);
    EXPECT_EQ(circuit->GetRoutePosition(40.0f), Vector3(20, 0, 20));
    // "Dirt" covers only the segment leaving waypoint 2; the other three share the road's own
    // surface. Checkpoints fall on waypoints 0 and 2.
    EXPECT_EQ(layout->BuildRoadMesh().size(), 2u);
    EXPECT_EQ(layout->BuildCheckpoints().size(), 2u);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

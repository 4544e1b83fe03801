// The racing line: cached chord distances, positions on the closed spline at
// any distance, directions, and the Catmull-Rom formula.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/scene/scene_manager.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "track_test_support.h"

namespace {

using engine::Vector3;
using track_test::MakeCircuit;
using track_test::Square;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// An irregular loop with coordinates that are not round numbers.
std::vector<Vector3> Irregular() {
  return {{0.3f, 0.1f, -2.7f}, {12.9f, 0.4f, 0.77f}, {14.2f, 1.1f, 9.35f}, {8.1f, -0.2f, 13.3f}, {-3.3f, 0.0f, 9.1f}};
}

TEST(WaypointCircuit, CachesClosedLoopOfChordDistancesOnCreation) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Square());
  EXPECT_EQ(c.distances, (std::vector<float>{0, 10, 20, 30, 40}));
  ASSERT_EQ(c.points.size(), 5u);
  EXPECT_EQ(c.points[4], c.points[0]);
  EXPECT_EQ(c.points[2], Vector3(10, 0, 10));
  // The length is only known after the first query.
  EXPECT_EQ(c.Length, 0.0f);
  c.GetRoutePosition(3.0f);
  EXPECT_EQ(c.Length, 40.0f);
}

TEST(WaypointCircuit, SquareWorkedExamples) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Square());

  // Half-way along the first side the curve bulges outside the square.
  EXPECT_EQ(c.GetRoutePosition(5.0f), Vector3(5.0f, 0.0f, -1.25f));
  EXPECT_EQ((std::vector<int>{c.p0n, c.p1n, c.p2n, c.p3n}), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(c.P0, Vector3(0, 0, 10));
  EXPECT_EQ(c.P1, Vector3(0, 0, 0));
  EXPECT_EQ(c.P2, Vector3(10, 0, 0));
  EXPECT_EQ(c.P3, Vector3(10, 0, 10));
  EXPECT_EQ(c.i, 0.5f);

  EXPECT_EQ(c.GetRoutePosition(15.0f), Vector3(11.25f, 0.0f, 5.0f));
  // On the closing segment the upper index is the unwrapped end of the loop.
  ExpectNear(c.GetRoutePosition(35.0f), Vector3(-1.25f, 0.0f, 5.0f));
  EXPECT_EQ((std::vector<int>{c.p0n, c.p1n, c.p2n, c.p3n}), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(c.i, 0.5f);
}

TEST(WaypointCircuit, WaypointDistancesAndWholeLapsGiveExactlyTheWaypoints) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Irregular());
  const float length = c.distances.back();
  for (size_t k = 0; k + 1 < c.distances.size(); ++k)
    EXPECT_EQ(c.GetRoutePosition(c.distances[k]), c.points[k]) << "waypoint " << k;

  // Multiples that single precision holds exactly land exactly on the start…
  for (float laps : {1.0f, 2.0f, 4.0f, -1.0f, -2.0f})
    EXPECT_EQ(c.GetRoutePosition(laps * length), c.points[0]) << laps << " laps";
  // …and rounded ones (7 × length is not exactly representable) land next to it.
  for (float laps : {3.0f, 7.0f, -5.0f})
    ExpectNear(c.GetRoutePosition(laps * length), c.points[0], 1e-4f);

  // With a length whose multiples are exact, every whole lap gives exactly the start.
  WaypointCircuit& square = MakeCircuit(world, Square(), "Square");
  for (float dist : {0.0f, 40.0f, 80.0f, 120.0f, 280.0f, 4000.0f, -40.0f, -200.0f})
    EXPECT_EQ(square.GetRoutePosition(dist), Vector3(0.0f)) << dist;
}

TEST(WaypointCircuit, DistancesWrapOntoTheLoop) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Irregular());
  const float length = c.distances.back();
  c.GetRoutePosition(0.0f);
  ASSERT_EQ(c.Length, length);

  struct Case {
    float dist;
    float same_as;
  };
  const Case cases[] = {
      {-1.0f, length - 1.0f},
      {-0.25f, length - 0.25f},
      {-length - 3.0f, length - 3.0f},
      {length + 5.0f, 5.0f},
      {2.0f * length + 11.5f, 11.5f},
  };
  for (const Case& k : cases)
    ExpectNear(c.GetRoutePosition(k.dist), c.GetRoutePosition(k.same_as), 1e-3f);
  // One unit before the start is exactly the point one unit short of the length.
  EXPECT_EQ(c.GetRoutePosition(-1.0f), c.GetRoutePosition(c.Length - 1.0f));
}

TEST(WaypointCircuit, RoutePointDirectionIsUnitAndRunsAlongTheLine) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Irregular());
  const float length = c.distances.back();
  for (float d = -length; d < 2.0f * length; d += 0.37f) {
    const RoutePoint p = c.GetRoutePoint(d);
    EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-5f) << d;
    EXPECT_EQ(p.position, c.GetRoutePosition(d));
    // The direction points to where the line is a little further on.
    EXPECT_GT(glm::dot(p.direction, c.GetRoutePosition(d + 0.5f) - p.position), 0.0f) << d;
  }
}

TEST(WaypointCircuit, DirectionStaysContinuousAcrossTheStart) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Square());
  const RoutePoint before = c.GetRoutePoint(40.0f - 0.05f);  // second sample lands just past the start
  const RoutePoint at = c.GetRoutePoint(0.0f);
  EXPECT_NEAR(glm::length(before.direction), 1.0f, 1e-5f);
  EXPECT_GT(glm::dot(before.direction, at.direction), 0.99f);
  // Still heading back along the closing segment (from (0,0,10) to the start).
  EXPECT_LT(before.direction.z, -0.5f);
}

TEST(WaypointCircuit, CatmullRomMatchesHandValues) {
  const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 3, 1), p3(4, 1, 2);
  struct Case {
    float i;
    Vector3 expected;
  };
  const Case cases[] = {
      {0.0f, p1},
      {1.0f, p2},
      {0.25f, {1.453125f, 2.390625f, 0.1796875f}},
      {0.5f, {2.0f, 2.75f, 0.4375f}},
  };
  for (const Case& k : cases) {
    const Vector3 r = WaypointCircuit::CatmullRom(p0, p1, p2, p3, k.i);
    EXPECT_FLOAT_EQ(r.x, k.expected.x) << k.i;
    EXPECT_FLOAT_EQ(r.y, k.expected.y) << k.i;
    EXPECT_FLOAT_EQ(r.z, k.expected.z) << k.i;
  }
  // Evenly spaced points on a line: the curve is the line itself.
  const Vector3 r = WaypointCircuit::CatmullRom({0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, 0.3f);
  ExpectNear(r, Vector3(2.6f, 0, 0), 1e-6f);
  // Exactly through the end points even where the full formula would round.
  const Vector3 a(0.1f, 0.7f, 1.3f), b(3.3f, 0.9f, -2.1f), cc(5.7f, 1.9f, 0.3f), d(9.1f, 0.2f, 4.4f);
  EXPECT_EQ(WaypointCircuit::CatmullRom(a, b, cc, d, 0.0f), b);
  EXPECT_EQ(WaypointCircuit::CatmullRom(a, b, cc, d, 1.0f), cc);
}

TEST(WaypointCircuit, ZeroLengthChordKeepsTheLineFinite) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  EXPECT_EQ(c.distances, (std::vector<float>{0, 10, 10, 20, 30, 40}));
  EXPECT_EQ(c.GetRoutePosition(10.0f), Vector3(10, 0, 0));
  for (float d = 0.0f; d < 40.0f; d += 0.5f) {
    const RoutePoint p = c.GetRoutePoint(d);
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.z)) << d;
    EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-5f) << d;
  }
}

TEST(WaypointCircuit, MissingWaypointLeavesItsEntriesAtZeroAndIsReported) {
  engine::World world;
  track_test::LogCatcher log;
  engine::GameObject& path = world.create_object("Track_Path");
  auto circuit = std::make_unique<WaypointCircuit>();
  const std::vector<Vector3> square = Square();
  for (size_t k = 0; k < square.size(); ++k) {
    engine::GameObject& w = world.create_object("W", &path);
    w.transform.set_position(square[k]);
    circuit->waypointList.items.emplace_back(k == 2 ? nullptr : &w);
  }
  auto& c = static_cast<WaypointCircuit&>(path.add_component_ptr(std::move(circuit)));

  // Entries 1 (its next waypoint is missing) and 2 stay zero, and the total does not advance for them.
  EXPECT_EQ(c.distances, (std::vector<float>{0, 0, 0, 10, 20}));
  EXPECT_EQ(c.points, (std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0}}));
  EXPECT_TRUE(log.Has({"Track_Path", "waypointList.items[2]", "missing"}));
}

TEST(WaypointCircuit, FewerThanTwoWaypointsCachesNothingAndIsReportedOnStart) {
  engine::World world;
  track_test::LogCatcher log;
  WaypointCircuit& c = MakeCircuit(world, {{4, 0, 4}});
  EXPECT_TRUE(c.points.empty());
  EXPECT_TRUE(c.distances.empty());
  world.run_frames(1, 1.0 / 60.0);
  EXPECT_TRUE(log.Has({"Track_Path", "waypointList.items", "at least two"}));
  // A query on the broken circuit does not crash; it answers the origin.
  EXPECT_EQ(c.GetRoutePosition(3.0f), Vector3(0.0f));
}

TEST(WaypointCircuit, CacheIsTakenOnceAndRebuildKeepsTheLength) {
  engine::World world;
  WaypointCircuit& c = MakeCircuit(world, Square());
  c.GetRoutePosition(0.0f);
  world.find("Waypoint_1")->transform.set_position(Vector3(20, 0, 0));
  EXPECT_EQ(c.GetRoutePosition(10.0f), Vector3(10, 0, 0));  // the move is not seen

  c.CachePositionsAndDistances();
  EXPECT_EQ(c.GetRoutePosition(c.distances[1]), Vector3(20, 0, 0));
  EXPECT_GT(c.distances.back(), 40.0f);
  EXPECT_EQ(c.Length, 40.0f);  // the rebuild leaves the length alone
}

TEST(WaypointCircuit, LoadsFromSceneFileAndCachesOnCreation) {
  const std::string dir = testing_support::make_temp_dir("waypoint_circuit");
  {
    engine::World world(testing_support::config_for(dir));
    testing_support::write_file(dir + "/scenes/track.json", R"({ "scene": "Track", "objects": [
      { "name": "Track_Path", "components": [
          { "type": "WaypointCircuit", "fields": { "waypointList": { "items": [10, 11, 12, 13] } } } ],
        "children": [
          { "id": 10, "name": "W0", "position": [0, 0, 0] },
          { "id": 11, "name": "W1", "position": [10, 0, 0] },
          { "id": 12, "name": "W2", "position": [10, 0, 10] },
          { "id": 13, "name": "W3", "position": [0, 0, 10] } ] } ] })");
    world.scenes().load_scene_file("scenes/track.json", "Track");
    auto* c = world.find(WaypointCircuit::kObjectName)->get_component<WaypointCircuit>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->distances, (std::vector<float>{0, 10, 20, 30, 40}));
    EXPECT_EQ(c->GetRoutePosition(5.0f), Vector3(5.0f, 0.0f, -1.25f));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

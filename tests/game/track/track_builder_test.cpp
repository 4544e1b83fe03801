// The scene objects built from a TrackLayout: surfaces the wheel rays hit with
// their surface tags, walls on both sides, the ground below, respawn and AI
// trigger zones, numbered checkpoints; bad values are refused when the scene
// is read, and a builder listed before its layout builds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/triggers_ai.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Vector3;

// Walls get a layer of their own, so the layer 0 rays of TagBelow meet road, verge or ground but
// not a wall.
constexpr int kWallLayer = 9;
constexpr float kRoadWidth = 6.0f;
constexpr float kVerge = 1.5f;
// Leaves room for the respawn slab: with a drop of 1 and a slab 0.5 high, the slab ends 0.5 below
// the lowest road.
constexpr float kDrop = 1.0f;
// Must stay a multiple of checkpointEvery (2), because the checkpoint test expects checkpoint 1 at
// this waypoint and at its height.
constexpr int kRaisedWaypoint = 2;
constexpr float kRaisedHeight = 1.5f;
constexpr int kGravelWaypoint = 5;  // the stretch from waypoint 5 to 6 is gravel

/// An octagon of radius 20 with one waypoint raised.
std::vector<Vector3> Octagon() {
  std::vector<Vector3> points;
  // Waypoint 0 is at (20, 0, 0) and waypoint 2 at (0, 1.5, 20), so the drive goes from +x toward
  // +z. The outside of the ring is therefore on the driver's right.
  for (int k = 0; k < 8; ++k) {
    const float a = glm::radians(45.0f * static_cast<float>(k));
    points.emplace_back(20.0f * std::cos(a), k == kRaisedWaypoint ? kRaisedHeight : 0.0f, 20.0f * std::sin(a));
  }
  return points;
}

// A mask with one bit set: layer 0 gives 1, layer 9 gives 512.
engine::LayerMask Layer(int layer) { return engine::LayerMask{1u << layer}; }

// Builds the octagon track in a bare world and probes the result with rays and by object name.
// Each test calls Build first, since Circuit and LineAt need the path object it makes.
class TrackBuilderTest : public ::testing::Test {
 protected:
  TrackBuilderTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  /// "Track_Path" with a circuit, a layout of the octagon and a builder, tuned by `tune`
  /// before the creation calls run (the object is built inactive, then switched on).
  TrackBuilder& Build(const std::function<void(TrackLayout&, TrackBuilder&)>& tune = {}) {
    engine::GameObject& path = world.create_object("Track_Path");
    path.set_active(false);
    // The order of the three components matters: the layout must have filled the circuit with
    // waypoints before the builder's creation call reads them.
    // NothingIsBuiltWithoutALayoutThatHasLaidItsWaypoints swaps the last two and gets no track.
    path.add_component<WaypointCircuit>();
    auto& layout = path.add_component<TrackLayout>();
    for (const Vector3& p : Octagon()) layout.waypoints.push_back({p, 0.0f, ""});
    // The tag holds from this waypoint to the next and splits the road into two objects, "Road"
    // for the asphalt and "Road_1" for the gravel.
    layout.waypoints[kGravelWaypoint].surfaceTag = "Gravel";
    layout.roadWidth = kRoadWidth;
    layout.vergeWidth = kVerge;
    layout.checkpointEvery = 2;
    auto& builder = path.add_component<TrackBuilder>();
    builder.wallLayer = kWallLayer;
    builder.groundDrop = kDrop;
    builder.groundMargin = 10.0f;
    builder.respawnOnGround = true;
    builder.respawnZoneHeight = 0.5f;
    // Position, size and turn in degrees about up. At z = 40 it stands beyond the ground, which
    // ends about 35 from the centre.
    builder.respawnZones.push_back({{0.0f, 0.0f, 40.0f}, {8.0f, 2.0f, 4.0f}, 90.0f});
    TrackBuilder::AIZone zone;
    zone.waypoint = 3;
    zone.depth = 1.5f;
    // The three lists need equal lengths; a scene file in which one is shorter than the others is
    // refused.
    zone.l_allowRandomValue = {false, true};
    zone.l_targetsValues = {0.0f, 0.4f};
    zone.successRate_BestTargetPos = {100, 60};
    builder.aiZones.push_back(zone);
    // Runs last, so a test can override any value set above. A zone it appends becomes aiZones[1],
    // after the one already here.
    if (tune) tune(layout, builder);
    path.set_active(true);
    world.step_frame_us(engine::World::kFixedStepUs);
    return builder;
  }

  // Null when the builder made no root or the root has no such child, so tests assert on the
  // result before they use it.
  engine::GameObject* Built(const std::string& path) const {
    engine::GameObject* root = world.find(TrackBuilder::kRootName);
    return root ? root->find_child(path) : nullptr;
  }
  WaypointCircuit& Circuit() const { return *world.find("Track_Path")->get_component<WaypointCircuit>(); }

  /// The line at chord distance `d` and its horizontal right-hand unit vector.
  void LineAt(float d, Vector3& at, Vector3& right) const {
    const RoutePoint p = Circuit().GetRoutePoint(d);
    at = p.position;
    // The direction is flattened first, so the climb to the raised waypoint neither tilts nor
    // shortens sideways offsets. Up × forward points right: at waypoint 0 the drive heads toward
    // +z, which gives +x, away from the centre. The line must not run straight up, or there would
    // be nothing to normalize.
    right = glm::normalize(glm::cross(Vector3(0, 1, 0), Vector3(p.direction.x, 0.0f, p.direction.z)));
  }

  /// What a ray straight down from 1 above `p` hits on `layer`: the tag, or "" for nothing.
  std::string TagBelow(const Vector3& p, int layer, float* distance = nullptr) {
    engine::RaycastHit hit;
    // The ray is 5 long and starts 1 above p, so it reaches 4 below p. A surface exactly at p
    // gives a distance of 1. On a miss, the caller's distance keeps its old value.
    if (!world.physics().raycast(p + Vector3(0, 1, 0), {0, -1, 0}, hit, 5.0f, Layer(layer))) return "";
    if (distance) *distance = hit.distance;
    return hit.game_object()->tag;
  }

  engine::World world;
  track_test::LogCatcher log;
};

TEST_F(TrackBuilderTest, SurfacesCarryTheirTagsOnTheWheelLayerUnderTheWholeLine) {
  Build();
  WaypointCircuit& line = Circuit();
  const size_t n = line.waypointList.items.size();
  // Segment k runs from distances[k] to distances[k + 1]. The last one, k = 7, closes the loop and
  // reads distances[8], so distances needs one entry more than there are waypoints.
  for (size_t k = 0; k < n; ++k) {
    SCOPED_TRACE("segment from waypoint " + std::to_string(k));
    Vector3 at, right;
    // On the waypoint, the road lies exactly at the waypoint's height.
    LineAt(line.distances[k], at, right);
    // Starts at 0 so that a miss, which leaves it alone, also fails the height check below.
    float distance = 0.0f;
    EXPECT_NE(TagBelow(at, 0, &distance), "");
    EXPECT_NEAR(distance, 1.0f, 1e-3f);
    // Half-way along the segment: its own surface, and the grass verge on either side.
    LineAt(0.5f * (line.distances[k] + line.distances[k + 1]), at, right);
    EXPECT_EQ(TagBelow(at, 0), static_cast<int>(k) == kGravelWaypoint ? "Gravel" : "Asphalt");
    // The middle of the verge: 3 + 0.75 = 3.75 from the line, where the verge runs from 3 to 4.5.
    EXPECT_EQ(TagBelow(at + right * (0.5f * kRoadWidth + 0.5f * kVerge), 0), "Grass");
    EXPECT_EQ(TagBelow(at - right * (0.5f * kRoadWidth + 0.5f * kVerge), 0), "Grass");
  }
  ASSERT_NE(Built("Road"), nullptr);
  ASSERT_NE(Built("Road_1"), nullptr);
  EXPECT_EQ(Built("Road")->tag, "Asphalt");
  EXPECT_EQ(Built("Road_1")->tag, "Gravel");
  // The collider holds the layout's mesh as it was built: what a renderer draws.
  const TrackMesh road = line.game_object().get_component<TrackLayout>()->BuildRoadMesh()[0];
  const auto* collider = Built("Road")->get_component<engine::MeshCollider>();
  // Compared without tolerance: meshing the same layout a second time must give identical
  // vertices, and the first mesh returned must be the asphalt one.
  EXPECT_EQ(collider->vertices, road.vertices);
  EXPECT_EQ(collider->triangles, road.triangles);
}

TEST_F(TrackBuilderTest, WallsStandOnBothSidesBeyondTheVerges) {
  Build();
  for (const char* name : {"Wall_Left", "Wall_Right"}) {
    ASSERT_NE(Built(name), nullptr) << name;
    EXPECT_EQ(Built(name)->tag, "Wall");
    EXPECT_EQ(Built(name)->layer(), kWallLayer);
  }
  WaypointCircuit& line = Circuit();
  for (size_t k = 0; k < line.waypointList.items.size(); ++k) {
    SCOPED_TRACE("waypoint " + std::to_string(k));
    Vector3 at, right;
    LineAt(line.distances[k], at, right);
    // The sign turns the right-hand vector into the direction of the ray, so one loop body serves
    // both walls.
    for (const auto& [side, name] : {std::pair{1.0f, "Wall_Right"}, std::pair{-1.0f, "Wall_Left"}}) {
      engine::RaycastHit hit;
      // Raised 0.5 so the ray runs above the road surface. It has no layer mask, so the name check
      // also shows that nothing else stands between the line and the wall.
      ASSERT_TRUE(world.physics().raycast(at + Vector3(0, 0.5f, 0), side * right, hit, 20.0f));
      EXPECT_EQ(hit.game_object()->name, name);
      // The inner face stands where the verge ends: 3 + 1.5 = 4.5 from the line.
      EXPECT_NEAR(hit.distance, 0.5f * kRoadWidth + kVerge, 0.01f);
    }
  }
}

TEST_F(TrackBuilderTest, GroundAndItsRespawnSlabLieBelowTheLowestRoadAcrossTheTrack) {
  Build();
  engine::GameObject* ground = Built("Ground");
  engine::GameObject* slab = Built("RespawnZone_Ground");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(slab, nullptr);
  const auto& groundBox = *ground->get_component<engine::BoxCollider>();
  const auto& slabBox = *slab->get_component<engine::BoxCollider>();
  // The spline dips a little below 0 ahead of the raised waypoint: the ground follows the lowest point.
  float lowest = 0.0f;
  // Both road meshes are searched, as the dip may fall in either. Vertex heights are later
  // compared with world positions, which holds as long as the road objects themselves sit at
  // height 0.
  for (const char* road : {"Road", "Road_1"})
    for (const Vector3& v : Built(road)->get_component<engine::MeshCollider>()->vertices) lowest = std::min(lowest, v.y);
  // Without a real dip the checks below could not tell a ground that follows the lowest road point
  // from one placed under height 0.
  EXPECT_LT(lowest, -0.05f);
  EXPECT_EQ(ground->tag, "Grass");
  EXPECT_EQ(ground->layer(), 0);
  EXPECT_FALSE(groundBox.isTrigger);
  EXPECT_FLOAT_EQ(ground->transform.position().y + 0.5f * groundBox.size.y, lowest - kDrop);
  // Wall outer faces reach 20 + 3 + 1.5 + 0.5 from the centre; the ground 10 further.
  const float reach = 20.0f + 0.5f * kRoadWidth + kVerge + 0.5f + 10.0f;
  EXPECT_NEAR(0.5f * groundBox.size.x, reach, 0.05f);
  EXPECT_NEAR(0.5f * groundBox.size.z, reach, 0.05f);
  // One unit inside the edge, at x = 34, well past the outer wall face at 25, so only the ground
  // can answer.
  EXPECT_EQ(TagBelow({reach - 1.0f, -kDrop, 0.0f}, 0), "Grass");

  EXPECT_EQ(slab->tag, "RespawnZone");
  EXPECT_TRUE(slabBox.isTrigger);
  EXPECT_EQ(slab->layer(), TrackBuilder::kTriggerLayer);
  // The slab's underside rests on the ground's top face; its top is then 0.5 below the lowest road
  // point.
  EXPECT_FLOAT_EQ(slab->transform.position().y - 0.5f * slabBox.size.y, lowest - kDrop);
  EXPECT_LT(slab->transform.position().y + 0.5f * slabBox.size.y, lowest);  // never reaches the road
  EXPECT_EQ(slabBox.size.x, groundBox.size.x);
  EXPECT_EQ(slabBox.size.z, groundBox.size.z);

  engine::GameObject* pond = Built("RespawnZone_0");
  ASSERT_NE(pond, nullptr);
  EXPECT_EQ(pond->tag, "RespawnZone");
  EXPECT_TRUE(pond->get_component<engine::BoxCollider>()->isTrigger);
  // The size is in the zone's own frame. After the 90° turn, its side of 8 runs along z and its
  // side of 4 along x.
  EXPECT_EQ(pond->get_component<engine::BoxCollider>()->size, Vector3(8.0f, 2.0f, 4.0f));
  EXPECT_NEAR(glm::length(pond->transform.position() - Vector3(0, 0, 40)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(pond->transform.right() - Vector3(0, 0, -1)), 0.0f, 1e-5f);  // turned 90° about up
}

TEST_F(TrackBuilderTest, CheckpointsAreNumberedInOrderAlongTheLine) {
  Build();
  const std::vector<engine::GameObject*> found = world.find_all_with_tag("Checkpoint");
  WaypointCircuit& line = Circuit();
  ASSERT_EQ(found.size(), 4u);  // waypoints 0, 2, 4, 6
  // Relies on the search returning the checkpoints in lap order. Checkpoint c belongs to waypoint
  // 2c, so checkpoint 3 stands at waypoint 6.
  for (size_t c = 0; c < found.size(); ++c) {
    SCOPED_TRACE("checkpoint " + std::to_string(c));
    EXPECT_EQ(found[c]->name, std::to_string(c));
    const RoutePoint p = line.GetRoutePoint(line.distances[2 * c]);
    EXPECT_NEAR(glm::length(found[c]->transform.position() - p.position), 0.0f, 1e-4f);
    const Vector3 along = glm::normalize(Vector3(p.direction.x, 0.0f, p.direction.z));
    // Facing is compared with the flattened direction of travel; together with the up check, this
    // shows that checkpoints stay upright where the road climbs.
    EXPECT_NEAR(glm::dot(found[c]->transform.forward(), along), 1.0f, 1e-4f);
    EXPECT_NEAR(found[c]->transform.up().y, 1.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(found[1]->transform.position().y, kRaisedHeight);
}

TEST_F(TrackBuilderTest, AIZoneStandsAcrossTheRoadAtItsWaypointWithItsValues) {
  Build([](TrackLayout&, TrackBuilder& b) {
    TrackBuilder::AIZone past;
    past.waypoint = 8;  // one past the last waypoint
    b.aiZones.push_back(past);
  });
  const std::vector<engine::GameObject*> zones = world.find_all_with_tag("TriggerAI");
  // The zone past the end is skipped with a log line while the valid one is still built. A
  // negative waypoint, by contrast, stops a scene from loading.
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->name, "TriggerAI_0");
  EXPECT_EQ(zones[0]->layer(), TrackBuilder::kTriggerLayer);
  const auto& box = *zones[0]->get_component<engine::BoxCollider>();
  EXPECT_TRUE(box.isTrigger);
  // 6 + 2 × 1.5 = 9 wide, from wall to wall, so a car cannot pass beside it. The height of 2 is
  // one that Build does not set.
  EXPECT_EQ(box.size, Vector3(kRoadWidth + 2.0f * kVerge, 2.0f, 1.5f));
  WaypointCircuit& line = Circuit();
  const RoutePoint p = line.GetRoutePoint(line.distances[3]);
  // The centre is lifted by half the height, which puts the bottom of the box on the road.
  EXPECT_NEAR(glm::length(zones[0]->transform.position() - (p.position + Vector3(0, 1.0f, 0))), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(zones[0]->transform.forward(), glm::normalize(Vector3(p.direction.x, 0, p.direction.z))), 1.0f,
              1e-4f);
  const auto* zone = zones[0]->get_component<TriggersAI>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->l_allowRandomValue, (std::vector<bool>{false, true}));
  EXPECT_EQ(zone->l_targetsValues, (std::vector<float>{0.0f, 0.4f}));
  EXPECT_EQ(zone->successRate_BestTargetPos, (std::vector<int>{100, 60}));
  EXPECT_TRUE(log.Has({"TrackBuilder on 'Track_Path'", "aiZones[1].waypoint", "8 is past the last waypoint (7)"}));
}

TEST_F(TrackBuilderTest, NothingIsBuiltWithoutALayoutThatHasLaidItsWaypoints) {
  // Listed before its layout: the circuit has no waypoints yet when the builder is created.
  engine::GameObject& path = world.create_object("Track_Path");
  path.set_active(false);
  path.add_component<WaypointCircuit>();
  path.add_component<TrackBuilder>();
  auto& layout = path.add_component<TrackLayout>();
  for (const Vector3& p : Octagon()) layout.waypoints.push_back({p, 0.0f, ""});
  path.set_active(true);
  EXPECT_EQ(world.find(TrackBuilder::kRootName), nullptr);
  EXPECT_TRUE(log.Has({"TrackBuilder on 'Track_Path'", "list the TrackBuilder after its TrackLayout"}));

  engine::GameObject& lone = world.create_object("Lone");
  // This object is already active, so the builder's creation call runs as the component is added
  // and its message can be checked without a frame.
  lone.add_component<TrackBuilder>();
  EXPECT_TRUE(log.Has({"TrackBuilder on 'Lone'", "field 'layout'", "no TrackLayout"}));
  EXPECT_EQ(world.find(TrackBuilder::kRootName), nullptr);
}

// Reads builders from scene files instead of setting fields in code, since value ranges are
// checked on loading. The temporary folder is removed with its contents after each test.
class TrackBuilderFileTest : public ::testing::Test {
 protected:
  TrackBuilderFileTest() : dir(testing_support::make_temp_dir("builder")) {}
  ~TrackBuilderFileTest() override { std::filesystem::remove_all(dir); }

  /// Loads a scene whose TrackBuilder has `fields`; returns the load error, or "" when it loads.
  std::string Load(const nlohmann::json& fields) { return track_test::LoadBuilderScene(dir, Octagon(), fields); }

  std::string dir;
  track_test::LogCatcher log;
};

TEST_F(TrackBuilderFileTest, BadValuesAreRefusedNamingTheField) {
  using nlohmann::json;
  // A valid zone. Each bad one below is a copy with a single field changed, so a refusal can only
  // come from that field.
  const json zone = {{"waypoint", 1}, {"l_allowRandomValue", {true, true}}, {"l_targetsValues", {0.1, 0.2}},
                     {"successRate_BestTargetPos", {50, 50}}};
  json shortChances = zone;
  shortChances["successRate_BestTargetPos"] = {50};
  json shortOffsets = zone;
  // An explicit empty array; plain braces would assign null instead.
  shortOffsets["l_targetsValues"] = json::array();
  json flatZone = zone;
  flatZone["depth"] = 0;
  json badWaypoint = zone;
  badWaypoint["waypoint"] = -1;
  // Each case pairs the builder's fields with the path its error must name. Layers run from 0 to
  // 31, and the slab must be strictly lower than the drop: 0.5 in 0.5 is refused. The bad zone
  // placed second shows that the index counts entries.
  const struct {
    json fields;
    const char* field;
  } cases[] = {
      {{{"groundLayer", 32}}, "groundLayer"},
      {{{"wallLayer", -1}}, "wallLayer"},
      {{{"groundMargin", -1}}, "groundMargin"},
      {{{"groundThickness", 0}}, "groundThickness"},
      {{{"respawnOnGround", true}, {"groundDrop", 0.5}, {"respawnZoneHeight", 0.5}}, "respawnZoneHeight"},
      {{{"respawnZones", {{{"position", {0, 0, 0}}, {"size", {2, 0, 2}}}}}}, "respawnZones[0].size"},
      {{{"aiZoneHeight", 0}}, "aiZoneHeight"},
      {{{"aiZones", {zone, shortChances}}}, "aiZones[1].successRate_BestTargetPos"},
      {{{"aiZones", {shortOffsets}}}, "aiZones[0].l_targetsValues"},
      {{{"aiZones", {flatZone}}}, "aiZones[0].depth"},
      {{{"aiZones", {badWaypoint}}}, "aiZones[0].waypoint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    const std::string error = Load(c.fields);
    EXPECT_NE(error.find("TrackBuilder"), std::string::npos) << error;
    // The quotes make the whole path match, so an error naming just 'depth' would fail where
    // 'aiZones[0].depth' is expected.
    EXPECT_NE(error.find(std::string("'") + c.field + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("Track_Path"), std::string::npos) << error;
  }
  // The same values within their ranges load, and a drop with room for the slab is fine.
  EXPECT_EQ(Load({{"respawnOnGround", true}, {"groundDrop", 0.6}, {"respawnZoneHeight", 0.5}, {"aiZones", {zone}}}), "");
}

}  // namespace

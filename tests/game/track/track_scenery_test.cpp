// What a TrackBuilder adds to give a track its look: extra verge surfaces,
// embankments and bridge decks under "Earthworks", its own surface colours,
// and scenery of shapes standing on the ground without colliders; bad values
// are refused when the scene is read, naming the field.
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
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/track_scenery.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Color;
using engine::Vector3;

// With the road at height 2 and a drop of 1, the top of the ground is expected at height 1.
constexpr float kRoad = 6.0f, kVerge = 1.5f, kDrop = 1.0f, kHeight = 2.0f;

/// An octagon of radius 24 at kHeight.
std::vector<Vector3> Octagon() {
  std::vector<Vector3> points;
  for (int k = 0; k < 8; ++k) {
    // k = 0 gives (24, 2, 0) and k = 2 gives (0, 2, 24). All points share one height, so the
    // lowest point of the track is known without searching for it.
    const float a = glm::radians(45.0f * static_cast<float>(k));
    points.emplace_back(24.0f * std::cos(a), kHeight, 24.0f * std::sin(a));
  }
  return points;
}

class TrackSceneryTest : public ::testing::Test {
 protected:
  TrackSceneryTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  // Builds the octagon track in the fixture's world. `tune` runs after the defaults are set and
  // before the object is switched on, so it can override each of them and still affect the build.
  // The builder returned belongs to the world and must not outlive the fixture.
  TrackBuilder& Build(const std::function<void(TrackLayout&, TrackBuilder&)>& tune = {}) {
    engine::GameObject& path = world.create_object("Track_Path");
    path.set_active(false);
    path.add_component<WaypointCircuit>();
    auto& layout = path.add_component<TrackLayout>();
    for (const Vector3& p : Octagon()) layout.waypoints.emplace_back(p);
    layout.roadWidth = kRoad;
    layout.vergeWidth = kVerge;
    auto& builder = path.add_component<TrackBuilder>();
    builder.groundDrop = kDrop;
    builder.groundMargin = 10.0f;
    if (tune) tune(layout, builder);
    path.set_active(true);
    world.step_frame_us(engine::World::kFixedStepUs);
    return builder;
  }
  engine::GameObject* Built(const std::string& path) const {
    engine::GameObject* o = world.find(TrackBuilder::kRootName);
    // Walks down one name at a time. For "Earthworks/Bridges" the first slash is at 10, giving
    // "Earthworks"; the next search starts at 11, finds no slash and takes the rest up to 18;
    // `from` then becomes 19 and the loop ends. A missing root or level gives null.
    for (size_t from = 0; o && from <= path.size();) {
      const size_t slash = std::min(path.find('/', from), path.size());
      o = o->find_child(path.substr(from, slash - from));
      from = slash + 1;
    }
    return o;
  }
  // Returns a list so that tests can tell no shape, one shape and several apart. The pointers
  // belong to the object and last as long as its components.
  static std::vector<const engine::MeshRenderer*> Shapes(const engine::GameObject& o) {
    std::vector<const engine::MeshRenderer*> shapes;
    for (const auto& c : o.components())
      if (auto* mr = dynamic_cast<const engine::MeshRenderer*>(c.get())) shapes.push_back(mr);
    return shapes;
  }

  engine::World world;
  track_test::LogCatcher log;
};

TEST_F(TrackSceneryTest, VergesEarthworksAndBridgesAreBuiltFromTheLayout) {
  Build([](TrackLayout& l, TrackBuilder& b) {
    l.embankmentSlope = 1.0f;
    l.waypoints[2].vergeSurfaceTag = "Dirt";
    // This waypoint's own width replaces the layout's 1.5, which is what the zone's size at the
    // end of the test depends on.
    l.waypoints[2].vergeWidth = 3.0f;
    l.waypoints[5].bridge = true;
    b.groundTag = "Meadow";
    TrackBuilder::AIZone zone;
    zone.waypoint = 2;
    b.aiZones.push_back(zone);
  });
  ASSERT_NE(Built("Verge"), nullptr);
  ASSERT_NE(Built("Verge_1"), nullptr);
  EXPECT_EQ(Built("Verge")->tag, "Grass");
  EXPECT_EQ(Built("Verge_1")->tag, "Dirt");
  engine::GameObject* bank = Built("Earthworks/Embankment");
  engine::GameObject* deck = Built("Earthworks/Bridges");
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(bank->tag, "Meadow");
  EXPECT_EQ(deck->tag, "Bridge");
  EXPECT_EQ(bank->layer(), 0);
  EXPECT_FALSE(bank->get_component<engine::MeshCollider>()->triangles.empty());
  // The banks reach down to the ground's top, and the ground reaches beyond them.
  const auto& banks = bank->get_component<engine::MeshCollider>()->vertices;
  float lowest = 1e9f, farthest = 0.0f;
  for (const Vector3& v : banks) {
    lowest = std::min(lowest, v.y);
    farthest = std::max(farthest, std::fabs(v.x));
  }
  const engine::GameObject& ground = *Built("Ground");
  const auto& box = *ground.get_component<engine::BoxCollider>();
  // The top of the box is its centre plus half its height. Banks ending higher would leave a gap
  // above the ground.
  EXPECT_NEAR(lowest, ground.transform.position().y + 0.5f * box.size.y, 1e-4f);
  // The ground's margin of 10 is counted from the outermost bank vertex: banks reaching x = 30
  // would need a half width of 40.
  EXPECT_NEAR(0.5f * box.size.x, farthest + 10.0f, 0.05f);
  // The AI zone at waypoint 2 spans its road and its own verges.
  const std::vector<engine::GameObject*> zones = world.find_all_with_tag("TriggerAI");
  ASSERT_EQ(zones.size(), 1u);
  // 6 of road plus 3 of verge on either side makes 12; the layout's default verge would give 9.
  EXPECT_FLOAT_EQ(zones[0]->get_component<engine::BoxCollider>()->size.x, kRoad + 2.0f * 3.0f);
}

TEST_F(TrackSceneryTest, SurfacesAreDrawnWithTheirTexturesAndListedColours) {
  const Color grass{0.2f, 0.7f, 0.3f, 1.0f}, bridge{0.5f, 0.5f, 0.55f, 1.0f};
  Build([&](TrackLayout& l, TrackBuilder& b) {
    l.embankmentSlope = 1.0f;
    l.waypoints[5].bridge = true;
    l.roadSurfaceTag = "Road";
    // The Grass entry gives a colour alone, so the surface keeps its own texture and repeat, while
    // the Bridge entry replaces all three. The one Grass entry colours the verge, the ground and
    // the embankment, which share that tag.
    b.surfaceColors = {{"Grass", grass}, {"Bridge", bridge, "textures/wood.png", 3.0f}};
  });
  const Color white;
  const struct {
    const char* name;
    Color color;
    const char* texture;
    float repeat;
  } cases[] = {
      {"Verge", grass, "textures/grass.png", 6.0f},         // listed colour, the surface's own texture
      {"Ground", grass, "textures/grass.png", 6.0f},
      {"Earthworks/Embankment", grass, "textures/grass.png", 6.0f},
      {"Earthworks/Bridges", bridge, "textures/wood.png", 3.0f},  // the entry's own texture
      {"Road", white, "textures/asphalt.png", 8.0f},         // unlisted: the texture untinted
      {"Wall_Left", white, "textures/barrier.png", 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Built(c.name), nullptr);
    const std::vector<const engine::MeshRenderer*> shapes = Shapes(*Built(c.name));
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->primitive, engine::Primitive::Collider);
    EXPECT_EQ(shapes[0]->color, c.color);
    EXPECT_EQ(shapes[0]->texture, c.texture);
    EXPECT_FLOAT_EQ(shapes[0]->textureScale, c.repeat);
  }
}

TEST_F(TrackSceneryTest, WithoutSurfaceTexturesOnlyListedSurfacesGetAShape) {
  const Color grass{0.2f, 0.7f, 0.3f, 1.0f};
  Build([&](TrackLayout&, TrackBuilder& b) {
    b.decor.surfaceTextures = false;
    b.surfaceColors = {{"Grass", grass}};
  });
  // The count is asserted first because the next line reads element 0.
  ASSERT_EQ(Shapes(*Built("Verge")).size(), 1u);
  EXPECT_TRUE(Shapes(*Built("Verge"))[0]->texture.empty());
  for (const char* name : {"Road", "Wall_Left", "Wall_Right"}) EXPECT_TRUE(Shapes(*Built(name)).empty()) << name;
}

TEST_F(TrackSceneryTest, SceneryIsMergedIntoAFewMeshesWithinEachItemsSizeAndWithoutColliders) {
  const SceneryKind kinds[] = {SceneryKind::Tree, SceneryKind::Pine,       SceneryKind::Bush, SceneryKind::Rock,
                               SceneryKind::Hill, SceneryKind::Grandstand, SceneryKind::Box,  SceneryKind::Cylinder};
  const Vector3 size(4.0f, 6.0f, 2.0f);
  const Color colour{0.9f, 0.4f, 0.1f, 1.0f};
  std::vector<SceneryItem> items;
  Build([&](TrackLayout&, TrackBuilder& b) {
    // Scattered decorations would add vertices outside the columns that the loop below uses to
    // tell the items apart.
    b.decor.enabled = false;  // the designer's items alone
    float x = -40.0f;
    // x grows before it is used, so the eight items stand at -30, -20 and so on up to 40, one kind
    // in each column.
    for (SceneryKind k : kinds) b.scenery.push_back({k, {x += 10.0f, 0.5f, 60.0f}, size, 30.0f, colour});
    items = b.scenery;
  });
  // 2 - 1 = 1. The items are placed 0.5 above that, so their feet are expected at height 1.5.
  const float groundTop = kHeight - kDrop;  // a level track: its lowest point is its height
  engine::GameObject* group = Built("Scenery");
  ASSERT_NE(group, nullptr);
  EXPECT_LE(group->children().size(), 6u);  // plain, foliage, rock, grass, crowd: one mesh each
  EXPECT_EQ(group->get_component_in_children<engine::Collider>(true), nullptr);
  std::vector<bool> coloured(items.size(), false);
  std::vector<float> lowest(items.size(), 1e9f);
  for (const engine::GameObject* o : group->children()) {
    SCOPED_TRACE(o->name);
    const auto* mr = o->get_component<engine::MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    ASSERT_EQ(mr->primitive, engine::Primitive::Mesh);
    ASSERT_NE(mr->mesh(), nullptr);
    for (const engine::MeshVertex& v : mr->mesh()->vertices) {
      // Every vertex belongs to the item whose column it stands in, within that item's size.
      const size_t k = static_cast<size_t>(std::lround((v.position.x + 30.0f) / 10.0f));
      ASSERT_LT(k, items.size());
      const Vector3 local = v.position - Vector3(items[k].position.x, groundTop + 0.5f, 60.0f);
      // The items are turned by 30 degrees, so the limit is a radius and not a width and a depth:
      // half the diagonal of 4 by 2 is 2.236, and 5 percent more gives about 2.35.
      EXPECT_LE(std::hypot(local.x, local.z), 0.5f * std::hypot(size.x, size.z) * 1.05f + 1e-3f) << enum_name(kinds[k]);
      lowest[k] = std::min(lowest[k], local.y);
      EXPECT_LE(local.y, size.y * 1.01f) << enum_name(kinds[k]);
      // One vertex in the exact colour is enough, which leaves room for trunks, shading and other
      // parts in different colours.
      coloured[k] = coloured[k] || v.color == engine::pack_color(colour);
    }
  }
  for (size_t k = 0; k < items.size(); ++k) {
    EXPECT_TRUE(coloured[k]) << enum_name(kinds[k]) << ": not in its colour";
    // An item may reach below its foot, but its lowest vertex must not lie above it. An item
    // without vertices keeps the starting value of 1e9 and fails here too.
    EXPECT_LE(lowest[k], 1e-3f) << enum_name(kinds[k]) << ": floats above its foot";
  }
}

class TrackSceneryFileTest : public ::testing::Test {
 protected:
  TrackSceneryFileTest() : dir(testing_support::make_temp_dir("scenery")) {}
  ~TrackSceneryFileTest() override { std::filesystem::remove_all(dir); }

  /// Loads a scene whose TrackBuilder has `fields`; returns the load error, or "" when it loads.
  std::string Load(const nlohmann::json& fields) { return track_test::LoadBuilderScene(dir, Octagon(), fields); }

  std::string dir;
  track_test::LogCatcher log;
};

TEST_F(TrackSceneryFileTest, GoodSceneryLoadsAndBadSceneryIsRefusedNamingTheField) {
  using nlohmann::json;
  const json tree = {{"kind", "Pine"}, {"position", {40, 0, 0}}, {"size", {2, 6, 2}}, {"color", {0.1, 0.4, 0.2}}};
  // The unchanged entry has to load first; each refusal below then comes from the value that was
  // altered and not from the base entry.
  EXPECT_EQ(Load({{"scenery", {tree}}, {"surfaceColors", {{{"tag", "Grass"}, {"color", {0.3, 0.6, 0.2}}}}}}), "");
  json typo = tree;
  typo["kind"] = "Tre";
  json flat = tree;
  flat["size"] = {2, 0, 2};
  const struct {
    json fields;
    const char* field;
    const char* says;
  } cases[] = {
      {{{"scenery", {tree, typo}}}, "kind", "Tre"},
      {{{"scenery", {flat}}}, "scenery[0].size", "above 0"},
      {{{"surfaceColors", {{{"tag", ""}, {"color", {1, 0, 0}}}}}}, "surfaceColors[0].tag", "empty"},
      {{{"decor", {{"pineShare", 0.7}, {"bushShare", 0.5}}}}, "decor.bushShare", "pass 1"},
      {{{"decor", {{"foliage", json::array()}}}}, "decor.foliage", "no colour"},
      {{{"decor", {{"kerbCurvature", -0.1}}}}, "decor.kerbCurvature", "0 or more"},
  };
  // The two shares of 0.7 and 0.5 are each valid alone but add up to 1.2, and the error is
  // expected on the second. If a bad value were accepted, Load would return an empty string and
  // all three searches would fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    const std::string error = Load(c.fields);
    EXPECT_NE(error.find("TrackBuilder"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace

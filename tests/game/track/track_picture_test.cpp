// Track previews: the picture of "Track_01" shows its road, grass, walls and a
// chequered start line at the lap counter, the same on every run; a track
// without a lap counter starts at its first waypoint; a bridge covers the road
// it crosses; a scene without a built track gives an error and the bare
// ground; and every track in the build list has its committed preview (a new
// track without one fails here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_manager.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/track_picture.h"
#include "game/track/waypoint_circuit.h"
#include "support/test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Vector2;
using engine::Vector3;

/// Share of the picture's pixels within `tolerance` (0…255 per channel) of an RGB colour.
double Share(const engine::RgbaImage& image, int r, int g, int b, int tolerance = 4) {
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // Each pixel takes four bytes, of which the first three are compared; alpha is ignored. All
      // three channels must fit at once: with the default tolerance of 4, road grey (92, 92, 97)
      // accepts red and green from 88 to 96 and blue from 93 to 101.
      const uint8_t* p = image.at(x, y);
      if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
        ++count;
    }
  // The cast comes before the division because two ints would divide to 0 for every share below 1.
  // The image must have at least one pixel.
  return static_cast<double>(count) / (image.width * image.height);
}

/// Whether some pixel within `radius` of `at` passes `test`.
bool AnyNear(const engine::RgbaImage& image, const Vector2& at, int radius,
             const std::function<bool(const uint8_t*)>& test) {
  // The search covers a square, both edges included, so radius 1 looks at nine pixels. The centre
  // is cut down to whole pixels, and the bounds check stands before `test` so that a square
  // hanging over the border does not read outside the image.
  for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
    for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x)
      if (x >= 0 && y >= 0 && x < image.width && y < image.height && test(image.at(x, y))) return true;
  return false;
}

/// "Track_01" as the game loads it, and its preview.
struct Track01 {
  // The steps build on one another: the scene is loaded by its name after the build list, the
  // drawing is gathered from the loaded world, and the picture is drawn from that drawing.
  Track01() : world(testing_support::config_for(testing_support::content_dir())) {
    world.scenes().load_build_list();
    world.scenes().load_scene("Track_01");
    drawing = GatherTrackDrawing(world);
    picture = DrawTrackPicture(drawing);
  }
  engine::World world;
  TrackDrawing drawing;
  engine::RgbaImage picture;
};

TEST(TrackPictureTest, Track01ShowsRoadGrassWallsAndTheStartLineAtTheLapCounter) {
  const Track01 t;
  ASSERT_FALSE(t.drawing.empty());
  ASSERT_EQ(t.picture.width, kTrackPictureWidth);
  ASSERT_EQ(t.picture.height, kTrackPictureHeight);
  ASSERT_EQ(t.picture.pixels.size(), static_cast<size_t>(kTrackPictureWidth * kTrackPictureHeight * 4));
  // One wall for each side of the road; the bridge test below relies on index 0 being the left
  // one.
  EXPECT_EQ(t.drawing.walls.size(), 2u);

  // The renderer's surface colours: road grey, grass green, wall red.
  const double road = Share(t.picture, 92, 92, 97);
  // The upper bound matters as much as the lower: a picture flooded with road grey would pass a
  // bare minimum.
  EXPECT_GT(road, 0.05);
  EXPECT_LT(road, 0.40);
  EXPECT_GT(Share(t.picture, 77, 143, 56), 0.01);
  // Walls are thin, so a thousandth of the picture is enough, and the wider tolerance of 12
  // accepts red from 192 to 216.
  EXPECT_GT(Share(t.picture, 204, 31, 26, 12), 0.001);

  // The start line crosses the road at the lap counter's trigger (0, -8), the driver's left on the left.
  ASSERT_TRUE(t.drawing.hasStart);
  const Vector3 middle = 0.5f * (t.drawing.startLeft + t.drawing.startRight);
  EXPECT_NEAR(middle.x, 0.0f, 0.3f);
  EXPECT_NEAR(middle.z, -8.0f, 0.3f);
  EXPECT_NEAR(glm::length(t.drawing.startRight - t.drawing.startLeft), 6.0f, 0.1f);  // the road's width
  const Vector2 left = TrackPicturePixel(t.drawing, t.picture.width, t.picture.height, t.drawing.startLeft);
  const Vector2 right = TrackPicturePixel(t.drawing, t.picture.width, t.picture.height, t.drawing.startRight);
  // Ends that were swapped, or a picture that came out mirrored, would pass the checks on the
  // middle and the length above but fail here.
  EXPECT_LT(left.x, right.x);
  const Vector2 centre = 0.5f * (left + right);
  EXPECT_GT(centre.x, 10.0f);
  EXPECT_LT(centre.x, t.picture.width - 10.0f);
  EXPECT_GT(centre.y, 10.0f);
  EXPECT_LT(centre.y, t.picture.height - 10.0f);
  // Half the line's length in pixels, so the square searched around the centre reaches both ends
  // of a level line: ends 20 pixels apart give a reach of 10.
  const int reach = static_cast<int>(glm::length(right - left) / 2.0f);
  EXPECT_TRUE(AnyNear(t.picture, centre, reach, [](const uint8_t* p) { return p[0] > 235 && p[1] > 235; }));
  // None of the road, grass and wall colours measured above is this dark in both channels: road
  // has red 92, grass 77 and wall 204. A hit therefore speaks for the dark squares of the start
  // line.
  EXPECT_TRUE(AnyNear(t.picture, centre, reach, [](const uint8_t* p) { return p[0] < 30 && p[1] < 30; }));

  // The middle line runs in driving order: from the first waypoint (0, -24) towards the second (0, -14).
  ASSERT_GE(t.drawing.line.size(), 3u);
  EXPECT_GT(t.drawing.line[1].z, t.drawing.line[0].z);
}

TEST(TrackPictureTest, TwoRunsGiveTheSamePixels) {
  // Both tracks are loaded in full, each in a world of its own, so the comparison covers building
  // and gathering as well as drawing. It is byte for byte, alpha included.
  const Track01 a, b;
  EXPECT_EQ(a.picture.pixels, b.picture.pixels);
}

TEST(TrackPictureTest, WithoutALapCounterTheStartIsAtTheFirstWaypointAndOtherSurfacesShow) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  track_test::LogCatcher log;
  engine::GameObject& path = world.create_object("Track_Path");
  // The object stays inactive while its parts are added, so the builder finds all eight waypoints
  // when it is switched on. The drawing is gathered straight after that, without stepping a frame.
  path.set_active(false);
  path.add_component<WaypointCircuit>();
  auto& layout = path.add_component<TrackLayout>();
  for (int k = 0; k < 8; ++k) {
    // Waypoints lie 45 degrees apart on an ellipse of 40 by 20. k = 0 gives (40, 0, 0), where the
    // start is expected below; k = 4 gives (-40, 0, 0), so the gravel lies on the far side and the
    // start line stays on asphalt.
    const float a = glm::radians(45.0f * static_cast<float>(k));
    layout.waypoints.push_back({{40.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)}, 0.0f, k == 4 ? "Gravel" : ""});
  }
  path.add_component<TrackBuilder>();
  path.set_active(true);

  const TrackDrawing d = GatherTrackDrawing(world);
  ASSERT_EQ(d.roads.size(), 2u);  // asphalt, then the gravel stretch
  ASSERT_TRUE(d.hasStart);
  EXPECT_TRUE(log.Has({"no LapCounter", "first waypoint"}));
  const Vector3 middle = 0.5f * (d.startLeft + d.startRight);
  EXPECT_NEAR(middle.x, 40.0f, 0.5f);
  EXPECT_NEAR(middle.z, 0.0f, 0.5f);

  const engine::RgbaImage picture = DrawTrackPicture(d, 320, 180);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 180);
  EXPECT_GT(Share(picture, 92, 92, 97), 0.03);      // asphalt
  EXPECT_GT(Share(picture, 184, 168, 128), 0.002);  // the gravel in the renderer's colour for other surfaces
}

TEST(TrackPictureTest, ABridgeIsDrawnOverTheRoadItCrosses) {
  // A figure of eight whose two passes through the middle are 8 apart in height: up on the first.
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  track_test::LogCatcher log;
  engine::GameObject& path = world.create_object("Track_Path");
  path.set_active(false);
  path.add_component<WaypointCircuit>();
  auto& layout = path.add_component<TrackLayout>();
  for (int k = 0; k < 32; ++k) {
    // One full turn in 32 steps. k = 0 gives (0, 8, 0) and k = 16, at half a turn, gives (0, 0,
    // 0), so both passes meet over the origin with 8 between them. At k = 8 the line is at (60, 4,
    // 0), halfway down.
    const float t = 2.0f * engine::kPi * static_cast<float>(k) / 32.0f;
    layout.waypoints.push_back(
        {{60.0f * std::sin(t), 4.0f + 4.0f * std::cos(t), 30.0f * std::sin(2.0f * t)}, 0.0f, ""});
  }
  path.add_component<TrackBuilder>();
  path.set_active(true);
  const TrackDrawing d = GatherTrackDrawing(world);
  ASSERT_EQ(d.walls.size(), 2u);
  // Four wall vertices for each sample of the line, in the same order; the lookup below turns a
  // line index into a vertex index by this rule.
  ASSERT_EQ(d.walls[0].vertices.size(), 4 * d.line.size());
  const engine::RgbaImage picture = DrawTrackPicture(d);

  // At the crossing, each pass's left wall: the lower one's lies under the bridge's road, the upper
  // one's shows.
  auto wallAtCrossing = [&](bool upper) {
    size_t best = 0;
    float bestDistance = 1e9f;
    for (size_t i = 0; i < d.line.size(); ++i) {
      const float distance = glm::length(Vector2(d.line[i].x, d.line[i].z));
      // Heights run from 0 to 8, so 4 parts the two passes. Without this condition both calls
      // could settle on the same sample, since the distance is measured in plan and the two passes
      // are equally near the origin.
      if ((d.line[i].y > 4.0f) == upper && distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    Vector3 sum(0.0f);
    // The mean of the sample's four vertices is a point in the middle of the wall's section, which
    // keeps the pixel off the wall's edges.
    for (size_t k = 0; k < 4; ++k) sum += d.walls[0].vertices[4 * best + k];
    const Vector2 p = TrackPicturePixel(d, picture.width, picture.height, sum / 4.0f);
    return picture.at(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const uint8_t* under = wallAtCrossing(false);
  // Road grey at a place where the lower wall stands shows that the bridge's road was painted
  // later. Drawn in the other order, the wall's red or white would be here.
  EXPECT_NEAR(under[0], 92, 4);
  EXPECT_NEAR(under[1], 92, 4);
  EXPECT_NEAR(under[2], 97, 4);
  const uint8_t* shown = wallAtCrossing(true);
  EXPECT_GT(shown[0], 190);  // red or white
}

TEST(TrackPictureTest, ASceneWithoutABuiltTrackGivesAnErrorAndTheBareGround) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  track_test::LogCatcher log;
  world.create_object("Nothing");
  const TrackDrawing d = GatherTrackDrawing(world);
  EXPECT_TRUE(d.empty());
  EXPECT_TRUE(log.Has({"track picture", "no TrackBuilder"}));
  const engine::RgbaImage picture = DrawTrackPicture(d);
  ASSERT_EQ(picture.width, kTrackPictureWidth);
  ASSERT_EQ(picture.height, kTrackPictureHeight);
  // The step of 4 visits the red byte of each pixel. A limit of 60 rules out road (92), grass (77)
  // and wall (204), and the assertion stops at the first bad pixel instead of reporting thousands.
  for (size_t i = 0; i < picture.pixels.size(); i += 4) ASSERT_LT(picture.pixels[i], 60);  // dark all over
}

TEST(TrackPictureTest, EveryTrackInTheBuildListHasItsPreview) {
  const std::string content = testing_support::content_dir();
  const std::vector<std::string> tracks = TrackSceneNames(content);
  // An empty list would let the loop below pass without checking a single preview.
  ASSERT_FALSE(tracks.empty());
  EXPECT_NE(std::find(tracks.begin(), tracks.end(), "Track_01"), tracks.end());
  EXPECT_EQ(std::find(tracks.begin(), tracks.end(), "Sample"), tracks.end());
  engine::SpriteCache pictures(content);
  for (const std::string& scene : tracks) {
    SCOPED_TRACE(scene);
    EXPECT_EQ(TrackPicturePath(scene), "pictures/tracks/" + scene + ".png");
    const engine::SpriteImage* image = pictures.get(TrackPicturePath(scene));
    ASSERT_NE(image, nullptr) << "run vexo_make_pictures to draw the preview of " << scene;
    EXPECT_EQ(image->width, kTrackPictureWidth);
    EXPECT_EQ(image->height, kTrackPictureHeight);
  }
}

class TrackSceneNamesTest : public ::testing::Test {
 protected:
  TrackSceneNamesTest() : dir(testing_support::make_temp_dir("track-scenes")) {}
  ~TrackSceneNamesTest() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(TrackSceneNamesTest, ListsTheScenesWithATrackLayoutInBuildOrder) {
  using nlohmann::json;
  // The layout sits on a child of the root object, so a search of the top-level objects alone
  // would miss it. Both track files carry the same inner name "T", which shows that the names
  // returned come from the project's list.
  const json track = {{"scene", "T"},
                      {"objects",
                       {{{"id", 1},
                         {"name", "Root"},
                         {"children",
                          {{{"id", 2},
                            {"name", "Track_Path"},
                            {"components", {{{"type", "WaypointCircuit"}}, {{"type", "TrackLayout"}}}}}}}}}}};
  const json menu = {{"scene", "M"},
                     {"objects", {{{"id", 1}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}}}}};
  testing_support::write_file(dir + "/scenes/b.json", track.dump());
  testing_support::write_file(dir + "/scenes/m.json", menu.dump());
  testing_support::write_file(dir + "/scenes/a.json", track.dump());
  // Beta is listed before Alpha although its name and its file both sort after, so sorted output
  // would fail the comparison below.
  testing_support::write_file(dir + "/project.json", json{{"scenes",
                                                           {{{"name", "Menu"}, {"file", "scenes/m.json"}},
                                                            {{"name", "Beta"}, {"file", "scenes/b.json"}},
                                                            {{"name", "Alpha"}, {"file", "scenes/a.json"}}}}}
                                                         .dump());
  EXPECT_EQ(TrackSceneNames(dir), (std::vector<std::string>{"Beta", "Alpha"}));
}

TEST_F(TrackSceneNamesTest, UnreadableFilesAreErrorsNamingTheFile) {
  struct Case {
    const char* project;
    const char* scene;  // written to scenes/s.json when set
    const char* expected;
  };
  // The cases follow the order of reading: the project file is missing, malformed, has a wrong
  // type or lacks a file name, and then the scene file it names is missing or malformed.
  const Case cases[] = {
      {nullptr, nullptr, "project.json: cannot be read"},
      {"{ not json", nullptr, "project.json: not valid JSON"},
      {R"({"scenes": 3})", nullptr, "field 'scenes'"},
      {R"({"scenes": [{"name": "S"}]})", nullptr, "field 'scenes[0]'"},
      {R"({"scenes": [{"name": "S", "file": "scenes/missing.json"}]})", nullptr, "missing.json: cannot be read"},
      {R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})", "[oops", "s.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case starts from an empty folder, otherwise a project or scene file left by the case
    // before could hide a missing one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (c.project) testing_support::write_file(dir + "/project.json", c.project);
    if (c.scene) testing_support::write_file(dir + "/scenes/s.json", c.scene);
    try {
      TrackSceneNames(dir);
      // Reached when nothing was thrown. The handler below takes DataError; another type of
      // exception would leave the loop and fail the test.
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace

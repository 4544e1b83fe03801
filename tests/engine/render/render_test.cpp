// Drawing the World: the test ground through a camera into a PNG screenshot,
// split screens and camera order, the track's colliders in their tag colours,
// the static batch, see-through marks, trails and the interface layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_batch.h"
#include "engine/scene/scene_manager.h"
#include "gl_fixture.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::RgbaImage;
using engine::Vector3;
using render_test::PixelIs;

// The two skies differ clearly in each of red, green and blue, so one pixel tells which camera
// cleared that part of the picture.
constexpr Color kSkyA{0.2f, 0.4f, 0.8f, 1.0f};
constexpr Color kSkyB{0.9f, 0.6f, 0.1f, 1.0f};

// The world, the renderer and the window come from the base fixture. A test fills the world
// through the helpers here, then reads single pixels of a capture.
class RenderTest : public render_test::GlTest {
 protected:
  // The object is placed before look_at, because the turn is worked out from where it stands. The
  // reference is returned so that a test can still set the camera's depth.
  Camera& AddCamera(const Vector3& at, const Vector3& look, const Color& sky = kSkyA,
                    engine::ViewRect rect = {}) {
    engine::GameObject& o = world.create_object("Camera");
    o.transform.set_position(at);
    o.transform.look_at(look);
    Camera& cam = o.add_component<Camera>();
    cam.backgroundColor = sky;
    cam.rect = rect;
    return cam;
  }

  /// A static box collider; its top face at y = 0 unless placed otherwise.
  engine::GameObject& Ground(const std::string& tag, const Vector3& at = {0, -0.5f, 0}) {
    // The box is one unit high around its centre, so a centre at y = -0.5 puts the top face at
    // -0.5 + 0.5 = 0. It gets no renderer: what shows of it is drawn from the collider.
    engine::GameObject& o = world.create_object("Ground");
    o.tag = tag;
    o.transform.set_position(at);
    o.add_component<engine::BoxCollider>().size = Vector3(20, 1, 20);
    return o;
  }

  // Draws the world as it stands and steps no frame, so whatever grows with time, such as trails
  // and particles, needs step_frame calls first.
  RgbaImage Capture() { return renderer->capture(world, kWidth, kHeight); }

  /// The test ground through a camera, saved as a PNG and read back: sky above, road below,
  /// a red box where the camera's matrices put it.
  void CheckTestGroundScreenshot();

  /// The pixel of the picture a world point appears at, through `cam`.
  static std::pair<int, int> Project(const Camera& cam, const Vector3& p) {
    // The view matrix applies first, then the projection, with the picture's own aspect. The cast
    // matters: as integers 160 / 120 would give 1 instead of 1.33.
    const glm::vec4 clip = cam.projection_matrix(float(kWidth) / kHeight) * cam.view_matrix() * glm::vec4(p, 1);
    // Dividing by w gives -1 to 1 across the picture, so a point straight ahead has x = 0 and
    // lands in column (0 * 0.5 + 0.5) * 160 = 80. The point must lie in front of the camera, as w
    // is not checked.
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth;
    const float y = (0.5f - clip.y / clip.w * 0.5f) * kHeight;  // rows from the top
    return {static_cast<int>(x), static_cast<int>(y)};
  }
};

/// Phones have OpenGL ES 3.0 only: the same picture through an ES context.
class RenderEsTest : public RenderTest {
 protected:
  // Set in the constructor, which gtest runs before SetUp, so the flag already holds when the
  // fixture is set up.
  RenderEsTest() { gles = true; }
};

// Both contexts run this body. A failed ASSERT leaves only this function, so the calling tests do
// nothing after it that relies on its success.
void RenderTest::CheckTestGroundScreenshot() {
  world.scenes().load_build_list();
  world.scenes().load_scene("TestGround");
  // The camera stands 3 units up and looks at a point 22 units ahead on the ground, a tilt of
  // about 8 degrees down. The horizon thus falls above the middle, with sky left at the top and
  // road filling the bottom.
  Camera& cam = AddCamera({0, 3, -32}, {0, 0, -10});
  engine::GameObject& marker = world.create_object("Marker");
  marker.transform.set_position({0, 0.5f, -22});
  marker.add_component<engine::MeshRenderer>().color = Color{0.9f, 0.1f, 0.1f, 1};
  world.run_frames(3, 1.0 / 60.0);

  const std::string dir = testing_support::make_temp_dir("render");
  const std::string path = dir + "/ground.png";
  ASSERT_TRUE(renderer->save_screenshot(world, path));
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, so the steps of 4 bytes
  // below are right. The file's own count goes to channels and is not used.
  stbi_uc* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr) << path;
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  // Rows run from the top. The cast makes the offset a size_t before it is multiplied. Nothing
  // checks the range, so callers must pass a pixel inside the picture.
  const auto px = [&](int x, int y) { return png + (static_cast<size_t>(y) * w + x) * 4; };

  std::set<uint32_t> colours;
  // Red, green and blue are packed into one integer, so the set counts distinct colours. Alpha is
  // left out, as it would not be visible in the picture.
  for (int i = 0; i < w * h; ++i) colours.insert(png[i * 4] | png[i * 4 + 1] << 8 | png[i * 4 + 2] << 16);
  EXPECT_GT(colours.size(), 3u) << "the picture is (nearly) uniform";

  EXPECT_TRUE(PixelIs(px(w / 2, 0), kSkyA)) << "top row";
  EXPECT_TRUE(PixelIs(px(2, 2), kSkyA)) << "top-left corner";
  // The road right below the camera: a lit grey, not the sky.
  const uint8_t* road = px(w / 2, h - 2);
  // The wide tolerance makes this negative check stricter: a shade merely close to the sky fails
  // too. The near-equal channels below then stand for grey, and the floor of 40 rules out black.
  EXPECT_FALSE(PixelIs(road, kSkyA, 30));
  EXPECT_NEAR(road[0], road[1], 4);
  EXPECT_NEAR(road[1], road[2], 8);
  EXPECT_GT(road[0], 40);
  // The red box, where the camera's own matrices put it.
  const auto [bx, by] = Project(cam, marker.transform.position());
  // Must come before the pixel is read, because a marker projected outside the picture would index
  // past the image data.
  ASSERT_TRUE(bx > 0 && bx < w && by > 0 && by < h);
  const uint8_t* box = px(bx, by);
  // Lighting changes the brightness, so the test compares channels instead of an exact colour. The
  // marker's red is nine times its green and blue, which leaves ample room for the factor of two.
  EXPECT_GT(box[0], 2 * box[1]) << "box pixel (" << int(box[0]) << ", " << int(box[1]) << ", " << int(box[2]) << ")";
  EXPECT_GT(box[0], 2 * box[2]);
  stbi_image_free(png);
  std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, TestGroundScreenshotShowsSkyAboveTheRoadAndTheBoxWhereTheCameraPutsIt) {
  CheckTestGroundScreenshot();
}

TEST_F(RenderEsTest, TestGroundScreenshotThroughOpenGlEs) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. Without it the test could pass on a desktop context and prove nothing about ES.
  EXPECT_EQ(window->gl_description().rfind("OpenGL ES 3", 0), 0u) << window->gl_description();
  CheckTestGroundScreenshot();
}

// Two cameras with their screen parts and depths, and the pixels that tell which of them is seen.
struct SplitCase {
  const char* name;
  engine::ViewRect a, b;
  float depth_a, depth_b;
  // Pixels (column, row from the top) and whether each shows camera A (else B).
  std::vector<std::tuple<int, int, bool>> samples;
};

TEST_F(RenderTest, SplitScreensDrawEachCameraInItsCutOffPartInDepthOrder) {
  // Rectangles are fractions of the window with y upwards, while samples count rows from the top.
  // In a 160 x 120 picture half the width is column 80, so 79 and 80 test the exact seam, as rows
  // 59 and 60 do. In the corner case the second rectangle starts at 2, wholly off the screen, and
  // draws nothing.
  const std::vector<SplitCase> cases = {
      {"side by side", {0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, 0, 0, {{10, 60, true}, {79, 60, true}, {80, 60, false}, {150, 10, false}}},
      {"one above the other, the lower rect hanging off the screen",
       {0, 0.5f, 1, 1}, {0, -0.5f, 1, 1}, 0, 0, {{80, 5, true}, {80, 59, true}, {80, 60, false}, {80, 115, false}}},
      {"full screens: the higher depth covers", {}, {}, 1, 0, {{5, 5, true}, {150, 110, true}}},
      {"full screens: lower depth first", {}, {}, 0, 1, {{5, 5, false}, {150, 110, false}}},
      {"a corner, the rest black", {0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, 1, 1}, 0, 0, {{120, 30, true}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty world. The flush completes the removal before new cameras are
    // added, or those of the last case could still draw into this picture.
    for (const auto& o : world.objects()) world.destroy(*o);
    world.flush_destroyed();
    // The view is almost straight up but leans by 1 in 10, since a direction parallel to the up
    // axis would leave the camera's roll undefined. Both cameras share the pose, so only the sky
    // colour tells them apart.
    Camera& a = AddCamera({0, 0, 0}, {0, 10, 1}, kSkyA, c.a);  // looking at the empty sky
    Camera& b = AddCamera({0, 0, 0}, {0, 10, 1}, kSkyB, c.b);
    a.depth = c.depth_a;
    b.depth = c.depth_b;
    const RgbaImage image = Capture();
    for (const auto& [x, y, is_a] : c.samples)
      EXPECT_TRUE(PixelIs(image.at(x, y), is_a ? kSkyA : kSkyB)) << "pixel " << x << ", " << y;
  }
  // Nothing covers the bottom left of the corner case.
  EXPECT_TRUE(PixelIs(Capture().at(10, 110), Color{0, 0, 0, 1}));
}

TEST_F(RenderTest, SplitScreenHalvesShowTheSceneFromTheirOwnCameras) {
  world.scenes().load_build_list();
  world.scenes().load_scene("TestGround");
  // Both cameras have the same pose, and each rectangle is a full screen high with half of it off
  // the window. The sky colour is what tells the halves apart.
  AddCamera({0, 3, -32}, {0, 0, -10}, kSkyA, {0, 0.5f, 1, 1});
  AddCamera({0, 3, -32}, {0, 0, -10}, kSkyB, {0, -0.5f, 1, 1});
  const RgbaImage image = Capture();
  // Each half: its own sky at its top, the road at its bottom.
  EXPECT_TRUE(PixelIs(image.at(80, 1), kSkyA));
  // The lower half begins at row 60, so row 61 is near its top and row 118 near its bottom, as
  // rows 1 and 58 are in the upper half.
  EXPECT_TRUE(PixelIs(image.at(80, 61), kSkyB));
  EXPECT_FALSE(PixelIs(image.at(80, 58), kSkyA, 30));
  EXPECT_FALSE(PixelIs(image.at(80, 118), kSkyB, 30));
}

struct ColliderCase {
  const char* name;
  std::string tag;
  // Mesh replaces the box collider; the other kinds are the same box with at most one thing
  // changed.
  enum Kind { Box, Mesh, Trigger, UnderBody, OwnRenderer } kind;
};

TEST_F(RenderTest, StaticCollidersAreDrawnInTheirTagColourUnlessTheyCarryARenderer) {
  // With flat light the pixels can be compared directly with the tag colours, with no shading to
  // allow for.
  FlatLight();
  const Color blue{0.1f, 0.2f, 0.9f, 1};
  // The colour given to an unknown tag is asked for rather than written down. The "Mystery" case
  // must then yield the same one.
  const Color sand = renderer->tag_color("NoSuchTag");
  const std::vector<ColliderCase> cases = {
      {"road box", "Road", ColliderCase::Box},
      {"grass box", "Grass", ColliderCase::Box},
      {"a tag without a colour", "Mystery", ColliderCase::Box},
      {"grass mesh", "Grass", ColliderCase::Mesh},
      {"trigger: not drawn", "Road", ColliderCase::Trigger},
      {"under a rigid body: not drawn", "Road", ColliderCase::UnderBody},
      {"its own renderer wins", "Road", ColliderCase::OwnRenderer},
  };
  for (const ColliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& o : world.objects()) world.destroy(*o);
    world.flush_destroyed();
    // The camera looks down from 10 units up, so the middle pixel shows the ground around the
    // origin. The 0.01 keeps the view from being exactly vertical, where the up axis gives no
    // roll.
    AddCamera({0, 10, 0}, {0, 0, 0.01f});
    engine::GameObject& g = world.create_object("Ground");
    g.tag = c.tag;
    if (c.kind == ColliderCase::Mesh) {
      // The corners already lie at y = 0, so the mesh needs no lowering as the box does. Its two
      // triangles share the diagonal from corner 0 to corner 2.
      g.add_component<engine::MeshCollider>().set_mesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                       {0, 1, 2, 0, 2, 3});
    } else {
      g.transform.set_position({0, -0.5f, 0});
      auto& box = g.add_component<engine::BoxCollider>();
      box.size = Vector3(20, 1, 20);
      box.isTrigger = c.kind == ColliderCase::Trigger;
      if (c.kind == ColliderCase::UnderBody) g.add_component<engine::Rigidbody>().isKinematic = true;
      if (c.kind == ColliderCase::OwnRenderer) {
        auto& mr = g.add_component<engine::MeshRenderer>();
        // The renderer takes its shape from the collider, so both would fill the same pixels. Blue
        // in the middle shows that the tag colour is not drawn over it.
        mr.primitive = engine::Primitive::Collider;
        mr.color = blue;
      }
    }
    Color want = renderer->tag_color(c.tag);
    // The sky is expected here because nothing else stands below the camera once the collider is
    // left out.
    if (c.kind == ColliderCase::Trigger || c.kind == ColliderCase::UnderBody) want = kSkyA;
    if (c.kind == ColliderCase::OwnRenderer) want = blue;
    if (c.tag == "Mystery") {
      EXPECT_EQ(want, sand);
    }
    EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), want));
  }
}

TEST_F(RenderTest, WallsAreStripedRedAndWhite) {
  FlatLight();
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  engine::GameObject& wall = Ground("Wall");
  (void)wall;
  const RgbaImage image = Capture();
  std::set<uint32_t> seen;
  for (int x = 0; x < kWidth; ++x) {
    const uint8_t* p = image.at(x, kHeight / 2);
    seen.insert(p[0] | p[1] << 8 | p[2] << 16);
  }
  // The wall must span the whole row: if it ended inside the picture, the sky would count as a
  // third colour.
  EXPECT_EQ(seen.size(), 2u) << "one row across the wall shows both stripe colours and nothing else";
}

TEST_F(RenderTest, StaticBatchIsBuiltOnceAndAgainOnlyWhenAColliderMoves) {
  FlatLight();
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  engine::GameObject& ground = Ground("Grass");
  // Three pictures of an unchanged world must share one build. The 12 triangles are the box's six
  // faces with two each.
  for (int i = 0; i < 3; ++i) Capture();
  EXPECT_EQ(renderer->stats().static_rebuilds, 1);
  EXPECT_EQ(renderer->stats().static_triangles, 12);
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), renderer->tag_color("Grass")));

  ground.transform.set_position({100, -0.5f, 0});  // out of sight
  // The capture has to come before the count is read, since the move is noticed while drawing.
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), kSkyA));
  EXPECT_EQ(renderer->stats().static_rebuilds, 2);
  ground.set_active(false);
  Capture();
  EXPECT_EQ(renderer->stats().static_triangles, 0);
}

TEST_F(RenderTest, MeshRenderersFollowTheirObjectsAndSeeThroughQuadsBlendOverTheGround) {
  FlatLight();
  // A white ground makes the blend easy to work out: half of black over white gives 0.5, with a
  // tolerance of 3 for rounding to 8 bits.
  renderer->set_tag_color("Road", Color{1, 1, 1, 1});
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  Ground("Road");
  engine::GameObject& shadow = world.create_object("Shadow");
  auto& quad = shadow.add_component<engine::MeshRenderer>();
  quad.primitive = engine::Primitive::Quad;
  quad.size = Vector3(2, 1, 2);
  quad.color = Color{0, 0, 0, 0.5f};
  quad.lit = false;
  // Exactly on the ground's top face: the mark must still show.
  RgbaImage image = Capture();
  EXPECT_TRUE(PixelIs(image.at(kWidth / 2, kHeight / 2), Color{0.5f, 0.5f, 0.5f, 1}, 3));

  shadow.transform.set_position({100, 0, 0});
  image = Capture();
  EXPECT_TRUE(PixelIs(image.at(kWidth / 2, kHeight / 2), Color{1, 1, 1, 1}));
  // Disabled before it moves back under the camera, so a white pixel can only mean that the
  // disabled quad is skipped.
  quad.set_enabled(false);
  shadow.transform.set_position({0, 0, 0});
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), Color{1, 1, 1, 1}));
}

TEST_F(RenderTest, TrailsLeaveADarkRibbonAndParticlesShowWhilePlaying) {
  FlatLight();
  renderer->set_tag_color("Road", Color{1, 1, 1, 1});
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  Ground("Road");
  engine::GameObject& mark = world.create_object("Mark");
  auto& trail = mark.add_component<engine::TrailRenderer>();
  trail.width = 0.5f;
  trail.color = Color{0, 0, 0, 1};
  // The trail grows from the positions it sees frame by frame, so each move needs its own step.
  // The mark runs from x = -3 to 3 and passes x = 0, the middle of the picture, at i = 5.
  for (int i = 0; i <= 10; ++i) {
    mark.transform.set_position({-3.0f + 0.6f * i, 0, 0});
    world.step_frame(1.0 / 60.0);
  }
  RgbaImage image = Capture();
  EXPECT_TRUE(PixelIs(image.at(kWidth / 2, kHeight / 2), Color{0, 0, 0, 1}, 3)) << "on the ribbon";
  EXPECT_TRUE(PixelIs(image.at(kWidth / 2, 5), Color{1, 1, 1, 1})) << "beside it";

  engine::GameObject& cloud = world.create_object("Cloud");
  cloud.transform.set_position({0, 0.1f, 3});
  cloud.transform.set_local_scale({4, 4, 4});
  auto& smoke = cloud.add_component<engine::ParticleSystem>();
  smoke.startColor = Color{1, 0, 0, 1};
  // Counts pixels with much red and little green. The white ground fails on green and the black
  // ribbon on red, so neither is mistaken for smoke.
  const auto reddish = [&] {
    const RgbaImage im = Capture();
    int n = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) n += im.pixels[i * 4 + 1] < 200 && im.pixels[i * 4] > 200;
    return n;
  };
  smoke.stop();
  EXPECT_EQ(reddish(), 0) << "a stopped system shows nothing";
  smoke.play();
  // Playing alone shows nothing yet: time must pass for puffs to appear, and a capture does not
  // advance it.
  world.step_frame(0.5);
  EXPECT_GT(reddish(), 20) << "puffs of a playing system";
}

TEST_F(RenderTest, InterfaceTrianglesUseWindowPixelsFromTheBottomLeftAndTheirClipRectangles) {
  AddCamera({0, 0, 0}, {0, 10, 1});
  // The callback runs while the picture is drawn, after being set here, so the batch is built anew
  // inside it.
  renderer->set_overlay([](engine::Renderer& r, int, int) {
    engine::UiBatch b;
    const auto quad = [&](float x0, float y0, float x1, float y1, float red) {
      // Indices count from the start of the shared vertex list. The second quad therefore begins
      // at vertex 4 and uses 4, 5, 6 and 4, 6, 7.
      const auto first = static_cast<uint32_t>(b.vertices.size());
      b.vertices.push_back({x0, y0, 0, 0, red, 0, 0, 1});
      b.vertices.push_back({x1, y0, 0, 0, red, 0, 0, 1});
      b.vertices.push_back({x1, y1, 0, 0, red, 0, 0, 1});
      b.vertices.push_back({x0, y1, 0, 0, red, 0, 0, 1});
      b.indices.insert(b.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    quad(0, 0, 20, 20, 1.0f);     // bottom-left corner
    quad(100, 0, 160, 120, 0.5f); // the right part, clipped to a band
    b.commands.push_back({engine::UiTexture::White, "", std::nullopt, 0, 6});
    // The last two numbers are the first index and the index count, so this command draws the
    // second quad. Its picture does not exist, and the quad must still appear in its plain vertex
    // colour. The clip keeps heights 40 to 60 from the bottom.
    b.commands.push_back({engine::UiTexture::Sprite, "no/such/picture.png", engine::Rect{100, 40, 60, 20}, 6, 6});
    r.draw_ui(b);
  });
  const RgbaImage image = Capture();
  // The image counts rows from the top and the batch from the bottom, hence kHeight minus the
  // height. The heights 50, 20 and 70 below fall inside, under and over the clip band.
  EXPECT_TRUE(PixelIs(image.at(5, kHeight - 5), Color{1, 0, 0, 1}));
  EXPECT_TRUE(PixelIs(image.at(5, 5), kSkyA)) << "the top left stays sky";
  EXPECT_TRUE(PixelIs(image.at(130, kHeight - 50), Color{0.5f, 0, 0, 1})) << "inside the clip band";
  EXPECT_TRUE(PixelIs(image.at(130, kHeight - 20), kSkyA)) << "below the clip band";
  EXPECT_TRUE(PixelIs(image.at(130, kHeight - 70), kSkyA)) << "above the clip band";
}

}  // namespace

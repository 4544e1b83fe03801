// The picture's look: the Environment's sky and sun, textures on shapes and
// their failures, code-made meshes, and real shadows on the levels that draw
// them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "gl_fixture.h"

namespace {

using engine::Color;
using engine::RgbaImage;
using engine::Vector3;
using render_test::PixelIs;

// Draws small scenes off screen and judges them by the pixels where chosen world points land. A
// test places its camera first, because At projects through the `camera` pointer that AddCamera
// sets, then adds shapes, captures and compares. Colours that light or filtering can shift are
// checked by brightness differences with a margin, while unlit shapes and plain backgrounds are
// matched to an expected colour. Several tests change one setting and capture again, so the
// difference between the two pictures shows what that setting does.
class RenderLookTest : public render_test::GlTest {
 protected:
  // Also stores the camera in `camera`, replacing any earlier one, so At follows the camera added
  // last.
  engine::Camera& AddCamera(const Vector3& at, const Vector3& look) {
    engine::GameObject& o = world.create_object("Camera");
    o.transform.set_position(at);
    o.transform.look_at(look);
    camera = &o.add_component<engine::Camera>();
    camera->farClipPlane = 200.0f;
    return *camera;
  }

  /// A plain grey ground whose top face is at y = 0.
  void Ground() {
    // Takes any picture off the tag, so the ground shows its plain colour and sampled points can
    // be compared directly.
    renderer->set_tag_texture("Road", "", 1.0f);
    renderer->set_tag_color("Road", Color{0.8f, 0.8f, 0.8f, 1});
    engine::GameObject& g = world.create_object("Ground");
    g.tag = "Road";
    // The box is 1 high, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0.
    g.transform.set_position({0, -0.5f, 0});
    g.add_component<engine::BoxCollider>().size = Vector3(60, 1, 60);
  }

  engine::MeshRenderer& Shape(const std::string& name, const Vector3& at, engine::Primitive p) {
    engine::GameObject& o = world.create_object(name);
    o.transform.set_position(at);
    auto& mr = o.add_component<engine::MeshRenderer>();
    mr.primitive = p;
    return mr;
  }

  RgbaImage Capture() { return renderer->capture(world, kWidth, kHeight); }

  /// The pixel a world point appears at (rows from the top).
  const uint8_t* At(const RgbaImage& im, const Vector3& p) const {
    // The aspect ratio has to be that of the captured picture, or points away from the middle
    // column would be looked up in the wrong place. The point must lie in front of the camera,
    // since dividing by a negative w mirrors it.
    const glm::vec4 clip = camera->projection_matrix(float(kWidth) / kHeight) * camera->view_matrix() * glm::vec4(p, 1);
    const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
    // Clip y grows upwards while rows count down from the top, hence the subtraction: y = 1 gives
    // row 0 and y = 0 the middle row.
    const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
    // A point outside the view reads the nearest edge pixel instead of memory beyond the picture.
    return im.at(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }

  // The sum of three channels, from 0 for black to 765 for white; the thresholds in the tests are
  // on this scale.
  static int Brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

  // Null until AddCamera runs. The object in `world` holds the component; this only points to it.
  engine::Camera* camera = nullptr;
};

TEST_F(RenderLookTest, EnvironmentSkyFadesFromHorizonToTopWithTheSunWhereTheLightComesFrom) {
  AddCamera({0, 1, 0}, {0, 1.4f, 10});  // nearly level: the horizon just below the middle
  camera->fieldOfView = 90.0f;
  auto& env = world.create_object("Sky").add_component<engine::Environment>();
  // Clouds would change the colour of the few sky pixels sampled below.
  env.clouds = 0.0f;
  env.skyTop = Color{0.1f, 0.3f, 0.9f, 1};
  env.skyHorizon = Color{0.85f, 0.9f, 0.95f, 1};
  // This is the way the light travels, down and towards the camera, so the sun itself stands in
  // the opposite direction.
  env.sunDirection = Vector3(0.0f, -0.5f, -1.0f);  // the sun ahead, up in the sky
  const RgbaImage im = Capture();
  const uint8_t* top = im.at(5, 0);
  const uint8_t* low = im.at(5, kHeight * 2 / 3);
  // Blue minus red is about 204 for the top colour and about 26 for the horizon colour, which
  // leaves ample room for the margin of 40.
  EXPECT_GT(top[2] - top[0], low[2] - low[0] + 40) << "bluer overhead";
  EXPECT_GT(Brightness(low), Brightness(top)) << "lighter at the horizon";
  // Measured from the camera's own position, so the distance of 50 does not matter: each point
  // along that ray lands on the same pixel.
  const Vector3 sun = camera->transform().position() + 50.0f * glm::normalize(-env.sunDirection);
  const uint8_t* disc = At(im, sun);
  EXPECT_GT(Brightness(disc), 3 * 235) << "the sun disc";
  // Compared with open sky well to the side, so a sky that is merely bright all over does not pass
  // for a disc.
  EXPECT_GT(Brightness(disc), Brightness(im.at(5, kHeight / 4)) + 60);

  // Without an Environment the camera's own background colour is the whole sky.
  env.set_enabled(false);
  EXPECT_TRUE(PixelIs(Capture().at(5, 0), camera->backgroundColor));
}

TEST_F(RenderLookTest, EnvironmentSunColourLightsSurfaces) {
  AddCamera({0, 6, -6}, {0, 0, 0});
  Ground();
  auto& env = world.create_object("Sky").add_component<engine::Environment>();
  // With an empty fog range and a dim, neutral ambient light, the sun is the main source of any
  // tint on the grey ground.
  env.fogStart = env.fogEnd = 0.0f;
  env.ambientSky = env.ambientGround = Color{0.1f, 0.1f, 0.1f, 1};
  env.sunDirection = Vector3(0, -1, 0);
  env.sunColor = Color{1, 0.1f, 0.1f, 1};
  const RgbaImage red = Capture();
  // The same ground under a second sun colour shows that the tint follows the sun and is not fixed
  // in the scene.
  env.sunColor = Color{0.1f, 1, 0.1f, 1};
  const RgbaImage green = Capture();
  const uint8_t* r = At(red, {0, 0, 0});
  const uint8_t* g = At(green, {0, 0, 0});
  EXPECT_GT(r[0], r[1] + 100);
  EXPECT_GT(g[1], g[0] + 100);
}

TEST_F(RenderLookTest, TexturesPaintShapesAndABadOneIsReportedOnceAndDrawnInItsColour) {
  FlatLight();
  // Looking exactly straight down would make the view direction parallel to the up axis and leave
  // the camera's roll undefined; the 0.01 in z avoids that.
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  auto& quad = Shape("Flag", {0, 0, 0}, engine::Primitive::Quad);
  quad.size = Vector3(8, 1, 8);
  quad.lit = false;
  quad.texture = "textures/checker.png";
  const RgbaImage im = Capture();
  // Samples 40 x 40 = 1600 pixels around the middle. Blended pixels on the squares' borders fall
  // between the two limits and count for neither.
  int dark = 0, light = 0;
  for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
    for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
      const int b = Brightness(im.at(x, y));
      dark += b < 120 ? 1 : 0;
      light += b > 600 ? 1 : 0;
    }
  EXPECT_GT(dark, 300) << "the checker's black squares";
  EXPECT_GT(light, 300) << "and its white ones";

  std::vector<std::string> errors;
  engine::log::set_sink([&](engine::log::Level l, std::string_view m) {
    if (l == engine::log::Level::Error) errors.emplace_back(m);
  });
  quad.texture = "textures/no_such_picture.png";
  quad.color = Color{0.2f, 0.6f, 0.3f, 1};
  const RgbaImage plain = Capture();
  // A second picture with the same bad path, so an error logged on each frame would be counted
  // twice.
  Capture();
  // The sink holds a reference to the local `errors`, so it is removed before the ASSERT below,
  // which can leave the test early.
  engine::log::set_sink({});
  ASSERT_EQ(errors.size(), 1u) << "reported once, not every frame";
  EXPECT_NE(errors[0].find("'Flag'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("texture"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no_such_picture.png"), std::string::npos) << errors[0];
  EXPECT_TRUE(PixelIs(plain.at(kWidth / 2, kHeight / 2), quad.color));
}

TEST_F(RenderLookTest, TrackTagsLayTheirPictureFlatOverStaticColliders) {
  FlatLight();
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  engine::GameObject& g = world.create_object("Start");
  g.tag = "StartLine";
  g.transform.set_position({0, -0.5f, 0});
  g.add_component<engine::BoxCollider>().size = Vector3(40, 1, 40);
  renderer->set_tag_color("StartLine", Color{1, 1, 1, 1});
  renderer->set_tag_texture("StartLine", "textures/checker.png", 8.0f);  // 8 squares across every 8 units
  EXPECT_EQ(renderer->tag_texture("StartLine"), "textures/checker.png");
  const RgbaImage im = Capture();
  // One unit apart along x on the ground: neighbouring squares, black and white by turns.
  const bool first_dark = Brightness(At(im, {0.5f, 0, 0.5f})) < 200;
  // Points at half units fall in the middle of the one-unit squares, so small rounding in At
  // cannot cross into a neighbour.
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    const bool dark = Brightness(At(im, {0.5f + i, 0, 0.5f})) < 200;
    // Even steps must match the first square and odd ones must differ, so the test need not know
    // which colour the pattern starts with.
    EXPECT_EQ(dark, first_dark == (i % 2 == 0));
  }
}

TEST_F(RenderLookTest, CodeMadeMeshesAreDrawnAndUploadedAgainWhenReplaced) {
  FlatLight();
  AddCamera({0, 10, 0}, {0, 0, 0.01f});
  auto& shape = Shape("Decal", {0, 0, 0}, engine::Primitive::Mesh);
  shape.color = Color{0.9f, 0.5f, 0.1f, 1};
  shape.lit = false;
  // Makes a separate mesh on each call, 2 x 2 units and centred at `x`. Its vertices are white so
  // that the shape's own colour shows unchanged.
  const auto square = [](float x) {
    auto m = std::make_shared<engine::MeshData>();
    m->add_quad(glm::scale(glm::translate(engine::Matrix4(1.0f), Vector3(x, 0, 0)), Vector3(2, 1, 2)),
                Color{1, 1, 1, 1});
    return m;
  };
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), camera->backgroundColor)) << "nothing set yet";
  shape.set_mesh(square(0.0f));
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), shape.color));
  // Only the vertices move; the object stays at the origin. A renderer still drawing the first
  // upload would leave the square in the middle.
  shape.set_mesh(square(30.0f));  // out of sight
  EXPECT_TRUE(PixelIs(Capture().at(kWidth / 2, kHeight / 2), camera->backgroundColor));
}

TEST_F(RenderLookTest, CastShadowShapesDarkenTheGroundOnHighAndNotOnLow) {
  renderer->settings().sunDirection = Vector3(0, -1, 0);  // the shadow straight below
  renderer->settings().sunColor = Color{0.7f, 0.7f, 0.7f, 1};
  // In shadow only the ambient light remains, 0.3 against 0.3 + 0.7 in the open, which is
  // comfortably below the half demanded later.
  renderer->settings().ambientColor = Color{0.3f, 0.3f, 0.3f, 1};
  AddCamera({0, 8, -6}, {0, 0, 0});
  Ground();
  auto& plate = Shape("Plate", {0, 2, 0}, engine::Primitive::Box);
  plate.size = Vector3(1.5f, 0.2f, 1.5f);
  plate.castShadow = true;
  // The plate does not hide `under` from the camera: the line of sight passes the plate's height
  // of 2 at z = -1.5, in front of its near edge at -0.75.
  const Vector3 under(0, 0, 0), beside(3, 0, 0);

  renderer->set_quality_level(2);
  RgbaImage im = Capture();
  EXPECT_LT(Brightness(At(im, under)), Brightness(At(im, beside)) / 2) << "High: the plate's shadow";
  // With the light straight down the shadow ends at x = 0.75, half the plate's width, so x = 1.2
  // must be as bright as open ground.
  EXPECT_GT(Brightness(At(im, {1.2f, 0, 0})), Brightness(At(im, beside)) - 6) << "lit just past its edge";

  plate.castShadow = false;
  im = Capture();
  EXPECT_NEAR(Brightness(At(im, under)), Brightness(At(im, beside)), 6) << "a shape that casts none";

  // Casting is switched on again first, so an even ground can now only come from the level.
  plate.castShadow = true;
  renderer->set_quality_level(0);
  im = Capture();
  EXPECT_NEAR(Brightness(At(im, under)), Brightness(At(im, beside)), 6) << "Low draws no shadows";
}

}  // namespace

// The quality levels in pictures: a small scene (a tilted box with a blob
// shadow, a far box, a smoke puff) captured at each level. The default level
// is today's picture, Low and Ultra differ visibly from it, Low drops the
// shadow, the far box and the smoke, Ultra smooths the box's edges, and every
// level draws through an OpenGL ES 3.0 context too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "gl_fixture.h"

namespace {

using engine::Color;
using engine::RgbaImage;
using engine::Vector3;

constexpr Color kSky{0.2f, 0.4f, 0.8f, 1.0f};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
constexpr Color kYellow{1.0f, 0.9f, 0.0f, 1.0f};

class QualityRenderTest : public render_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (!renderer) return;
    FlatLight();
    renderer->set_tag_color("Road", Color{0.36f, 0.36f, 0.38f, 1.0f});  // dark enough for the blob to read
    engine::GameObject& cam = world.create_object("Camera");
    cam.transform.set_position({0, 4, -8});
    cam.transform.look_at({0, 0, 4});
    camera = &cam.add_component<engine::Camera>();
    camera->backgroundColor = kSky;
    camera->farClipPlane = 40.0f;

    engine::GameObject& ground = world.create_object("Ground");
    ground.tag = "Road";
    ground.transform.set_position({0, -0.5f, 10});
    ground.add_component<engine::BoxCollider>().size = Vector3(40, 1, 40);

    engine::GameObject& box = world.create_object("Box");
    box.transform.set_position({0, 0.6f, 0});
    box.transform.set_euler_angles({0, 30, 0});
    auto& body = box.add_component<engine::MeshRenderer>();
    body.color = kRed;
    body.size = Vector3(1.6f, 1.0f, 1.6f);

    engine::GameObject& shadow = world.create_object("Blob_Shadow");
    shadow.transform.set_position({2.5f, 0.005f, 0});
    auto& blob = shadow.add_component<engine::MeshRenderer>();
    blob.primitive = engine::Primitive::Quad;
    blob.color = Color{0, 0, 0, 0.6f};
    blob.lit = false;
    blob.size = Vector3(1.5f, 1, 1.5f);

    engine::GameObject& far = world.create_object("FarBox");
    far.transform.set_position({-3, 1, 28});  // within the far plane, beyond half of it
    auto& far_body = far.add_component<engine::MeshRenderer>();
    far_body.color = kYellow;
    far_body.size = Vector3(3, 3, 3);
  }

  RgbaImage At(int level) {
    renderer->set_quality_level(level);
    return renderer->capture(world, kWidth, kHeight);
  }
  static const uint8_t* Px(const RgbaImage& im, int x, int y) { return &im.pixels[(y * im.width + x) * 4]; }
  static int Differing(const RgbaImage& a, const RgbaImage& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
      if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) ++n;
    return n;
  }
  /// Pixels within `tolerance` of `c`.
  static int Count(const RgbaImage& im, const Color& c, int tolerance = 12) {
    int n = 0;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) n += render_test::PixelIs(Px(im, x, y), c, tolerance) ? 1 : 0;
    return n;
  }
  /// Colours in the picture (edges that blend two surfaces add colours of their own).
  static std::size_t Colours(const RgbaImage& im) {
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < im.pixels.size(); i += 4)
      seen.insert(im.pixels[i] | im.pixels[i + 1] << 8 | im.pixels[i + 2] << 16);
    return seen.size();
  }
  /// The dark pixels of the blob shadow, in the picture's right half.
  static int ShadowPixels(const RgbaImage& im) {
    int n = 0;
    for (int y = 0; y < im.height; ++y)
      for (int x = im.width / 2; x < im.width; ++x) {
        const uint8_t* p = Px(im, x, y);
        n += p[0] < 60 && p[1] < 60 && p[2] < 60 ? 1 : 0;
      }
    return n;
  }

  engine::Camera* camera = nullptr;
};

TEST_F(QualityRenderTest, DefaultLevelIsTodaysPicture) {
  EXPECT_EQ(renderer->quality_level(), engine::kDefaultQualityLevel);
  EXPECT_EQ(renderer->quality().name, "High");
  const RgbaImage before = renderer->capture(world, kWidth, kHeight);
  const RgbaImage high = At(2);
  EXPECT_EQ(Differing(before, high), 0);
  EXPECT_GT(ShadowPixels(high), 20);
  EXPECT_GT(Count(high, kYellow), 20);
}

TEST_F(QualityRenderTest, LowAndUltraDifferVisibly) {
  const RgbaImage low = At(0), high = At(2), ultra = At(3);
  const int pixels = kWidth * kHeight;
  EXPECT_GT(Differing(low, ultra), pixels / 50);
  EXPECT_GT(Differing(low, high), pixels / 50);
  EXPECT_GT(Differing(high, ultra), 40);  // the edges
  // Low: no shadow, nothing beyond half the far plane; the near box stays.
  EXPECT_EQ(ShadowPixels(low), 0);
  EXPECT_EQ(Count(low, kYellow), 0);
  EXPECT_GT(Count(low, kRed), 100);
  // Ultra: blended edge colours that an aliased picture does not have.
  EXPECT_GT(Colours(ultra), Colours(high));
  EXPECT_GT(ShadowPixels(ultra), 20);
}

TEST_F(QualityRenderTest, ParticlesThinAndVanishWithTheLevel) {
  engine::GameObject& smoke = world.create_object("Smoke");
  smoke.transform.set_position({-2.5f, 1, 0});
  auto& ps = smoke.add_component<engine::ParticleSystem>();
  ps.startColor = Color{1, 1, 1, 1};
  ps.emissionRate = 20.0f;
  ps.play();
  for (int i = 0; i < 30; ++i) world.step_frame(1.0 / 60.0);
  // Smoke lightens what lies behind it; nothing else in the scene is that pale.
  const auto white = [&](const RgbaImage& im) {
    int n = 0;
    for (std::size_t i = 0; i < im.pixels.size(); i += 4)
      n += im.pixels[i] > 100 && im.pixels[i + 1] > 130 && im.pixels[i + 2] > 150 ? 1 : 0;
    return n;
  };
  const int full = white(At(2)), half = white(At(1)), none = white(At(0));
  EXPECT_GT(full, 0);
  EXPECT_LT(half, full);
  EXPECT_EQ(none, 0);
}

TEST_F(QualityRenderTest, LevelOutOfRangeWarnsAndKeepsTheLevel) {
  std::vector<std::string> warnings;
  engine::log::set_sink([&](engine::log::Level l, std::string_view m) {
    if (l == engine::log::Level::Warning) warnings.emplace_back(m);
  });
  renderer->set_quality_level(1);
  renderer->set_quality_level(7);
  renderer->set_quality_level(-1);
  engine::log::set_sink({});
  EXPECT_EQ(renderer->quality_level(), 1);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("7"), std::string::npos) << warnings[0];
}

/// Phones: the multisampled and scaled pictures through an OpenGL ES 3.0 context.
class QualityRenderEsTest : public QualityRenderTest {
 protected:
  QualityRenderEsTest() { gles = true; }
};

TEST_F(QualityRenderEsTest, EveryLevelDrawsUnderEs) {
  const RgbaImage high = At(2);
  for (int level = 0; level < engine::quality_level_count(); ++level) {
    const RgbaImage im = At(level);
    EXPECT_GT(Count(im, kRed, 30), 100) << engine::quality_levels()[level].name;
    EXPECT_GT(Count(im, kSky, 12), 1000) << engine::quality_levels()[level].name;
  }
  EXPECT_EQ(Differing(high, At(2)), 0);
}

}  // namespace

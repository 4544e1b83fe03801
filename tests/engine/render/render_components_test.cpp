// The drawing components without a graphics context: designer values
// refused at load, the camera's screen part and view, trail points, and the
// triangles of trails, particles, shapes and track meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// Feeds small hand-made inputs to the drawing components and compares the results with numbers
// that can be worked out on paper. The JSON tests go through Load, which wraps component text in a
// one-object scene, and expect kFile and the object's name to come back in the error line. Trail
// tests pass the time in as an argument and the particle test steps its World, so nothing waits on
// a real clock. Ribbons, puffs and shapes collect their triangles in a MeshData, which keeps
// appending until clear(), so a reused one is emptied before a fresh count.
const std::string kFile = "scenes/track.json";

// Pastes `component` unquoted between the brackets of the components array, so it may hold several
// objects separated by commas. A DataError is not caught here but passes on to the caller.
ObjectTree Load(World& world, const std::string& component) {
  const std::string text =
      R"({ "scene": "Track", "objects": [ { "id": 1, "name": "Cam_P1", "components": [ )" + component + " ] } ] }";
  return read_objects(parse_json(text, kFile)["objects"], kFile, world.assets());
}

TEST(RenderComponents, BadDesignerValuesAreRefusedWithOneLineNamingTheField) {
  struct Case {
    std::string component;
    std::string field;
  };
  // Several values sit exactly on a limit: a view angle of 0 and one of 180 are both refused, as
  // is a far plane equal to the near one, where the far field takes the blame. A `maxPoints` of 1
  // could never form a segment.
  const std::vector<Case> cases = {
      {R"({ "type": "Camera", "fields": { "fieldOfView": 0 } })", "fieldOfView"},
      {R"({ "type": "Camera", "fields": { "fieldOfView": 180 } })", "fieldOfView"},
      {R"({ "type": "Camera", "fields": { "nearClipPlane": 0 } })", "nearClipPlane"},
      {R"({ "type": "Camera", "fields": { "nearClipPlane": 5, "farClipPlane": 5 } })", "farClipPlane"},
      {R"({ "type": "MeshRenderer", "fields": { "size": [1, -1, 1] } })", "size"},
      {R"({ "type": "MeshRenderer", "fields": { "primitive": "Cube" } })", "primitive"},
      {R"({ "type": "TrailRenderer", "fields": { "width": 0 } })", "width"},
      {R"({ "type": "TrailRenderer", "fields": { "minVertexDistance": -1 } })", "minVertexDistance"},
      {R"({ "type": "TrailRenderer", "fields": { "maxPoints": 1 } })", "maxPoints"},
      {R"({ "type": "TrailRenderer", "fields": { "time": -2 } })", "time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A new World for each case, so whatever a refused load leaves behind cannot affect the next
    // one.
    World world;
    try {
      Load(world, c.component);
      // Reached only when Load returns normally. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string line = e.what();
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // "begins with" test.
      EXPECT_EQ(line.rfind(kFile + ": object 'Cam_P1'", 0), 0u) << line;
      EXPECT_NE(line.find("field '" + c.field + "'"), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

TEST(RenderComponents, GoodValuesLoadIncludingShapesByName) {
  World world;
  // The camera's `rect` names only x and y. Width and height must keep their defaults of 1, so a
  // partly written rectangle is not zeroed. The alpha of 0.5 is what makes the shape count as
  // transparent.
  ObjectTree tree = Load(world, R"({ "type": "MeshRenderer", "fields": { "primitive": "Cylinder", "color": [0, 0, 0, 0.5],
      "size": [0.1, 0.05, 0.1], "rotation": [0, 0, 90] } }, { "type": "Camera", "fields": { "rect": { "x": 0, "y": -0.5 } } })");
  const auto* mr = tree.front()->get_component<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  EXPECT_EQ(mr->primitive, Primitive::Cylinder);
  EXPECT_TRUE(mr->transparent());
  EXPECT_EQ(tree.front()->get_component<Camera>()->rect, (ViewRect{0, -0.5f, 1, 1}));
}

TEST(CameraRect, PartsOfTheScreenAreCutOffAtItsEdges) {
  struct Case {
    const char* name;
    ViewRect rect;
    PixelRect pixels;
  };
  // Rectangles are shares of the screen with y counted from the bottom. A y of 0.5 with height 1
  // runs from row 360 to 1080 and is cut at 720, leaving 360 rows; a y of -0.5 runs from -360 to
  // 360 and keeps the upper 360.
  const std::vector<Case> cases = {
      {"full screen", {0, 0, 1, 1}, {0, 0, 1280, 720}},
      {"left half", {0, 0, 0.5f, 1}, {0, 0, 640, 720}},
      {"right half", {0.5f, 0, 0.5f, 1}, {640, 0, 640, 720}},
      {"top half, hanging off the top", {0, 0.5f, 1, 1}, {0, 360, 1280, 360}},
      {"bottom half, hanging off the bottom", {0, -0.5f, 1, 1}, {0, 0, 1280, 360}},
      {"larger than the screen", {-1, -1, 3, 3}, {0, 0, 1280, 720}},
  };
  for (const Case& c : cases) EXPECT_EQ(Camera::cut_rect(c.rect, 1280, 720), c.pixels) << c.name;
  EXPECT_TRUE(Camera::cut_rect({1.2f, 0, 0.5f, 1}, 1280, 720).empty()) << "off to the right";
  // This part spans -1 to 0, so it touches the screen's bottom edge without covering a row; zero
  // height counts as empty.
  EXPECT_TRUE(Camera::cut_rect({0, -1, 1, 1}, 1280, 720).empty()) << "just below the screen";
  EXPECT_TRUE(Camera::cut_rect({0, 0, -0.5f, 1}, 1280, 720).empty()) << "negative width";
}

TEST(CameraView, LooksAlongItsObjectsForwardWithRightOnTheRight) {
  World world;
  GameObject& o = world.create_object("Cam");
  o.transform.set_position({10, 2, 0});
  o.transform.set_euler_angles({0, 90, 0});  // forward is +x
  Camera& cam = o.add_component<Camera>();
  // Dividing by w gives normalised coordinates: what the camera sees lies between -1 and 1 on each
  // axis, with (0, 0) in the middle of its picture.
  const auto clip = [&](const Vector3& p) {
    const glm::vec4 c = cam.projection_matrix(16.0f / 9.0f) * cam.view_matrix() * glm::vec4(p, 1);
    return Vector3(c) / c.w;
  };
  const Vector3 ahead = clip({15, 2, 0});
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(clip({15, 2, -1}).x, 0.0f) << "the camera's right (world −z when facing +x) is on the right";
  EXPECT_GT(clip({15, 3, 0}).y, 0.0f) << "up is up";
  // Behind the camera both z and w turn negative, so their quotient comes out positive and above
  // 1, past the far limit.
  EXPECT_GT(clip({5, 2, 0}).z, 1.0f) << "behind the camera is clipped";
}

TEST(TrailPoints, RecordedAtTheSpacingDroppedWhenOldAndCapped) {
  TrailRenderer t;
  t.minVertexDistance = 0.5f;
  t.record({0, 0, 0}, 0.0f);
  t.record({0.3f, 0, 0}, 0.1f);  // too close to the last point
  // Spacing is measured from the last point kept, not the last one offered: 0.6 from the origin
  // passes, while 0.3 from the rejected point would not.
  t.record({0.6f, 0, 0}, 0.2f);
  ASSERT_EQ(t.points().size(), 2u);
  EXPECT_EQ(t.points().back().position, Vector3(0.6f, 0, 0));

  t.time = 1.0f;
  // At 1.1 s the point stamped 0.2 is 0.9 s old and stays, so one point leaves as one arrives and
  // the count is still 2.
  t.record({5, 0, 0}, 1.1f);  // the first point is now 1.1 s old
  ASSERT_EQ(t.points().size(), 2u);
  EXPECT_FLOAT_EQ(t.points().front().time, 0.2f);

  t.emitting = false;
  // The point from 0.2 s is now 1.3 s old and goes; the one from 1.1 s is 0.4 s old and remains.
  t.record({9, 0, 0}, 1.5f);
  EXPECT_EQ(t.points().size(), 1u) << "not emitting: nothing new, old points still expire";
  t.record({9, 0, 0}, 10.0f);
  EXPECT_TRUE(t.points().empty());

  TrailRenderer capped;
  capped.maxPoints = 3;
  // Ten points one unit apart against a cap of three: the oldest give way first, leaving 7, 8 and
  // 9.
  for (int i = 0; i < 10; ++i) capped.record({float(i), 0, 0}, float(i));
  ASSERT_EQ(capped.points().size(), 3u);
  EXPECT_EQ(capped.points().front().position.x, 7.0f);
}

TEST(TrailRibbon, LiesFlatAlongThePathAtItsWidthAndFades) {
  TrailRenderer t;
  t.width = 0.2f;
  t.minVertexDistance = 0.1f;
  t.record({0, 0.01f, 0}, 0.0f);
  t.record({1, 0.01f, 0}, 0.5f);
  t.record({2, 0.01f, 0}, 1.0f);
  MeshData m;
  add_trail(m, t, 1.0f);
  ASSERT_EQ(m.vertices.size(), 12u);  // two segments, two triangles each
  for (const MeshVertex& v : m.vertices) {
    EXPECT_FLOAT_EQ(v.position.y, 0.01f);
    // Half the 0.2 width lies on each side of a path along x, so each vertex is at z = 0.1 or
    // -0.1.
    EXPECT_NEAR(std::abs(v.position.z), 0.1f, 1e-6f);
  }
  t.time = 1.0f;  // the first point is at the end of its life: transparent
  m.clear();
  add_trail(m, t, 1.0f);
  // The top byte of a packed colour is its opacity. Vertices run from the oldest end to the
  // newest, so the first belongs to the point aged 1.0 s and the last to the one aged 0.
  EXPECT_EQ(m.vertices[0].color >> 24, 0u);
  EXPECT_EQ(m.vertices.back().color >> 24, pack_color(t.color) >> 24);
}

TEST(ParticlePuffs, ShowWhilePlayingOrPausedAndFadeBeforeAOneShotEnds) {
  World world;
  GameObject& o = world.create_object("Cloud");
  auto& ps = o.add_component<ParticleSystem>();
  ps.loop = false;
  ps.duration = 2.0f;
  ps.emissionRate = 10.0f;
  // Builds a new mesh on each call, so it counts the puffs alive at that moment. Eight triangles
  // of three vertices make the divisor 24.
  const auto puffs = [&] {
    MeshData m;
    add_particles(m, ps, {1, 0, 0}, {0, 1, 0});
    return m.vertices.size() / 24;  // eight triangles a puff
  };
  ps.stop();
  EXPECT_EQ(puffs(), 0u);
  ps.play();
  world.step_frame(0.45);
  EXPECT_EQ(puffs(), 5u) << "born at 0, 0.1, 0.2, 0.3, 0.4";
  ps.pause();
  EXPECT_EQ(puffs(), 5u) << "a paused effect is held, not hidden";
  ps.play();
  // No step ran while paused, so the clock resumes from 0.45 s. A puff lives 1 s: those born
  // before 0.65 s are gone, which leaves 0.7, 0.8, 0.9 and 1.0.
  world.step_frame(1.2);  // 1.65 s: emission stopped at 1.0 s so the last puff fades by 2.0 s
  EXPECT_EQ(puffs(), 4u) << "born at 0.7 … 1.0";
  // At 2.15 s the clock is past the duration of 2 s, and with looping off the effect stops by
  // itself.
  world.step_frame(0.5);
  EXPECT_FALSE(ps.is_playing());
  EXPECT_EQ(puffs(), 0u);
}

TEST(ShapeTriangles, TrackMeshesSkipBrokenTrianglesAndStripesCutBoxes) {
  MeshData m;
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const std::vector<int> tris = {0, 1, 2, 0, 1, 7, 2, 1};  // a good one, one naming vertex 7, a stray pair
  m.add_mesh(Matrix4(1.0f), points, tris, SurfacePaint{});
  EXPECT_EQ(m.triangle_count(), 1u);
  // The points lie in the y = 0 plane, so the normal is vertical; which way it points depends on
  // the winding, hence the absolute value.
  EXPECT_NEAR(std::abs(m.vertices[0].normal.y), 1.0f, 1e-6f);

  const SurfacePaint stripes{Color{1, 0, 0, 1}, Color{1, 1, 1, 1}, 1.0f};
  m.clear();
  Matrix4 wall = glm::scale(Matrix4(1.0f), Vector3(4, 1, 1));  // 4 long, 1 high, 1 deep
  // Stripe cells are measured on the scaled box, not the unit one, so a length of 4 with stripes
  // of 1 gives four cells.
  m.add_box(wall, stripes);
  // x faces 1 x 1 cell, y and z faces 4 x 1 cells, two faces each, two triangles a cell.
  EXPECT_EQ(m.triangle_count(), 2u * 2 * (1 + 4 + 4));
  // Comparing whole sets proves two things at once: both colours occur, and no vertex has a blend
  // of them.
  std::set<uint32_t> colours;
  for (const MeshVertex& v : m.vertices) colours.insert(v.color);
  EXPECT_EQ(colours, (std::set<uint32_t>{pack_color(stripes.color), pack_color(stripes.stripe_color)}));
  m.clear();
  m.add_box(wall, SurfacePaint{});
  EXPECT_EQ(m.triangle_count(), 12u) << "no stripes, no cuts";
}

TEST(ShapeTriangles, PicturesCoverEachPrimitiveFaceOnceAndLieFlatOnTrackShapes) {
  MeshData m;
  m.add_box(glm::scale(Matrix4(1.0f), Vector3(4, 1, 2)), SurfacePaint{});
  // Every face of a box runs 0…1 both ways, whatever the box's size.
  for (std::size_t f = 0; f < m.vertices.size(); f += 6) {
    // Starts the bounds inside out so the first vertex replaces both. A face is two triangles,
    // hence steps of six vertices.
    Vector2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = f; i < f + 6; ++i) {
      lo = glm::min(lo, m.vertices[i].uv);
      hi = glm::max(hi, m.vertices[i].uv);
    }
    EXPECT_EQ(lo, Vector2(0, 0));
    EXPECT_EQ(hi, Vector2(1, 1));
  }

  // Laid flat, one repeat every 2 units: the ground takes x and z, a wall along x takes x and y,
  // a wall along z takes z and y.
  m.clear();
  m.add_triangle({0, 0, 0}, {4, 0, 0}, {0, 0, 6}, 0u);  // ground
  m.add_triangle({0, 0, 0}, {4, 0, 0}, {0, 2, 0}, 0u);  // faces z
  m.add_triangle({0, 0, 0}, {0, 0, 4}, {0, 2, 0}, 0u);  // faces x
  const std::size_t keep = 3;
  // A uv is the position divided by the repeat length: the vertex at x = 4 gets 4 / 2 = 2.
  // Starting at 3 leaves the ground triangle, vertices 0 to 2, untouched.
  m.set_planar_uv(keep, 2.0f);
  EXPECT_EQ(m.vertices[1].uv, Vector2(0, 0)) << "vertices before `first` keep their uv";
  EXPECT_EQ(m.vertices[4].uv, Vector2(2, 0));
  EXPECT_EQ(m.vertices[5].uv, Vector2(0, 1));
  EXPECT_EQ(m.vertices[7].uv, Vector2(2, 0));
  EXPECT_EQ(m.vertices[8].uv, Vector2(0, 1));
  m.set_planar_uv(0, 2.0f);
  EXPECT_EQ(m.vertices[1].uv, Vector2(2, 0));
  EXPECT_EQ(m.vertices[2].uv, Vector2(0, 3));
  // A repeat length of 0 cannot be divided by, so 1 takes its place and x = 4 maps to 4.
  m.set_planar_uv(0, 0.0f);
  EXPECT_EQ(m.vertices[1].uv, Vector2(4, 0)) << "no usable scale: one repeat a unit";
}

TEST(ShapeTriangles, CollidersAreDrawnAsTheyCollide) {
  World world;
  GameObject& o = world.create_object("Car");
  auto& box = o.add_component<BoxCollider>();
  box.size = Vector3(2, 4, 6);
  box.center = Vector3(0, 10, 0);
  MeshData m;
  ASSERT_TRUE(m.add_collider(box, Matrix4(1.0f), SurfacePaint{}));
  Vector3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The collider's centre shifts the box as well as its size setting the extent: y runs from 10 -
  // 2 to 10 + 2.
  EXPECT_EQ(lo, Vector3(-1, 8, -3));
  EXPECT_EQ(hi, Vector3(1, 12, 3));

  auto& mesh = o.add_component<MeshCollider>();
  m.clear();
  EXPECT_FALSE(m.add_collider(mesh, Matrix4(1.0f), SurfacePaint{})) << "an empty mesh has nothing to draw";
}

}  // namespace
}  // namespace engine

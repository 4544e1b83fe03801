// The car and wheel models of content/models: written by vexo_make_models the same way on
// every run, up to date, and fitting the car templates that draw them (bodies over their
// colliders, wheels of the templates' size, no body part inside a wheel).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/model_file.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::MeshData;
using engine::Vector3;
using nlohmann::json;

// Reads the bytes exactly as stored, for comparing files. A file that cannot be opened gives an
// empty string, so a model absent from one folder shows up as a difference from the written one.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Searches depth first, the object itself before its children, and returns the first match or
// null. The result points into the given document, which therefore has to outlive it.
const json* find(const json& o, const std::string& name) {
  if (o.value("name", "") == name) return &o;
  if (!o.contains("children")) return nullptr;
  for (const json& c : o.at("children"))
    if (const json* r = find(c, name)) return r;
  return nullptr;
}
// Returns the "fields" of the first component of that type, by reference into the document. A
// missing component throws, which gtest reports as a failure of the running test.
const json& component(const json& o, const std::string& type) {
  for (const json& c : o.at("components"))
    if (c.at("type") == type) return c.at("fields");
  throw std::runtime_error("no " + type + " on " + o.value("name", ""));
}
// A key the template leaves out gives the fallback, so an absent position or rotation counts as
// zero.
Vector3 vec(const json& o, const char* key, Vector3 fallback = Vector3(0.0f)) {
  if (!o.contains(key)) return fallback;
  const json& a = o.at(key);
  return Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

struct Bounds {
  // Starts inside out, so the first vertex replaces both corners; a mesh without vertices keeps lo
  // above hi.
  Vector3 lo{1e9f}, hi{-1e9f};
};
Bounds bounds_of(const MeshData& m) {
  Bounds b;
  for (const auto& v : m.vertices) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  return b;
}

// Uses EXPECT because a function that returns a value cannot hold a fatal gtest assertion. After a
// failed load the mesh is still returned, in whatever state the loader left it.
MeshData load(const std::string& content_path) {
  MeshData mesh;
  std::string error;
  EXPECT_TRUE(engine::load_model_file(testing_support::content_dir() + "/" + content_path, mesh, error)) << error;
  for (const auto& v : mesh.vertices) {
    if (std::fabs(glm::length(v.normal) - 1.0f) > 1e-3f) {
      ADD_FAILURE() << content_path << ": a normal that is not of unit length";
      // One bad normal fails the model, so stopping here keeps the log to one message for each
      // load.
      break;
    }
  }
  return mesh;
}

TEST(MakeModels, OutputIsTheSameOnEveryRunAndMatchesTheCommittedModels) {
  const fs::path tool = fs::path(VEXO_BINARY_DIR) / "apps" / "vexo_make_models";
  if (!fs::exists(tool)) GTEST_SKIP() << "build the vexo_make_models target to run this test";
  const std::string dir = testing_support::make_temp_dir("make-models");
  const fs::path a = fs::path(dir) / "a", b = fs::path(dir) / "b";
  for (const fs::path& out : {a, b}) {
    const std::string cmd = "\"" + tool.string() + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  const fs::path committed = fs::path(testing_support::content_dir()) / "models";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(a)) {
    const std::string name = entry.path().filename().string();
    const std::string first = read_all(entry.path());
    EXPECT_EQ(first, read_all(b / name)) << name << " differs between two runs";
    EXPECT_EQ(first, read_all(committed / name)) << "content/models/" << name
                                                 << " is not what vexo_make_models writes: run it and commit";
    ++files;
  }
  // Catches a run that wrote little or nothing, where the loop above would pass without comparing
  // much.
  EXPECT_GE(files, 8) << "four cars and their wheels";
  fs::remove_all(dir);
}

TEST(MakeModels, EachCarTemplateDrawsModelsThatFitItsCollidersAndWheels) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("car_0" + std::to_string(n));
    const json car = json::parse(
        read_all(fs::path(testing_support::content_dir()) / "templates" / "cars" / ("car_0" + std::to_string(n) + ".json")));

    // The body: one model in the car's frame, throwing a shadow.
    const json& body = component(*find(car, "Body_Model"), "MeshRenderer");
    ASSERT_EQ(body.at("primitive"), "Model");
    EXPECT_TRUE(body.value("castShadow", false));
    // With no offset on the body, its vertex coordinates can be compared directly with the
    // collider and the wheel centres below.
    EXPECT_EQ(vec(*find(car, "Body_Model"), "position"), Vector3(0.0f));
    const MeshData mesh = load(body.at("model"));
    ASSERT_GT(mesh.triangle_count(), 300u) << "a shaped body, not a box";
    const Bounds b = bounds_of(mesh);

    const json& collider = *find(car, "BodyCollider");
    const Vector3 size = vec(component(collider, "BoxCollider"), "size");
    // Only the collider's height offset is read: the width and length checks below measure from x
    // = 0 and z = 0.
    const float cy = vec(collider, "position").y;
    EXPECT_NEAR(b.hi.x, -b.lo.x, 0.002f) << "the body is symmetric";
    EXPECT_NEAR(b.hi.x, size.x / 2, 0.03f) << "width against the collider";
    // The front may stand out further than the back. For a collider 4 long, the front must end
    // between 1.97 and 2.07 and the back between 1.97 and 2.03 from the centre.
    EXPECT_GE(b.hi.z, size.z / 2 - 0.03f) << "length against the collider";
    EXPECT_LE(b.hi.z, size.z / 2 + 0.07f);
    EXPECT_GE(-b.lo.z, size.z / 2 - 0.03f);
    EXPECT_LE(-b.lo.z, size.z / 2 + 0.03f);
    // For a collider 1 high centred at 0.5, the top is at 1.0 and the roof must lie between 1.0
    // and 1.09.
    EXPECT_GE(b.hi.y, cy + size.y / 2) << "the roof stands above the collider's top";
    EXPECT_LE(b.hi.y, cy + size.y / 2 + 0.09f);

    // The wheels: the wheel model (diameter 1, width 1) scaled to each wheel, right ones turned
    // round, standing on the ground the body is clear of; no body corner inside a wheel.
    for (const char* side : {"FL", "FR", "RL", "RR"}) {
      SCOPED_TRACE(side);
      const json& spin = *find(car, std::string("Wheel_Z_") + side);
      const json& wheel = component(spin, "MeshRenderer");
      ASSERT_EQ(wheel.at("primitive"), "Model");
      EXPECT_TRUE(wheel.value("castShadow", false));
      const Vector3 scale = vec(wheel, "size");
      // Equal height and depth keep the wheel round, which lets the radius below be taken from
      // scale.y alone.
      EXPECT_FLOAT_EQ(scale.y, scale.z);
      const Bounds w = bounds_of(load(wheel.at("model")));
      EXPECT_NEAR(w.hi.y, 0.5f, 0.002f);
      EXPECT_NEAR(w.lo.y, -0.5f, 0.002f);
      EXPECT_NEAR(w.hi.z, 0.5f, 0.002f);
      EXPECT_GE(w.lo.x, -0.5f - 1e-4f);
      EXPECT_LE(w.hi.x, 0.5f + 1e-4f);
      const bool right = side[1] == 'R';
      EXPECT_EQ(vec(spin, "rotation"), right ? Vector3(0, 180, 0) : Vector3(0.0f));

      const Vector3 centre = vec(*find(car, std::string("Grp_Wheel_") + side), "position");
      // The model is one unit across, so its scale is the wheel's real size: a scale of (0.3, 0.7,
      // 0.7) gives a radius of 0.35 and a half width of 0.15, and the ground lies 0.35 below the
      // centre.
      const float r = scale.y / 2, half_w = scale.x / 2;
      const float ground = centre.y - r;
      EXPECT_GT(b.lo.y, ground + 0.005f) << "the body rides clear of the road";
      for (const auto& v : mesh.vertices) {
        // A corner is inside when it lies within the wheel's width along x and nearer to the axle
        // than the radius in the y-z plane. The 0.002 taken off the radius below lets a corner
        // just touch the tread.
        const bool across = std::fabs(v.position.x - centre.x) < half_w;
        const float d = glm::length(engine::Vector2(v.position.y - centre.y, v.position.z - centre.z));
        if (across && d < r - 0.002f) {
          ADD_FAILURE() << "body corner (" << v.position.x << ", " << v.position.y << ", " << v.position.z
                        << ") inside the wheel";
          break;
        }
      }
    }
  }
}

}  // namespace

/*
 * Exercises the glTF loader and the cache above it with one small model, a square built in memory.
 * Most tests take the square's JSON, change a part of it, write it beside its binary buffer, load
 * it, and compare either the resulting mesh or the error text. The JSON and the buffer describe
 * the same bytes, so a change to the order or size of the data in one has to be made in the other.
 * A failed load is expected to name the file and leave the mesh without triangles.
 */
#include "engine/render/model_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/model_cache.h"
#include "support/test_world.h"

namespace {

using engine::MeshData;
using engine::Vector3;
using nlohmann::json;

/// A small model on disk: the buffer in `<name>.bin` beside the JSON, so the relative uri
/// path is read as well.
class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("model-file"); }
  // The error_code overload keeps a failed removal from throwing out of the teardown. The sink is
  // cleared for every test because the cache test installs one that refers to a local variable of
  // its own.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::log::set_sink({});
  }

  // Appends the values as raw bytes in the machine's own byte order. glTF data is little-endian,
  // so the tests rely on a little-endian host. memcpy is used because the write position need not
  // be aligned for T.
  template <class T>
  static void put(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
    for (T v : values) {
      const std::size_t at = bin.size();
      bin.resize(at + sizeof(T));
      std::memcpy(bin.data() + at, &v, sizeof(T));
    }
  }

  /// A unit square in the xy plane (two triangles, four corners, u16 indices), coloured
  /// per corner and by its material, in node 1 (child of node 0).
  static std::vector<uint8_t> square_buffer() {
    // The order of these calls fixes the byte offsets in square_json(): 0, 48, 96, 128 and 192,
    // for 204 bytes in all.
    std::vector<uint8_t> bin;
    put<float>(bin, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});                   // POSITION, 48 bytes
    put<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});                   // NORMAL, 48 bytes
    put<float>(bin, {0, 0, 1, 0, 1, 1, 0, 1});                               // TEXCOORD_0, 32 bytes
    put<float>(bin, {1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1});  // COLOR_0, 64 bytes
    // Triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
    put<uint16_t>(bin, {0, 1, 2, 0, 2, 3});                                  // indices, 12 bytes
    return bin;
  }
  static json square_json(const std::string& uri, std::size_t bytes) {
    // The extra braces matter: nlohmann::json turns a list into an object when every element is a
    // pair starting with a string, and into an array otherwise. An array holding one object
    // therefore needs one more level than the object alone. `bytes` is the length the JSON claims
    // for the buffer and is not checked against the real one here.
    return json{
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes",
         {{{"translation", {10, 0, 0}}, {"children", {1}}},
          {{"mesh", 0}, {"scale", {2, 2, 2}}, {"rotation", {0, 0.70710678, 0, 0.70710678}}}}},  // 90° about y
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"COLOR_0", 3}}},
              {"indices", 4},
              {"material", 0}}}}}}},
        {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 1, 1, 1}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
          {{"bufferView", 3}, {"componentType", 5126}, {"count", 4}, {"type", "VEC4"}},
          {{"bufferView", 4}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 32}},
          {{"buffer", 0}, {"byteOffset", 128}, {"byteLength", 64}},
          {{"buffer", 0}, {"byteOffset", 192}, {"byteLength", 12}}}},
        {"buffers", {{{"uri", uri}, {"byteLength", bytes}}}},
    };
  }

  // Returns the full path, which the tests then look for in error messages.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    testing_support::write_file(path, text);
    return path;
  }
  // Writes an intact buffer every time, replacing any damaged one, and reuses the same two file
  // names, so a later call overwrites the model of an earlier one.
  std::string write_square(const json& doc) {
    const std::vector<uint8_t> bin = square_buffer();
    std::ofstream(dir_ + "/square.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    return write("square.gltf", doc.dump());
  }

  static void expect_bounds(const MeshData& m, const Vector3& lo, const Vector3& hi) {
    // The limits start far outside any model, so a mesh without vertices fails the comparison.
    Vector3 a(1e9f), b(-1e9f);
    for (const auto& v : m.vertices) {
      a = glm::min(a, v.position);
      b = glm::max(b, v.position);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(a[i], lo[i], 1e-4f) << "min axis " << i;
      EXPECT_NEAR(b[i], hi[i], 1e-4f) << "max axis " << i;
    }
  }

  std::string dir_;
};

TEST_F(ModelFileTest, ReadsIndexedTrianglesThroughTheNodeTransforms) {
  const std::string path = write_square(square_json("square.bin", 204));
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(engine::load_model_file(path, mesh, error)) << error;
  ASSERT_EQ(mesh.triangle_count(), 2u);
  // scale 2, then 90° about y (x → −z), then 10 along x: the square stands in the yz plane.
  expect_bounds(mesh, {10, 0, -2}, {10, 2, 0});
  for (const auto& v : mesh.vertices) {
    EXPECT_NEAR(v.normal.x, 1.0f, 1e-4f);  // +z turned by 90° about y
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    // COLOR_0 (1, 0.5, 1) times the base colour (0.5, 1, 1): r 0.5, g 0.5, b 1
    EXPECT_EQ(v.color, engine::pack_color({0.5f, 0.5f, 1.0f, 1.0f}));
  }
  // The first triangle uses corners 0, 1 and 2 in that order, so these two entries hold the same
  // corners whether the loader shares vertices or repeats them per triangle.
  EXPECT_EQ(mesh.vertices[1].uv, engine::Vector2(1, 0));
  EXPECT_EQ(mesh.vertices[2].uv, engine::Vector2(1, 1));

  // A node matrix in place of translation/rotation/scale: the same placement.
  json doc = square_json("square.bin", 204);
  // glTF stores matrices column by column: x goes to (0, 0, -2), y to (0, 2, 0) and z to (2, 0,
  // 0). Corner (1, 1, 0) becomes (0, 2, -2), and the parent's translation takes it to (10, 2, -2).
  doc["nodes"][1] = {{"mesh", 0}, {"matrix", {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1}}};
  ASSERT_TRUE(engine::load_model_file(write_square(doc), mesh, error)) << error;
  expect_bounds(mesh, {10, 0, -2}, {10, 2, 0});
}

TEST_F(ModelFileTest, FlatNormalsForTrianglesWithoutAndAnEmbeddedBuffer) {
  // One triangle, no indices, no normals, the buffer as a data uri, no material.
  json doc = square_json("data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAACAPwAAgD8AAAAA", 36);
  // The mesh now sits directly in root node 0, so no transform touches the positions or the
  // computed normal.
  doc["nodes"] = {{{"mesh", 0}}};
  doc["meshes"][0]["primitives"][0] = {{"attributes", {{"POSITION", 0}}}};
  doc["accessors"] = {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}};
  // Three corners of three 4-byte floats make 36 bytes. The view gives no byteOffset, which glTF
  // takes as 0.
  doc["bufferViews"] = {{{"buffer", 0}, {"byteLength", 36}}};
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(engine::load_model_file(write("one.gltf", doc.dump()), mesh, error)) << error;
  ASSERT_EQ(mesh.triangle_count(), 1u);
  for (const auto& v : mesh.vertices) {
    EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);  // (0,0,0) (1,0,0) (1,1,0) wind about +z
    // With neither vertex colours nor a material, each vertex must come out opaque white.
    EXPECT_EQ(v.color, 0xffffffffu);
  }
}

TEST_F(ModelFileTest, BinaryGlbReadsLikeTheText) {
  json doc = square_json("", 204);
  // In a GLB file, a first buffer without a uri stands for the binary chunk that follows the JSON.
  doc["buffers"][0].erase("uri");
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  // GLB chunks are padded to a multiple of four bytes, the JSON with spaces and the binary data
  // with zeros. The square's 204 bytes already fit, so the loop below adds nothing unless the
  // buffer changes.
  std::vector<uint8_t> bin = square_buffer();
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> glb;
  auto u32 = [&](uint32_t v) { put<uint32_t>(glb, {v}); };
  glb.insert(glb.end(), {'g', 'l', 'T', 'F'});
  u32(2);
  // The total length counts everything: the 12-byte file header, an 8-byte header for each of the
  // two chunks, and both padded contents. Padding must therefore be done before this point.
  u32(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  u32(static_cast<uint32_t>(text.size()));
  u32(0x4E4F534Au);  // JSON
  glb.insert(glb.end(), text.begin(), text.end());
  u32(static_cast<uint32_t>(bin.size()));
  u32(0x004E4942u);  // BIN
  glb.insert(glb.end(), bin.begin(), bin.end());
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(engine::load_model_bytes(glb, "square.glb", dir_, mesh, error)) << error;
  EXPECT_EQ(mesh.triangle_count(), 2u);
  expect_bounds(mesh, {10, 0, -2}, {10, 2, 0});
}

TEST_F(ModelFileTest, RefusesBrokenModelsNamingFileAndPart) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* expected;  // part of the message
  };
  // Each edit breaks one thing in an otherwise valid model. For example, 5 positions need 60 bytes
  // where the view has 48, and a view of 40 bytes starting at 192 ends at 232, past the buffer's
  // 204.
  const std::vector<Case> cases = {
      {"missing POSITION", [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
       "mesh 0 primitive 0 has no POSITION"},
      {"lines", [](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }, "points or lines"},
      {"accessor past its view", [](json& d) { d["accessors"][0]["count"] = 5; }, "accessor 0 (POSITION) reaches past"},
      {"view past its buffer", [](json& d) { d["bufferViews"][4]["byteLength"] = 40; }, "reaches past the end of buffer"},
      {"accessor that does not exist", [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 9; },
       "accessor 9 (NORMAL) does not exist"},
      {"normals short of the positions", [](json& d) { d["accessors"][1]["count"] = 3; }, "NORMAL has 3 values for 4"},
      {"wrong element type", [](json& d) { d["accessors"][0]["type"] = "VEC2"; }, "wrong element type"},
      {"node cycle", [](json& d) { d["nodes"][1]["children"] = {0}; }, "node 0 is its own ancestor"},
      {"missing node", [](json& d) { d["scenes"][0]["nodes"] = {7}; }, "node 7 does not exist"},
      {"missing mesh", [](json& d) { d["nodes"][1]["mesh"] = 5; }, "mesh 5 does not exist"},
      {"missing material", [](json& d) { d["meshes"][0]["primitives"][0]["material"] = 3; }, "material 3 does not exist"},
      {"no scene", [](json& d) { d.erase("scenes"); d.erase("scene"); }, "has no scene"},
      {"nothing to draw", [](json& d) { d["nodes"][1].erase("mesh"); }, "has no triangles"},
      {"bad rotation", [](json& d) { d["nodes"][1]["rotation"] = {0, 0, 0, 0}; }, "node 1: rotation"},
  };
  // An index past the last of the four corners: 9 as u16 in the last entry.
  {
    std::vector<uint8_t> bin = square_buffer();
    // The indices start at byte 192 with two bytes each, so entry 5 begins at 192 + 10 = 202.
    // Changing its low byte turns corner 3 into 9.
    bin[202] = 9;
    std::ofstream(dir_ + "/square.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    // Uses write() because write_square() would put the intact buffer back over the damaged one.
    const std::string path = write("square.gltf", square_json("square.bin", 204).dump());
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(engine::load_model_file(path, mesh, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("mesh 0 primitive 0: index 9 (entry 5) is past the last of its 4 vertices"), std::string::npos)
        << error;
    EXPECT_EQ(mesh.triangle_count(), 0u);
  }
  for (const Case& c : cases) {
    json doc = square_json("square.bin", 204);
    c.edit(doc);
    // Also restores the good buffer after the block above, leaving the edited JSON as the only
    // reason to fail.
    const std::string path = write_square(doc);
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(engine::load_model_file(path, mesh, error)) << c.what;
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(mesh.triangle_count(), 0u) << c.what;
  }
  // Not a model at all, and no file.
  MeshData mesh;
  std::string error;
  const std::string garbage = write("garbage.gltf", "this is not a model {{{");
  EXPECT_FALSE(engine::load_model_file(garbage, mesh, error));
  EXPECT_NE(error.find("'" + garbage + "' is not a glTF 2.0 model"), std::string::npos) << error;
  EXPECT_FALSE(engine::load_model_file(dir_ + "/none.gltf", mesh, error));
  EXPECT_NE(error.find("none.gltf' not found"), std::string::npos) << error;
}

TEST_F(ModelFileTest, TruncatedAndCorruptedFilesNeverCrash) {
  // The file with its buffer embedded, cut at every length and with bytes overwritten at random:
  // each read either succeeds with well-formed triangles or fails with a message.
  const std::string good = write_square(square_json("square.bin", 204));
  std::string text;
  {
    std::ifstream in(good, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The folder is passed along so that the relative uri still finds the intact square.bin; only
  // the JSON text is damaged. An ASSERT in here leaves the lambda, not the test.
  auto check = [&](const std::string& bytes) {
    MeshData mesh;
    std::string error;
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (engine::load_model_bytes(data, "fuzz.gltf", dir_, mesh, error)) {
      EXPECT_GT(mesh.triangle_count(), 0u);
      // A NaN or infinity in one coordinate carries through the sum, so a single test covers all
      // three.
      for (const auto& v : mesh.vertices) ASSERT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z));
    } else {
      EXPECT_NE(error.find("model file 'fuzz.gltf'"), std::string::npos) << error;
    }
  };
  // Starts with empty input and grows by three bytes each time.
  for (std::size_t n = 0; n < text.size(); n += 3) check(text.substr(0, n));
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = text;
    const int flips = 1 + static_cast<int>(random() % 4);
    // The literal has 21 characters, and index 21 picks its terminating zero, so zero bytes are
    // tried as well. Most of the others are JSON punctuation and digits, which can leave the text
    // parseable and carry the damage on to the later checks.
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<char>("0123456789-[]{}\",:e \xff"[random() % 22]);
    check(bytes);
  }
  // The binary buffer cut short of what the views say it holds.
  std::vector<uint8_t> bin = square_buffer();
  // At 100 bytes the positions and normals, which end at 96, are still whole, but the texture
  // coordinates are cut after their first 4 bytes.
  bin.resize(100);
  std::ofstream(dir_ + "/square.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  MeshData mesh;
  std::string error;
  EXPECT_FALSE(engine::load_model_file(good, mesh, error));
  EXPECT_NE(error.find(good), std::string::npos) << error;
}

TEST_F(ModelFileTest, CacheReadsOnceAndReportsABadFileOnce) {
  const std::vector<uint8_t> bin = square_buffer();
  // The cache is given dir_ and asked for paths below it, while the uri inside the model is
  // relative to the model's own folder, so square.bin has to go into models too.
  std::filesystem::create_directories(dir_ + "/models");
  std::ofstream(dir_ + "/models/square.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  testing_support::write_file(dir_ + "/models/square.gltf", square_json("square.bin", 204).dump());
  testing_support::write_file(dir_ + "/models/bad.gltf", "{}");
  std::vector<std::string> errors;
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    // Only errors are kept, so messages of other levels cannot change the counts below.
    if (level == engine::log::Level::Error) errors.emplace_back(line);
  });

  engine::ModelCache cache(dir_);
  const MeshData* square = cache.get("models/square.gltf");
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->triangle_count(), 2u);
  // The same pointer means the stored mesh was returned rather than a second copy read.
  EXPECT_EQ(cache.get("models/square.gltf"), square);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cache.get("models/bad.gltf"), nullptr);
    EXPECT_EQ(cache.get("models/missing.gltf"), nullptr);
  }
  // Three rounds over two bad files give two errors, in the order the files were first asked for:
  // failures are remembered just like loaded meshes.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("models/bad.gltf"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("models/missing.gltf' not found"), std::string::npos) << errors[1];
  EXPECT_EQ(cache.get(""), nullptr);
  EXPECT_EQ(errors.size(), 3u);  // a shape naming no file is reported too

  // After clear() a mended file is read again.
  testing_support::write_file(dir_ + "/models/bad.gltf", square_json("square.bin", 204).dump());
  // Without this the remembered failure would be returned again, although the file on disk is now
  // good. `square` is not used after this point, since its mesh belongs to the cache.
  cache.clear();
  EXPECT_NE(cache.get("models/bad.gltf"), nullptr);
  EXPECT_EQ(errors.size(), 3u);
}

}  // namespace

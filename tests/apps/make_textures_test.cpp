// The texture tool: the same files on every run, the committed copies in the
// content folder up to date, and every picture tiling without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as empty, so the test first asserts that the new picture has bytes;
// otherwise two missing files would compare as equal.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool RunTool(const fs::path& dir) {
  const std::string cmd = std::string(VEXO_BINARY_DIR) + "/apps/vexo_make_textures " + dir.string() + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Pixels are stored row by row, four bytes each: in a picture 256 wide, x = 3, y = 2, c = 1 is
  // byte (2 * 256 + 3) * 4 + 1 = 2061.
  int at(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c]; }
  /// Mean difference between column a and column b (rows when `rows`).
  double Step(int a, int b, bool rows) const {
    double sum = 0;
    // A row has w pixels and a column has h. Dividing by three colours times that length gives a
    // mean in levels from 0 to 255; alpha is left out.
    const int n = rows ? w : h;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) sum += std::abs(rows ? at(i, a, c) - at(i, b, c) : at(a, i, c) - at(b, i, c));
    return sum / (3.0 * n);
  }
};

class MakeTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = testing_support::make_temp_dir("textures_a");
    second = testing_support::make_temp_dir("textures_b");
  }
  void TearDown() override {
    fs::remove_all(first);
    fs::remove_all(second);
  }
  fs::path first, second;
};

TEST_F(MakeTexturesTest, WritesTheSameTileablePicturesAsTheCommittedOnes) {
  ASSERT_TRUE(RunTool(first));
  ASSERT_TRUE(RunTool(second));
  const fs::path committed = fs::path(VEXO_SOURCE_CONTENT) / "textures";
  const std::vector<std::string> names = {"asphalt", "grass",  "dirt",    "sand",  "gravel",  "kerb",     "checker", "barrier",
                                          "chevron", "tyres", "crowd", "foliage", "rock", "concrete", "wood"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string file = name + ".png";
    const std::string bytes = Bytes(first / file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, Bytes(second / file)) << "seeded: the same every run";
    EXPECT_EQ(bytes, Bytes(committed / file)) << "content/textures is out of date: run vexo_make_textures on it";

    Picture p;
    int channels = 0;
    // Asking for four channels makes the decoded layout match at(), whatever the file holds;
    // `channels` receives the file's own count.
    unsigned char* data = stbi_load((first / file).string().c_str(), &p.w, &p.h, &channels, 4);
    ASSERT_NE(data, nullptr);
    p.rgba.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is
    // 296.
    EXPECT_EQ(p.w & (p.w - 1), 0) << "power-of-two width " << p.w;
    EXPECT_EQ(p.h & (p.h - 1), 0) << "power-of-two height " << p.h;
    // Across the wrap the picture changes no more than between some neighbours inside it: no seam.
    for (bool rows : {false, true}) {
      const int n = rows ? p.h : p.w;
      double inside = 0;
      for (int i = 1; i < n; ++i) inside = std::max(inside, p.Step(i - 1, i, rows));
      // The last and first lines meet when the picture repeats. Comparing with the largest inner
      // step allows hard edges in the pattern: if that step is 12, the wrap may reach 14. The
      // margin of 2 levels keeps nearly flat pictures from failing over small differences.
      EXPECT_LE(p.Step(n - 1, 0, rows), inside + 2.0) << (rows ? "top and bottom rows" : "left and right columns");
    }
  }
}

}  // namespace

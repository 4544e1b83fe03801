// The content hash that the lobby's handshake compares, on small trees of files.
#include "game/online/content_hash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

// Builds small content folders on disk and compares their hashes: equal folders and cosmetic
// changes must give the same value, while a change to race data or to a file's name must give
// another. The fixture gives each of its tests a temporary root, removed afterwards, and its tree
// helper fills folders below that root with identical files. The last two tests do without the
// fixture and check the real project's version and content.
class ContentHashTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testing_support::make_temp_dir("content_hash"); }
  void TearDown() override { fs::remove_all(root_); }

  /// A small content folder named `name`: one file of each kind that counts and of each that does not.
  std::string tree(const std::string& name) {
    const std::string d = root_ + "/" + name;
    write_file(d + "/project.json", R"({"scenes":[{"name":"Track_01","file":"scenes/track_01.json"}]})");
    write_file(d + "/scenes/track_01.json", R"({"objects":[{"name":"Start","position":[0,0,0]}]})");
    write_file(d + "/templates/cars/car_1.json", R"({"mass":1200})");
    write_file(d + "/assets/surfaces.json", R"({"grass":0.6})");
    write_file(d + "/models/car_1.gltf", "model bytes");
    write_file(d + "/pictures/menu.png", "picture bytes");
    write_file(d + "/sounds/engine.wav", "sound bytes");
    write_file(d + "/textures/asphalt.png", "texture bytes");
    // JSON like the scene files, yet the cosmetic cases below expect a change here to leave the
    // hash alone, so the extension can't be what decides.
    write_file(d + "/scripts/menu_keyboard.json", "[]");
    return d;
  }

  std::string root_;
};

// 0 is the failure value, so a real hash must be nonzero and leave the error empty. The checks are
// EXPECT because a failed ASSERT returns without a value and so works only in void functions.
uint64_t hash_of(const std::string& dir) {
  std::string error;
  const uint64_t h = online::ContentHash(dir, &error);
  EXPECT_NE(h, 0u) << error;
  EXPECT_TRUE(error.empty()) << error;
  return h;
}

TEST_F(ContentHashTest, SameFilesSameHashAndEveryRaceFileCounts) {
  const uint64_t base = hash_of(tree("base"));
  EXPECT_EQ(hash_of(tree("same")), base);  // another folder, same files
  EXPECT_EQ(hash_of(root_ + "/base/"), base);  // the cached value, whatever the spelling

  struct Change {
    const char* file;
    const char* text;
  };
  const Change race_changes[] = {
      {"scenes/track_01.json", R"({"objects":[{"name":"Start","position":[0,0,1]}]})"},  // one byte
      {"templates/cars/car_1.json", R"({"mass":1201})"},
      {"assets/surfaces.json", R"({"grass":0.7})"},
      {"models/car_1.gltf", "model bytez"},
      {"project.json", "{}"},
      {"scenes/extra.json", "{}"},  // a new file
  };
  int n = 0;
  for (const Change& c : race_changes) {
    // A fresh folder per change, because one already hashed may answer from the cache. The counter
    // runs on into the cosmetic loop: race_0 to race_5, then look_6 to look_10.
    const std::string d = tree("race_" + std::to_string(n++));
    write_file(d + "/" + c.file, c.text);
    EXPECT_NE(hash_of(d), base) << c.file;
  }
  const Change cosmetic[] = {
      {"pictures/menu.png", "another picture"},
      {"sounds/engine.wav", "another sound"},
      {"textures/asphalt.png", "another texture"},
      {"scripts/menu_keyboard.json", "[1]"},
      {"pictures/new.png", "new"},
  };
  for (const Change& c : cosmetic) {
    const std::string d = tree("look_" + std::to_string(n++));
    write_file(d + "/" + c.file, c.text);
    EXPECT_EQ(hash_of(d), base) << c.file;
  }
}

TEST_F(ContentHashTest, AFileMovedToAnotherNameChangesTheHash) {
  // Same bytes overall; only where a file boundary lies differs.
  const std::string a = tree("a"), b = tree("b");
  // Name and text run together read x.jsonab in both folders, so a hash that did not mark where
  // the name ends would see no difference.
  write_file(a + "/scenes/x.json", "ab");
  write_file(b + "/scenes/x.jsona", "b");
  EXPECT_NE(hash_of(a), hash_of(b));
  const std::string c = tree("c");
  fs::rename(c + "/scenes/track_01.json", c + "/scenes/track_02.json");
  EXPECT_NE(hash_of(c), hash_of(a));
}

TEST_F(ContentHashTest, AMissingFolderIsOneLineNamingIt) {
  std::string error;
  EXPECT_EQ(online::ContentHash(root_ + "/nowhere", &error), 0u);
  EXPECT_NE(error.find(root_ + "/nowhere"), std::string::npos) << error;
  EXPECT_EQ(online::ContentHash(root_ + "/nowhere", nullptr), 0u);  // the error is optional
}

TEST(GameVersion, IsTheProjectVersion) {
  std::ifstream in(std::string(VEXO_SOURCE_CONTENT) + "/../CMakeLists.txt");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The match keeps iterators into the searched string, so the string needs a name and must
  // outlive m.
  const std::string s = text.str();
  ASSERT_TRUE(std::regex_search(s, m, std::regex(R"(project\(\s*VexoRacer\s+VERSION\s+([0-9.]+))")));
  EXPECT_EQ(online::GameVersion(), m[1].str());
}

TEST(ContentHashGame, TheGamesContentHashes) {
  std::string error;
  EXPECT_NE(online::ContentHash(VEXO_SOURCE_CONTENT, &error), 0u) << error;
}

}  // namespace

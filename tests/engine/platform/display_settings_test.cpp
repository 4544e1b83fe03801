// The display settings file: written and read back, missing, damaged as a
// whole and field by field (one warning naming the file and the field, that
// field's default).
#include "engine/platform/display_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/test_world.h"

namespace {

using engine::DisplaySettings;

class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Errors are collected along with warnings, so a test that expects one entry also fails when
    // an extra error is logged.
    engine::log::set_sink([this](engine::log::Level l, std::string_view m) {
      if (l >= engine::log::Level::Warning) warnings_.emplace_back(m);
    });
  }
  // The sink holds a pointer to this fixture and must be gone before the fixture is destroyed.
  void TearDown() override { engine::log::set_sink({}); }

  std::string dir_ = testing_support::make_temp_dir("display_settings");
  // Built from dir_, so it has to be declared after it.
  std::string path_ = engine::display_settings_path(dir_);
  std::vector<std::string> warnings_;
};

TEST_F(DisplaySettingsTest, WrittenSettingsReadBack) {
  EXPECT_EQ(std::filesystem::path(path_).filename(), "display.json");
  const DisplaySettings s{3, 1920, 1080, true};
  ASSERT_TRUE(engine::save_display_settings(path_, s));
  EXPECT_EQ(engine::load_display_settings(path_), s);
  // Nothing chosen yet: written and read back as nothing chosen.
  ASSERT_TRUE(engine::save_display_settings(path_, DisplaySettings{}));
  // The defaults are quality -1, width and height 0 and no fullscreen; the -1 has to survive the
  // trip through the file.
  EXPECT_EQ(engine::load_display_settings(path_), DisplaySettings{});
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(DisplaySettingsTest, MissingFileGivesTheDefaultsQuietly) {
  EXPECT_EQ(engine::load_display_settings(path_), DisplaySettings{});
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(DisplaySettingsTest, DamagedFileWarnsOnceNamingFileAndField) {
  struct Case {
    const char* text;
    DisplaySettings want;
    const char* named;  // in the warning besides the file; empty: the file only
  };
  // A file that cannot be read as a whole gives all defaults, even for values before the cut.
  // Otherwise only the bad field falls back, except that the size counts as a pair: width -5 also
  // drops the valid height 720.
  const std::vector<Case> cases = {
      {"{\"quality\": 2, \"width\": 1280", {}, ""},  // cut short
      {"[1, 2]", {}, ""},
      {"{\"quality\": 9, \"width\": 1280, \"height\": 720}", {-1, 1280, 720, false}, "'quality'"},
      {"{\"quality\": \"High\"}", {}, "'quality'"},
      {"{\"quality\": 1, \"width\": -5, \"height\": 720}", {1, 0, 0, false}, "'width'"},
      {"{\"quality\": 0, \"fullscreen\": \"yes\"}", {0, 0, 0, false}, "'fullscreen'"},
  };
  for (const Case& c : cases) {
    testing_support::write_file(path_, c.text);
    // The list is shared by all cases, so it is emptied to count one load at a time.
    warnings_.clear();
    EXPECT_EQ(engine::load_display_settings(path_), c.want) << c.text;
    ASSERT_EQ(warnings_.size(), 1u) << c.text;
    EXPECT_NE(warnings_[0].find(path_), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find(c.named), std::string::npos) << warnings_[0];
  }
}

TEST_F(DisplaySettingsTest, UnwritableFolderIsReported) {
  // A plain file stands where the path needs a folder, so the save fails whatever rights the user
  // has.
  testing_support::write_file(dir_ + "/file", "x");
  EXPECT_FALSE(engine::save_display_settings(dir_ + "/file/display.json", DisplaySettings{1, 0, 0, false}));
  EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace

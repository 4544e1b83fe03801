// The windowed display platform: the quality level chosen through
// engine::Quality reaches the renderer at once, is written to display.json and
// is the level of the next start; a damaged file starts at the default level;
// the display's resolution list comes from SDL.
#include "engine/platform/window_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/display_platform.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/quality.h"
#include "support/test_world.h"

namespace {

class WindowDisplayTest : public render_test::GlTest {
 protected:
  void TearDown() override {
    engine::log::set_sink({});
    GlTest::TearDown();
  }
  std::string dir_ = testing_support::make_temp_dir("window_display");
  std::string path_ = engine::display_settings_path(dir_);
};

TEST_F(WindowDisplayTest, ChosenLevelIsAppliedStoredAndRestored) {
  {
    engine::WindowDisplay display(*window, *renderer, path_);
    EXPECT_EQ(engine::Quality::level(), engine::kDefaultQualityLevel);
    EXPECT_TRUE(engine::Quality::set_level(3));
    EXPECT_EQ(renderer->quality_level(), 3);
    EXPECT_FALSE(engine::Quality::set_level(4));  // out of range: nothing changes, nothing written
    EXPECT_EQ(renderer->quality_level(), 3);
  }
  EXPECT_EQ(engine::load_display_settings(path_).quality, 3);
  EXPECT_EQ(engine::Quality::level(), engine::kDefaultQualityLevel);

  // The next start: a new renderer, the stored level.
  renderer = std::make_unique<engine::Renderer>();
  engine::WindowDisplay restarted(*window, *renderer, path_);
  EXPECT_EQ(renderer->quality_level(), 3);
  EXPECT_EQ(engine::Quality::level(), 3);
}

TEST_F(WindowDisplayTest, DamagedFileStartsAtTheDefaultLevelWithOneWarning) {
  testing_support::write_file(path_, "{\"quality\": 12}");
  std::vector<std::string> warnings;
  engine::log::set_sink([&](engine::log::Level l, std::string_view m) {
    if (l >= engine::log::Level::Warning) warnings.emplace_back(m);
  });
  engine::WindowDisplay display(*window, *renderer, path_);
  EXPECT_EQ(renderer->quality_level(), engine::kDefaultQualityLevel);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("display.json"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("'quality'"), std::string::npos) << warnings[0];
}

TEST_F(WindowDisplayTest, ResolutionsComeFromTheDisplayAndAWindowSizeIsStored) {
  engine::WindowDisplay display(*window, *renderer, path_);
  for (const engine::DisplayMode& m : display.resolutions()) {
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 0);
  }
  const engine::DisplayMode now = display.current_resolution();
  EXPECT_EQ(now.width, kWidth);
  EXPECT_EQ(now.height, kHeight);
  display.set_resolution(200, 150, false);
  EXPECT_EQ(display.current_resolution().width, 200);
  const engine::DisplaySettings stored = engine::load_display_settings(path_);
  EXPECT_EQ(stored.width, 200);
  EXPECT_EQ(stored.height, 150);
  EXPECT_FALSE(stored.fullscreen);
}

}  // namespace

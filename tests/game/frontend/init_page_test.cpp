// The start page: the optional save reset, the wait, "WeAreOnTrack" = 0 and
// the menu scene loading in the background with its progress shown.
#include "game/frontend/init_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "support/test_world.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::LogCapture;

// In tenths of a second, a WaitDuration of 0.5 ends on the fifth frame.
constexpr double kFrame = 0.1;

class InitPageTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("init-page"); }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  /// A start scene whose InitPage has `fields`; the project lists the menu unless told not to.
  void Open(const std::string& fields, bool withMenu = true) {
    write("project.json", withMenu ? R"({ "scenes": [
      { "name": "Start", "file": "scenes/start.json" },
      { "name": "Menu", "file": "scenes/menu.json" } ] })"
                                   : R"({ "scenes": [ { "name": "Start", "file": "scenes/start.json" } ] })");
    // The id 1 on the text object is what "loadingText": 1 in a test's fields refers to.
    write("scenes/start.json", R"({ "scene": "Start", "objects": [
      { "id": 1, "name": "txt_Loading", "components": [ { "type": "Text" } ] },
      { "name": "InitPage", "components": [ { "type": "InitPage", "fields": )" + fields + R"( } ] } ] })");
    write("scenes/menu.json", R"({ "scene": "Menu", "objects": [ { "name": "Page_Hub" } ] })");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    // Seeded before the scene is loaded: WeAreOnTrack starts at 1 so that the page's change to 0
    // can be seen, and the coins show whether a reset took place.
    store().set_int(PrefKeys::WeAreOnTrack, 1);
    store().set_int(PrefKeys::TotalCoins, 250);
  }
  // Kept apart from Open so that a test can store more keys before the page is created.
  void Load() { world_->scenes().load_scene("Start"); }
  engine::Store& store() { return world_->store(); }
  std::string Scene() const { return world_->scenes().active_scene_name(); }
  std::string Loading() const {
    // The label goes away with the start scene, so a missing object gives a marker text instead of
    // a null access.
    engine::GameObject* o = world_->find("txt_Loading");
    return o ? o->get_component<engine::Text>()->text : "(gone)";
  }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(InitPageTest, WaitsThenLoadsTheMenuShowingProgress) {
  Open(R"({ "WaitDuration": 0.5, "loadingText": 1 })");
  Load();
  EXPECT_EQ(Loading(), "Loading…");
  world_->run_frames(4, kFrame);  // 0.4 s
  EXPECT_EQ(Scene(), "Start");
  EXPECT_EQ(store().get_int(PrefKeys::WeAreOnTrack), 1);

  world_->step_frame(kFrame);  // 0.5 s: the wait ends, the load starts
  EXPECT_EQ(store().get_int(PrefKeys::WeAreOnTrack), 0);
  std::vector<std::string> shown{Loading()};
  // The limit of ten frames ends the loop if the menu never arrives, and the scene check after it
  // then fails.
  for (int i = 0; i < 10 && Scene() == "Start"; ++i) {
    world_->step_frame(kFrame);
    // The scene is checked again because the step may just have switched to the menu, and "(gone)"
    // would break the format check on the collected texts.
    if (Scene() == "Start") shown.push_back(Loading());
  }
  EXPECT_EQ(Scene(), "Menu");
  EXPECT_NE(world_->find("Page_Hub"), nullptr);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front(), "Loading 0%");
  EXPECT_NE(shown.back(), shown.front()) << "the progress moves on while the menu is prepared";
  for (const std::string& s : shown) EXPECT_TRUE(s.starts_with("Loading ") && s.ends_with("%")) << s;
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 250) << "no reset asked for";
}

TEST_F(InitPageTest, TheDefaultWaitIsTwoSeconds) {
  Open("{}");
  Load();
  // 19 frames are 1.9 s, so the flag must still be untouched; the twentieth completes the 2 s.
  world_->run_frames(19, kFrame);
  EXPECT_EQ(store().get_int(PrefKeys::WeAreOnTrack), 1);
  world_->run_frames(1, kFrame);
  EXPECT_EQ(store().get_int(PrefKeys::WeAreOnTrack), 0);
  world_->run_frames(5, kFrame);
  EXPECT_EQ(Scene(), "Menu");
}

TEST_F(InitPageTest, TheResetFlagDeletesEveryKeyOnCreation) {
  Open(R"({ "b_DeleteAllPrefs": true, "WaitDuration": 0.0 })");
  store().set_string("Track_01_Lead", "AB,1000,,1000,");
  Load();
  // No frame has run yet, so the keys must be deleted while the scene loads.
  EXPECT_FALSE(store().has_key(PrefKeys::TotalCoins));
  EXPECT_FALSE(store().has_key("Track_01_Lead"));
  EXPECT_FALSE(store().has_key(PrefKeys::WeAreOnTrack));
  world_->run_frames(5, kFrame);
  EXPECT_EQ(Scene(), "Menu");
  // The flag is written again when the wait ends, after the reset, so this key alone is expected
  // back.
  EXPECT_TRUE(store().has_key(PrefKeys::WeAreOnTrack));
}

TEST_F(InitPageTest, ASceneListWithoutTheMenuIsReportedAndTheStartPageStays) {
  Open(R"({ "WaitDuration": 0.0 })", false);
  Load();
  // Capturing begins after the load, so just the lines logged during the five frames count.
  // Exactly one is expected, which means the failed load is reported once and not tried again each
  // frame.
  LogCapture log;
  world_->run_frames(5, kFrame);
  EXPECT_EQ(Scene(), "Start");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no build index 1"), std::string::npos) << log.lines[0];
}

}  // namespace

// InitializeAds: the first advertising object of the run is the one that
// stays; a copy in a scene opened later removes itself.
#include "game/race/initialize_ads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

using VexoCreator::InitializeAds;

// Both scenes hold an "Ads" object, but with opposite field values, so a look at gameId,
// b_EnableAds and testMode tells which scene's component survived.
class InitializeAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("initialize-ads");
    write("project.json", R"({ "scenes": [
      { "name": "Start", "file": "scenes/start.json" },
      { "name": "Menu", "file": "scenes/menu.json" } ] })");
    write("scenes/start.json", R"({ "scene": "Start", "objects": [
      { "name": "Ads", "components": [ { "type": "InitializeAds",
        "fields": { "gameId": "1234567", "b_EnableAds": true, "testMode": false } } ] },
      { "name": "Title" } ] })");
    write("scenes/menu.json", R"({ "scene": "Menu", "objects": [
      { "name": "Ads", "components": [ { "type": "InitializeAds",
        "fields": { "gameId": "7654321", "b_EnableAds": false, "testMode": true } } ] },
      { "name": "Buttons" } ] })");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
  }
  void TearDown() override {
    // The world is destroyed before the directory it was configured with is deleted.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  // Objects already flagged as destroyed are skipped, so a copy that has removed itself does not
  // count even if the world still lists it.
  int live_ads() const {
    int n = 0;
    for (auto& o : world_->objects())
      if (!o->is_destroyed() && o->get_component<InitializeAds>()) ++n;
    return n;
  }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(InitializeAdsTest, TheFirstObjectSurvivesAndLaterCopiesRemoveThemselves) {
  world_->scenes().load_scene("Start");
  world_->step_frame(1.0 / 60.0);
  InitializeAds* first = InitializeAds::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameId, "1234567");

  // "Menu" brings a copy with other values. "Start" brings one with the same values as the
  // survivor, so there only the pointer comparison can tell the two apart.
  for (const char* next : {"Menu", "Start", "Menu"}) {
    world_->scenes().load_scene(next);
    world_->step_frame(1.0 / 60.0);
    EXPECT_EQ(world_->scenes().active_scene_name(), next);
    // A count of 0 would mean the survivor was lost with its scene, 2 that the new copy stayed.
    EXPECT_EQ(live_ads(), 1) << next;
    // This has to be an ASSERT: the lines below dereference first, which is known to be alive only
    // while instance still points to it.
    ASSERT_EQ(InitializeAds::instance.get(), first) << next;
    EXPECT_EQ(first->gameId, "1234567");
    EXPECT_TRUE(first->b_EnableAds);
    EXPECT_FALSE(first->testMode);
    EXPECT_TRUE(first->game_object().keeps_across_scenes());
  }
  EXPECT_NE(world_->find("Buttons"), nullptr) << "the rest of the menu scene loads as usual";
}

}  // namespace

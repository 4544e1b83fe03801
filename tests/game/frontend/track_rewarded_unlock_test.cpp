// The track page with advertising enabled: play on a locked track offers a
// rewarded advert; the track opens only when the advert ran to its end, and
// the next play loads it. No advert ready: the name text says so and one is
// requested.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/frontend/house_ad_page.h"
#include "game/frontend/house_ads.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/track_selection.h"
#include "game/frontend/ui_buttons.h"
#include "game/race/initialize_ads.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

constexpr double kDt = 0.25;
constexpr int kShown = 3;  // Track_3, locked

/// A menu of four tracks (0 and 1 open) showing Track_3, advertising enabled, the house
/// service started; the event system's selection is on "btn_Play".
class TrackRewardedUnlock : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("track_reward");
    std::string list = R"({ "name": "Menu", "file": "scenes/menu.json" })";
    Scene("Menu", "menu");
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      list += R"(, { "name": "Track_)" + n + R"(", "file": "scenes/track_)" + n + R"(.json" })";
      Scene("Track_" + n, "track_" + n);
    }
    testing_support::write_file(dir_ + "/project.json", "{ \"scenes\": [" + list + "] }");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Menu");
    world_->store().set_int(PrefKeys::LastTableLoaded, kShown);

    house_ = std::make_unique<HouseAds>(*world_);
    engine::Ads::install(house_.get());
    house_->init("00000000");

    auto ads = std::make_unique<VexoCreator::InitializeAds>();
    ads->b_EnableAds = true;
    world_->create_object("InitializeAds").add_component_ptr(std::move(ads));

    menu_ = &world_->create_object(std::string(MainMenu::kObjectName)).add_component<MainMenu>();
    for (int i = 0; i < 4; ++i) {
      menu_->SceneName.push_back("Track_" + std::to_string(i));
      menu_->TableName.push_back("Name " + std::to_string(i));
      menu_->TableSpriteList.push_back("p");
      menu_->TableBackgroundSpriteList.push_back("b");
      menu_->UnlockOrLock.push_back(i < 2);
    }
    menu_->ButtonLock = &world_->create_object("img_Lock");
    for (auto* image : {&menu_->S_LastScene, &menu_->S_CurrentScene, &menu_->S_NextScene, &menu_->S_CurrentBackground}) {
      GameObject& o = world_->create_object("img");
      o.add_component<engine::Image>();
      *image = &o;
    }
    name_ = &world_->create_object("txt_TrackName").add_component<engine::Text>();
    menu_->TextTableName = name_;

    events_ = &world_->create_object("EventSystem").add_component<engine::EventSystem>();
    play_ = &world_->create_object("btn_Play");
    play_->add_component<engine::Button>();

    auto ui = std::make_unique<UIButtons>();
    ui->TextTableName = name_;
    ui_ = static_cast<UIButtons*>(&world_->create_object(std::string(TrackSelection::kObjectName)).add_component_ptr(std::move(ui)));
    world_->step_frame(kDt);  // start calls; the page asks for a rewarded advert at the frame's end
    events_->SetSelectedGameObject(play_.get());
  }
  void TearDown() override {
    house_.reset();
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Scene(const std::string& name, const std::string& file) {
    testing_support::write_file(dir_ + "/scenes/" + file + ".json",
                                R"({ "scene": ")" + name + R"(", "objects": [ { "name": "Road_)" + name + R"(" } ] })");
  }
  void Frames(int n) { world_->run_frames(n, kDt); }
  bool StoredOpen() const { return world_->store().get_string(PrefKeys::SceneLock("Track_3")) == PrefKeys::Unlocked; }
  /// Presses play, shows the advert for `seconds` and closes it.
  void WatchAndClose(float seconds) {
    ui_->LoadASceneWhenPlayIsPressed_MainMenu();
    ASSERT_NE(house_->page(), nullptr);
    EXPECT_EQ(house_->page()->Headline()->text, "Watch to the end to unlock Track_3");
    Frames(static_cast<int>(seconds / kDt));
    EXPECT_FALSE(StoredOpen()) << "nothing before the advert is closed";
    house_->page()->CloseButton()->press();
    EXPECT_EQ(house_->page(), nullptr);
    EXPECT_EQ(events_->currentSelectedGameObject(), play_.get());
  }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<HouseAds> house_;
  engine::Ref<MainMenu> menu_;
  engine::Ref<engine::Text> name_;
  engine::Ref<engine::EventSystem> events_;
  engine::Ref<GameObject> play_;
  engine::Ref<UIButtons> ui_;
};

TEST_F(TrackRewardedUnlock, AdvertClosedEarlyGivesNothingWatchedToTheEndOpensTheTrackForTheNextPlay) {
  world_->step_frame(kDt);  // the requested advert is ready
  ASSERT_TRUE(ui_->b_lock);

  WatchAndClose(3.0f);  // closable, but the advert had not run to its end
  EXPECT_FALSE(StoredOpen());
  EXPECT_TRUE(ui_->b_lock);
  EXPECT_TRUE(menu_->ButtonLock->active_self());
  EXPECT_FALSE(menu_->UnlockOrLock[kShown]);
  EXPECT_EQ(world_->scenes().active_scene_name(), "Menu");

  world_->step_frame(kDt);  // the page asked for the next advert when this one closed
  WatchAndClose(5.0f);
  EXPECT_TRUE(StoredOpen());
  EXPECT_FALSE(ui_->b_lock);
  EXPECT_FALSE(menu_->ButtonLock->active_self());
  EXPECT_TRUE(menu_->UnlockOrLock[kShown]);
  EXPECT_EQ(name_->text, "Name 3");

  ui_->LoadASceneWhenPlayIsPressed_MainMenu();  // now play loads the track
  EXPECT_EQ(house_->page(), nullptr);
  Frames(10);
  EXPECT_EQ(world_->scenes().active_scene_name(), "Track_3");
}

TEST_F(TrackRewardedUnlock, NoAdvertReadySaysSoAndRequestsOne) {
  // Right after the page's request the advert is still loading.
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_EQ(house_->page(), nullptr);
  EXPECT_EQ(name_->text, std::string(UIButtons::kNoAdvertReady));
  EXPECT_FALSE(StoredOpen());
  world_->step_frame(kDt);
  EXPECT_TRUE(house_->is_rewarded_ready());
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_NE(house_->page(), nullptr);
}

TEST_F(TrackRewardedUnlock, AnotherPagesRewardOrAStaleOneUnlocksNothing) {
  world_->step_frame(kDt);
  // A reward this page did not ask for (another page's advert) opens nothing.
  engine::AdEvents::fire(house_->events().rewarded_reward, "Track_3");
  EXPECT_FALSE(StoredOpen());
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  ASSERT_NE(house_->page(), nullptr);
  engine::AdEvents::fire(house_->events().rewarded_reward, "Track_2");  // not the advert's track
  EXPECT_FALSE(StoredOpen());
  EXPECT_NE(world_->store().get_string(PrefKeys::SceneLock("Track_2")), PrefKeys::Unlocked);
}

}  // namespace

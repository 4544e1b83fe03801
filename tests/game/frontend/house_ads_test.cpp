// HouseAds: the game's own advertising service. Adverts load one frame after
// the request, show as a full-screen page over everything, can only be closed
// after the countdown, fire the service's events in a real service's order,
// and pay a rewarded advert out only when it ran to its end.
#include "game/frontend/house_ads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/frontend/house_ad_page.h"
#include "game/frontend/menu_back.h"
#include "support/test_world.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace {

using engine::GameObject;

constexpr double kDt = 0.25;  // exact in binary: the countdown lands on whole seconds

/// A menu scene with an event system whose selection is on "btn_Play", a page whose cancel
/// input would hide "Panel" (MenuBack), and the house service started and installed.
class HouseAdsTest : public ::testing::Test {
 protected:
  // The project folder, the world with its scene, the menu objects and then the service are set up
  // in this order because each needs the one before it. The service is installed but not started,
  // so a test that wants adverts has to call init first.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("house_ads");
    // The order of this list matters: the promotion tests expect tracks to be taken from it top
    // down, Track_01 first.
    testing_support::write_file(dir_ + "/project.json", R"({ "scenes": [
      { "name": "Menu", "file": "scenes/menu.json" },
      { "name": "Track_01", "file": "scenes/track_01.json" },
      { "name": "Track_02", "file": "scenes/track_02.json" },
      { "name": "Track_03", "file": "scenes/track_03.json" } ] })");
    // Scene files are named in lower case to match the list above, so "Track_01" is written to
    // scenes/track_01.json. The cast to unsigned char keeps std::tolower defined for a negative
    // char.
    for (const char* s : {"Menu", "Track_01", "Track_02", "Track_03"}) {
      std::string file = s;
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      testing_support::write_file(dir_ + "/scenes/" + file + ".json",
                                  std::string(R"({ "scene": ")") + s + R"(", "objects": [] })");
    }
    // Track_02 has no picture: it is never promoted.
    for (const char* t : {"Track_01", "Track_03"}) testing_support::write_file(dir_ + "/pictures/tracks/" + t + ".png", "");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Menu");

    events_ = &world_->create_object("EventSystem").add_component<engine::EventSystem>();
    play_ = &world_->create_object("btn_Play");
    play_->add_component<engine::Image>();
    play_->add_component<engine::Button>();
    panel_ = &world_->create_object("Panel");
    panel_->add_component<engine::ActiveSwitch>();
    // This chain is a tripwire. If the cancel input reached MenuBack while an advert is up,
    // btn_Back's onClick would run and hide Panel, so the tests check that panel_ is still active.
    GameObject& back = world_->create_object("btn_Back");
    auto& b = back.add_component<engine::Button>();
    engine::UiAction hide;
    hide.target = panel_;
    hide.component = "ActiveSwitch";
    hide.operation = "Hide";
    b.onClick.push_back(hide);
    world_->create_object("Page_Tracks").add_component<MenuBack>().backButton = &b;

    feed_ = std::make_unique<ui_test::InputFeeder>(*world_);
    house_ = std::make_unique<HouseAds>(*world_);
    engine::Ads::install(house_.get());
    // Listeners go in before any request is made, so heard_ holds a test's events from the first
    // one on.
    Record();
    world_->step_frame(kDt);
    // btn_Play is the selection an advert has to hand back when it closes.
    events_->SetSelectedGameObject(play_.get());
  }
  void TearDown() override {
    house_.reset();  // gives the process back the logging service
    // The feeder and the service were both built on *world_, so they go before it. The folder is
    // removed last, when the world made from it is gone.
    feed_.reset();
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  /// Every event of the service, in order, into heard_.
  void Record() {
    engine::AdEvents& e = house_->events();
    // Both helpers return a closure that owns its copy of the event name. Events with text are
    // stored as name, colon, text, for example "rewarded_reward:Track_03", so one string
    // comparison checks both.
    auto note = [this](std::string what) { return [this, what] { heard_.push_back(what); }; };
    auto note_text = [this](std::string what) {
      return [this, what](const std::string& t) { heard_.push_back(what + ":" + t); };
    };
    e.banner_loaded.push_back(note("banner_loaded"));
    e.banner_load_failed.push_back(note_text("banner_load_failed"));
    e.interstitial_ready.push_back(note("interstitial_ready"));
    e.interstitial_load_failed.push_back(note_text("interstitial_load_failed"));
    e.interstitial_opened.push_back(note("interstitial_opened"));
    e.interstitial_show_succeeded.push_back(note("interstitial_show_succeeded"));
    e.interstitial_show_failed.push_back(note_text("interstitial_show_failed"));
    e.interstitial_closed.push_back(note("interstitial_closed"));
    e.rewarded_ready.push_back(note("rewarded_ready"));
    e.rewarded_load_failed.push_back(note_text("rewarded_load_failed"));
    e.rewarded_opened.push_back(note("rewarded_opened"));
    e.rewarded_show_failed.push_back(note_text("rewarded_show_failed"));
    e.rewarded_reward.push_back(note_text("rewarded_reward"));
    e.rewarded_closed.push_back(note("rewarded_closed"));
  }
  void Frames(int n) { world_->run_frames(n, kDt); }
  /// One frame with `key` going down in it.
  void Press(engine::KeyCode key) {
    // The feeder is given one input change per frame. The press is used up by the step below,
    // while the release waits for the next frame a test steps. A second Press of the same key
    // therefore needs a frame in between.
    feed_->next_frame([key](engine::Input& in) { in.set_key(key, true); });
    world_->step_frame(kDt);
    feed_->next_frame([key](engine::Input& in) { in.set_key(key, false); });
  }
  // Null when no advert is showing, which is how the tests tell that a page has closed.
  HouseAdPage* Page() const { return house_->page(); }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<ui_test::InputFeeder> feed_;
  std::unique_ptr<HouseAds> house_;
  engine::Ref<engine::EventSystem> events_;
  engine::Ref<GameObject> play_;
  engine::Ref<GameObject> panel_;
  std::vector<std::string> heard_;
};

// Each of the three loads must fail at once with its own event. The refused show adds the fourth,
// so it sits at index 3. The rfind calls at position 0 are prefix checks that leave the failure
// text open.
TEST_F(HouseAdsTest, NothingLoadsBeforeTheServiceIsStarted) {
  house_->load_interstitial();
  house_->load_rewarded();
  house_->load_banner(engine::BannerSize::Standard, engine::BannerPosition::Bottom);
  Frames(3);
  EXPECT_FALSE(house_->is_interstitial_ready());
  EXPECT_FALSE(house_->is_rewarded_ready());
  house_->show_interstitial();
  EXPECT_EQ(Page(), nullptr);
  ASSERT_EQ(heard_.size(), 4u);
  EXPECT_EQ(heard_[0].rfind("interstitial_load_failed:", 0), 0u);
  EXPECT_EQ(heard_[3], "interstitial_show_failed:no interstitial ready");
}

TEST_F(HouseAdsTest, InterstitialIsReadyNextFrameShowsOverEverythingAndClosesAfterTheCountdown) {
  house_->init("00000000");
  house_->load_interstitial();
  EXPECT_FALSE(house_->is_interstitial_ready());
  world_->step_frame(kDt);
  ASSERT_TRUE(house_->is_interstitial_ready());
  // The exact event list checked below holds a single "interstitial_ready", so a second load that
  // fired again would fail there.
  house_->load_interstitial();  // already ready: no second load
  world_->step_frame(kDt);

  house_->show_interstitial();
  ASSERT_NE(Page(), nullptr);
  // Showing uses up the loaded advert, so ready drops as soon as the page opens.
  EXPECT_FALSE(house_->is_interstitial_ready());
  EXPECT_EQ(heard_, (std::vector<std::string>{"interstitial_ready", "interstitial_opened", "interstitial_show_succeeded"}));
  GameObject* root = world_->find(HouseAdPage::kObjectName);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_component<engine::Canvas>()->sortOrder, HouseAdPage::kSortOrder);
  // The first track with a picture that is not the scene being played, with its picture.
  EXPECT_EQ(Page()->Headline()->text, "New: Track_01 \u2014 race it now");
  EXPECT_EQ(root->find_child("img_Frame/img_Track")->get_component<engine::Image>()->sprite,
            "pictures/tracks/Track_01.png");
  // The selection moves from btn_Play to the close button, so that submit input goes to the advert
  // and not to the menu below.
  EXPECT_EQ(events_->currentSelectedGameObject(), &Page()->CloseButton()->game_object());
  EXPECT_EQ(Page()->CloseLabel()->text, "Close in 3");

  // Before the countdown ends neither a key nor the button closes it, and the page below
  // does not take the cancel input.
  Frames(4);
  // Four frames are 1 s, which leaves 2 s of the three.
  EXPECT_EQ(Page()->CloseLabel()->text, "Close in 2");
  Press(engine::KeyCode::Escape);
  // Pressing the button directly bypasses the input system, so this covers the button's own lock
  // during the countdown as well as the key's.
  Page()->CloseButton()->press();
  // Four frames, one in Press and these six make 11 frames, or 2.75 s. The 0.25 s left is rounded
  // up, so the label still reads 1.
  Frames(6);  // 2.75 s shown
  ASSERT_NE(Page(), nullptr);
  EXPECT_TRUE(panel_->active_self());
  EXPECT_EQ(Page()->CloseLabel()->text, "Close in 1");

  world_->step_frame(kDt);  // 3 s
  EXPECT_EQ(Page()->CloseLabel()->text, "Close");
  EXPECT_TRUE(Page()->CloseButton()->is_interactable());
  Press(engine::KeyCode::Escape);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(heard_.back(), "interstitial_closed");
  // The Escape that closed the advert must not also count as cancel for the menu in the same
  // frame, or Panel would be hidden here.
  EXPECT_TRUE(panel_->active_self());
  EXPECT_EQ(events_->currentSelectedGameObject(), play_.get());
  // The event system must be left with its usual cancel input, otherwise the menu could not be
  // backed out of after an advert.
  EXPECT_EQ(events_->cancelButton, "Cancel");
  // Page() is null as soon as the advert closes, but its object is looked for after one more
  // frame, when it must be gone from the world.
  world_->step_frame(kDt);
  EXPECT_EQ(world_->find(HouseAdPage::kObjectName), nullptr);
  EXPECT_FALSE(house_->is_interstitial_ready());  // the next one must be requested

  // The next advert promotes the next track with a picture.
  house_->load_interstitial();
  world_->step_frame(kDt);
  house_->show_interstitial();
  ASSERT_NE(Page(), nullptr);
  // Track_02 is passed over because it has no picture, so Track_03 follows Track_01.
  EXPECT_EQ(Page()->Headline()->text, "New: Track_03 \u2014 race it now");
}

TEST_F(HouseAdsTest, EveryCloseInputWorksOnceTheCountdownIsOver) {
  house_->init("00000000");
  for (engine::KeyCode key : {engine::KeyCode::Return, engine::KeyCode::Escape, engine::KeyCode::Space,
                              engine::pad_button_key(1, 16), engine::pad_button_key(1, 17)}) {
    SCOPED_TRACE(std::string(engine::key_name(key)));
    house_->load_interstitial();
    world_->step_frame(kDt);
    house_->show_interstitial();
    ASSERT_NE(Page(), nullptr);
    // Twelve frames are 3 s, the first moment at which closing is allowed.
    Frames(12);
    Press(key);
    EXPECT_EQ(Page(), nullptr);
    EXPECT_TRUE(panel_->active_self());
    // Feeds the release of the key and lets the closed page go before the next round loads its
    // advert.
    world_->step_frame(kDt);
  }
}

TEST_F(HouseAdsTest, RewardOnlyForAnAdvertWatchedToItsEnd) {
  house_->init("00000000");
  struct Case {
    int frames;  // of 0.25 s before the close press
    bool reward;
  };
  // The reward is due at 5 s, which is 20 frames, while closing is allowed from 3 s, which is 12.
  // With 19 frames the key goes down at 4.75 s. The frame of the press must not count towards the
  // watched time, so no reward is expected.
  for (const Case c : {Case{12, false}, Case{19, false}, Case{20, true}, Case{28, true}}) {
    SCOPED_TRACE(c.frames);
    heard_.clear();
    house_->load_rewarded();
    world_->step_frame(kDt);
    ASSERT_TRUE(house_->is_rewarded_ready());
    house_->show_rewarded("Track_03");
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->Headline()->text, "Watch to the end to unlock Track_03");
    Frames(c.frames);
    // Between 3 s and 5 s the page may be closed, but the label has to warn that the reward is not
    // earned yet.
    if (c.frames >= 12 && c.frames < 20) {
      EXPECT_EQ(Page()->CloseLabel()->text.rfind("Close - reward in ", 0), 0u);
    }
    Press(engine::KeyCode::Return);
    EXPECT_EQ(Page(), nullptr);
    // The reward must arrive before the closed event, so a listener that acts on closing already
    // knows the result.
    std::vector<std::string> expected = {"rewarded_ready", "rewarded_opened"};
    if (c.reward) expected.push_back("rewarded_reward:Track_03");
    expected.push_back("rewarded_closed");
    EXPECT_EQ(heard_, expected);
    world_->step_frame(kDt);
  }
}

TEST_F(HouseAdsTest, OneAdvertAtATime) {
  house_->init("00000000");
  house_->load_interstitial();
  house_->load_rewarded();
  world_->step_frame(kDt);
  house_->show_interstitial();
  // The rewarded advert is loaded, yet it reports not ready while another page is up. The refused
  // show must not use it up, as the last check proves.
  EXPECT_FALSE(house_->is_rewarded_ready());
  house_->show_rewarded("Track_01");
  EXPECT_EQ(heard_.back(), "rewarded_show_failed:an advert is already showing");
  Frames(12);
  Press(engine::KeyCode::Return);
  EXPECT_TRUE(house_->is_rewarded_ready());  // still there for later
}

TEST_F(HouseAdsTest, APageRemovedByASceneChangeClosesTheAdvertWithoutReward) {
  house_->init("00000000");
  house_->load_rewarded();
  world_->step_frame(kDt);
  house_->show_rewarded("Track_01");
  // 30 frames are 7.5 s, well past the 5 s for a reward. The reward is paid on closing by the
  // player, so losing the page to a scene change must give the closed event alone.
  Frames(30);  // watched, but never closed
  world_->scenes().load_scene("Track_01");
  world_->step_frame(kDt);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(heard_.back(), "rewarded_closed");
  EXPECT_EQ(std::count(heard_.begin(), heard_.end(), "rewarded_reward:Track_01"), 0);
}

TEST_F(HouseAdsTest, BannerShowsOnceLoadedStaysAcrossScenesAndHides) {
  house_->init("00000000");
  house_->load_banner(engine::BannerSize::Standard, engine::BannerPosition::Bottom);
  // A display request made before the load is done is remembered: the banner appears with the next
  // frame, without a second call.
  house_->display_banner();
  EXPECT_EQ(house_->banner(), nullptr);  // not loaded yet
  world_->step_frame(kDt);
  ASSERT_NE(house_->banner(), nullptr);
  EXPECT_EQ(heard_, (std::vector<std::string>{"banner_loaded"}));
  world_->scenes().load_scene("Track_01");
  world_->step_frame(kDt);
  ASSERT_NE(house_->banner(), nullptr);
  house_->hide_banner();
  world_->step_frame(kDt);
  EXPECT_EQ(house_->banner(), nullptr);
  // Hiding must remove the banner's canvas object from the world, not just clear the service's
  // pointer.
  EXPECT_EQ(world_->find("Canvas_HouseBanner"), nullptr);
  house_->display_banner();  // loaded once: shown again at once
  EXPECT_NE(house_->banner(), nullptr);
}

}  // namespace

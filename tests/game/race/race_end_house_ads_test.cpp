// The race end with the game's own advertising service: the interstitial the
// menu requested shows one second after the finish, over the congratulation
// page; the result page opening under it keeps its button for after the
// advert; the race requests the next interstitial. With none ready, no advert.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/event_system.h"
#include "game/common/pref_keys.h"
#include "game/frontend/house_ad_page.h"
#include "game/frontend/house_ads.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "tests/engine/ui/ui_test_scene.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::RaceTestWorld;

class RaceEndHouseAds : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.25;

  void SetUp() override {
    race_ = std::make_unique<RaceTestWorld>(race_test::RaceSceneOptions{});
    feed_ = std::make_unique<ui_test::InputFeeder>(*race_->world);
    house_ = std::make_unique<HouseAds>(*race_->world);
    engine::Ads::install(house_.get());
    house_->init("00000000");
    race_->store().set_string(PrefKeys::Which_GameMode, "Arcade");
    race_->store().set_int(PrefKeys::HowManyPlayers, 1);
  }
  void TearDown() override {
    house_.reset();
    feed_.reset();
    race_.reset();
  }
  void StartAndFinish() {
    race_->start();
    race_->world->step_frame(kDt);
    race_->manager().RaceIsFinished();
  }
  void Frames(int n) { race_->world->run_frames(n, kDt); }
  engine::GameObject* Selected() const {
    return race_->object("EventSystem").get_component<engine::EventSystem>()->currentSelectedGameObject();
  }

  std::unique_ptr<RaceTestWorld> race_;
  std::unique_ptr<ui_test::InputFeeder> feed_;
  std::unique_ptr<HouseAds> house_;
};

TEST_F(RaceEndHouseAds, RequestedInterstitialShowsOneSecondAfterTheFinishAndTheNextIsRequested) {
  house_->load_interstitial();  // as the menu does on entry
  StartAndFinish();
  ASSERT_TRUE(house_->is_interstitial_ready());
  Frames(3);
  EXPECT_EQ(house_->page(), nullptr);
  Frames(1);  // one second after the finish
  ASSERT_NE(house_->page(), nullptr);
  EXPECT_EQ(race_->pages().CurrentPage, 10);  // over the congratulation page

  Frames(4);  // the result page opens below and puts its restart button forward
  EXPECT_EQ(race_->pages().CurrentPage, 6);
  ASSERT_NE(house_->page(), nullptr);
  // The next frame's Return reaches the advert, not the restart button.
  feed_->next_frame([](engine::Input& in) { in.set_key(engine::KeyCode::Return, true); });
  Frames(1);
  feed_->next_frame([](engine::Input& in) { in.set_key(engine::KeyCode::Return, false); });
  EXPECT_EQ(Selected(), &house_->page()->CloseButton()->game_object());
  EXPECT_EQ(race_->pages().CurrentPage, 6) << "the restart button was not pressed";
  EXPECT_FALSE(house_->is_interstitial_ready());  // requested, but one advert at a time

  Frames(7);  // three seconds shown
  house_->page()->CloseButton()->press();
  EXPECT_EQ(house_->page(), nullptr);
  EXPECT_EQ(Selected(), &race_->object("btn_Restart")) << (Selected() ? Selected()->name : "nothing");
  EXPECT_TRUE(house_->is_interstitial_ready()) << "the race requested the next one";
}

TEST_F(RaceEndHouseAds, NoneRequestedNoAdvert) {
  StartAndFinish();
  Frames(12);
  EXPECT_EQ(house_->page(), nullptr);
  EXPECT_EQ(race_->world->find(HouseAdPage::kObjectName), nullptr);
  EXPECT_FALSE(house_->is_interstitial_ready());
  EXPECT_EQ(Selected(), &race_->object("btn_Restart"));
}

}  // namespace

/*
 * Runs a small race to its finish and checks which page, selected button and advert requests
 * follow, and after how many frames. Open must come first: it builds the world for a game mode and
 * steps past the start. Finish then ends the race by calling the manager directly, and Frames
 * moves the clock on in quarter seconds. Both note the current page, so a test can check the pages
 * passed through as well as the last one. The advert requests land in a recorder that outlives the
 * world.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "game/common/pref_keys.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

/// An advertising service that records what the game asks of it.
class RecordingAds : public engine::Ads {
 public:
  bool ready = false;
  std::vector<std::string> calls;

  void init(const std::string&) override { calls.push_back("init"); }
  void enable_client_side_callbacks(bool) override {}
  std::string advertiser_id() override { return {}; }
  void validate_integration() override {}
  void on_application_pause(bool) override {}
  // Folds size and position into the recorded text, so counting the standard bottom banner leaves
  // out a request for another size or place.
  void load_banner(engine::BannerSize size, engine::BannerPosition position) override {
    calls.push_back(size == engine::BannerSize::Standard && position == engine::BannerPosition::Bottom
                        ? "load_banner standard bottom"
                        : "load_banner other");
  }
  void display_banner() override { calls.push_back("display_banner"); }
  void hide_banner() override { calls.push_back("hide_banner"); }
  void load_interstitial() override { calls.push_back("load_interstitial"); }
  bool is_interstitial_ready() override { return ready; }
  void show_interstitial() override { calls.push_back("show_interstitial"); }

  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

/// A started race whose human player has just finished; frames of 0.25 s are exact.
class RaceEnd : public ::testing::Test {
 protected:
  // A quarter is exact in binary, so four frames add up to exactly one second and a deadline falls
  // on a known frame.
  static constexpr double kDt = 0.25;

  void SetUp() override { engine::Ads::install(&ads_); }
  void TearDown() override {
    // The world goes first, while the recorder is still installed, so race code running during its
    // destruction does not lose the service.
    race_.reset();
    engine::Ads::install(nullptr);
  }

  void Open(const std::string& mode, RaceSceneOptions o = {}) {
    race_ = std::make_unique<RaceTestWorld>(o);
    race_->store().set_string(PrefKeys::Which_GameMode, mode);
    race_->store().set_int(PrefKeys::HowManyPlayers, 1);
    race_->start();
    race_->world->step_frame(kDt);  // the winning wait moves by the last frame's time
  }
  void Finish() {
    race_->manager().RaceIsFinished();
    // Noted before a frame runs: with a zero wait the result page is already open at this point.
    pagesSeen_.insert(race_->pages().CurrentPage);
  }
  // Steps singly so that a page shown for one frame is still noted.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      race_->world->step_frame(kDt);
      pagesSeen_.insert(race_->pages().CurrentPage);
    }
  }
  int Page() const { return race_->pages().CurrentPage; }
  engine::GameObject* Selected() const {
    return race_->object("EventSystem").get_component<engine::EventSystem>()->currentSelectedGameObject();
  }

  RecordingAds ads_;
  std::unique_ptr<RaceTestWorld> race_;
  std::set<int> pagesSeen_;
};

TEST_F(RaceEnd, ArcadeShowsCongratulationThenTheResultPageTwoSecondsLater) {
  Open("Arcade");
  ads_.ready = true;
  Finish();
  EXPECT_EQ(Page(), 10);
  EXPECT_FALSE(race_->object("Canvas_MobileButtons").active_self());
  // The scene file sets Joystick1Button16, so this value shows that the race code replaced it.
  EXPECT_EQ(race_->object("EventSystem").get_component<engine::EventSystem>()->submitButton, "Submit");

  Frames(3);
  EXPECT_EQ(ads_.count("show_interstitial"), 0);
  Frames(1);  // one second after the finish
  EXPECT_EQ(ads_.count("show_interstitial"), 1);
  EXPECT_EQ(ads_.calls.back(), "load_interstitial") << "the next one is requested after showing";

  Frames(3);
  EXPECT_EQ(Page(), 10);
  Frames(1);  // two seconds after the finish
  EXPECT_EQ(Page(), 6);
  EXPECT_EQ(Selected(), &race_->object("btn_Restart"));
  // Two more seconds on the result page must bring neither a second advert nor another page.
  Frames(8);
  EXPECT_EQ(ads_.count("show_interstitial"), 1);
  EXPECT_EQ(pagesSeen_, (std::set<int>{6, 10}));
}

TEST_F(RaceEnd, NoInterstitialReadyShowsAndRequestsNothing) {
  Open("Arcade");
  Finish();
  Frames(12);
  EXPECT_EQ(ads_.count("show_interstitial"), 0);
  EXPECT_EQ(ads_.count("load_interstitial"), 0);
}

// Pause toggles, so the second call resumes. Two frames before the pause and five after it make
// 1.75 s of race time, still on page 10; the eighth unpaused frame reaches the 2 s wait. The
// twenty paused frames count for nothing.
TEST_F(RaceEnd, PausedFramesPostponeTheResultPage) {
  Open("Arcade");
  Finish();
  Frames(2);
  race_->manager().Pause();
  Frames(20);  // five seconds paused
  race_->manager().Pause();
  EXPECT_EQ(Page(), 10);
  Frames(5);
  EXPECT_EQ(Page(), 10);
  Frames(1);
  EXPECT_EQ(Page(), 6);
}

TEST_F(RaceEnd, ZeroWaitOpensTheResultPageAtOnce) {
  RaceSceneOptions o;
  o.congratulationTime = 0.0f;
  Open("Arcade", o);
  Finish();
  EXPECT_EQ(Page(), 6);
  EXPECT_TRUE(pagesSeen_.count(6));
}

TEST_F(RaceEnd, ChampionshipOpensItsResultPageWithTheNextButton) {
  RaceSceneOptions o;
  // A non-empty list is what adds the championship object and its asset to the test scene.
  o.championshipDifficulties = {1};
  Open("Championship", o);
  Finish();
  Frames(8);
  EXPECT_EQ(Page(), 12);
  EXPECT_EQ(Selected(), &race_->object("btn_ChampionshipNext"));
  EXPECT_FALSE(pagesSeen_.count(6));
}

TEST_F(RaceEnd, TimeTrialOpensTheNameEntryWithTheTime) {
  Open("TimeTrial");
  // The score is in milliseconds: 83457 is 1 × 60000 + 23 × 1000 + 457, shown as 01:23:457.
  race_->store().set_int(PrefKeys::CurrentScore, 83457);
  Finish();
  Frames(8);
  EXPECT_EQ(Page(), 9);
  EXPECT_EQ(Selected(), &race_->object("btn_LetterValidation"));
  EXPECT_EQ(race_->text("txt_Leaderboard_Score"), "01:23:457");
  EXPECT_FALSE(pagesSeen_.count(6) || pagesSeen_.count(12));
}

TEST_F(RaceEnd, RaceStartRequestsTheBannerAndShowsItHalfASecondLater) {
  Open("Arcade");  // start, then one frame of 0.25 s
  EXPECT_EQ(ads_.count("load_banner standard bottom"), 1);
  EXPECT_EQ(ads_.count("display_banner"), 0);
  Frames(1);
  EXPECT_EQ(ads_.count("display_banner"), 1);
  // Non-empty handler lists show that the race start subscribed to the service's events.
  EXPECT_FALSE(ads_.events().interstitial_closed.empty());
  EXPECT_FALSE(ads_.events().banner_loaded.empty());
}

TEST_F(RaceEnd, OnlineModeStillStartsTheBanner) {
  Open("OnlineMultiPlayer");
  Frames(1);
  EXPECT_EQ(ads_.count("load_banner standard bottom"), 1);
  EXPECT_EQ(ads_.count("display_banner"), 1);
  EXPECT_TRUE(race_->manager().list_Cars.empty());
}

}  // namespace

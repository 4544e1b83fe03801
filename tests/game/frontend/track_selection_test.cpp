// The menu's track page: browsing the track table, the coin price display,
// buying a track, playing it (with the loading read-out) or meeting its lock,
// the difficulty button, the quit request and the way back to the car page.
#include "game/frontend/track_selection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/obj_ref_main_menu.h"
#include "game/frontend/ui_buttons.h"
#include "game/progress/leaderboard_system.h"
#include "game/race/initialize_ads.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

// Runs the track page in a real world whose scene files are written to a temporary folder, and
// checks it through the store, the active objects, the texts, the log and the active scene. A test
// usually writes the store first, calls Build() to create the table, the page manager and the
// page, then Start() for one frame, and then presses buttons through UIButtons. MainMenu carries
// the track table, TrackSelection the prices and their display, UIButtons the browse, buy, play
// and difficulty actions. Loading a scene takes several frames, so play tests step the world
// before they read the active scene.
constexpr int kTracks = 5;
constexpr int kPages = 11;

/// Options of the page a test builds.
struct Page {
  // Indexed by track number. A list shorter than the track table leaves the later tracks without a
  // price, which is different from a price of 0.
  std::vector<int> levelprice = {0, 100, 200, 300, 400};
  std::vector<std::string> scenes = {"Track_0", "Track_1", "Track_2", "Track_3", "Track_4"};
  // None creates no InitializeAds object at all, while Disabled creates one with advertising
  // switched off; the page logs an extra line only for the former.
  enum class Ads { None, Disabled, Enabled } ads = Ads::Disabled;
};

/// The menu scene of a five-track game: "Menu" and "Track_0" … "Track_4" in the build list,
/// each track scene holding one object "Road_" + its name. The track page is built in code
/// by Build(), after a test has written the store it starts from.
class TrackPageTest : public ::testing::Test {
 protected:
  // Also called by hand, after TearDown(), in tests that loop over cases, so that each case gets a
  // fresh folder, world and store. The captured log is not emptied here; loops that check log
  // lines clear it themselves.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("track_page");
    std::string list = R"({ "name": "Start", "file": "scenes/start.json" }, { "name": "Menu", "file": "scenes/menu.json" })";
    Scene("Start");
    Scene("Menu");
    for (int i = 0; i < kTracks; ++i) {
      list += R"(, { "name": "Track_)" + std::to_string(i) + R"(", "file": "scenes/track_)" + std::to_string(i) + R"(.json" })";
      Scene("Track_" + std::to_string(i));
    }
    testing_support::write_file(dir_ + "/project.json", "{ \"scenes\": [" + list + "] }");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    // The build list comes from the project.json just written and must be read before a scene can
    // be loaded by name.
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Menu");
    // The sink captures this fixture, so TearDown() has to remove it before the fixture is gone.
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { log_.emplace_back(line); });
    engine::log::set_level(engine::log::Level::Info);  // the locked track's line is an info line
  }
  void TearDown() override {
    engine::log::set_level(saved_level_);
    engine::log::set_sink({});
    // The quit request is static and outlives the world; left set, it would make the next test's
    // starting check fail.
    engine::Application::clear_quit_request();
    // The world is destroyed before its folder is removed, as it was configured to run from there.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Scene(const std::string& name) {
    // File names are lower case: "Menu" becomes menu.json, and "Track_3" gives "track_" plus the
    // "3" after its sixth character. They must match the paths SetUp() puts in the build list.
    std::string file = name == "Start" || name == "Menu" ? name : "track_" + name.substr(6);
    for (auto& c : file) c = static_cast<char>(std::tolower(c));
    testing_support::write_file(dir_ + "/scenes/" + file + ".json",
                                R"({ "scene": ")" + name + R"(", "objects": [ { "name": "Road_)" + name + R"(" } ] })");
  }

  engine::World& world() { return *world_; }
  engine::Store& store() { return world_->store(); }
  GameObject& Object(const std::string& name, bool active = true) {
    GameObject& o = world().create_object(name);
    o.set_active(active);
    return o;
  }
  // The "?" marks a text nobody has written yet, so a test can tell "left alone" from "set".
  engine::Text& TextOn(const std::string& name, const std::string& text = "?") {
    engine::Text& t = Object(name).add_component<engine::Text>();
    t.text = text;
    return t;
  }
  engine::Ref<GameObject> ImageObject(const std::string& name) {
    GameObject& o = Object(name);
    o.add_component<engine::Image>();
    return &o;
  }
  static std::string Sprite(const engine::Ref<GameObject>& o) { return o->get_component<engine::Image>()->sprite; }

  /// Builds the track table, the page manager, the advertising object, the best-times
  /// panel and the track page, in the menu scene's order; creation calls run at once.
  void Build(const Page& p = Page{}) {
    menu_ = &Object(std::string(MainMenu::kObjectName)).add_component<MainMenu>();
    const char* names[] = {"Zero", "One", "Two", "Three", "Four"};
    for (int i = 0; i < kTracks; ++i) {
      menu_->TableName.push_back(names[i]);
      menu_->TableSpriteList.push_back("p" + std::to_string(i));
      menu_->TableBackgroundSpriteList.push_back("b" + std::to_string(i));
      // Only track 0 starts open in the table; the other four start locked unless the store says
      // otherwise.
      menu_->UnlockOrLock.push_back(i == 0);
    }
    menu_->SceneName = p.scenes;
    menu_->ButtonLock = &Object("img_Lock");
    menu_->S_LastScene = ImageObject("img_Last");
    menu_->S_CurrentScene = ImageObject("img_Current");
    menu_->S_NextScene = ImageObject("img_Next");
    menu_->S_CurrentBackground = ImageObject("img_Background");
    menu_->TextTableName = &TextOn("txt_MenuTrackName");

    GameObject& canvas = Object("Canvas_MainMenu");
    pages_ = &canvas.add_component<Menu_Manager>();
    for (int i = 0; i < kPages; ++i) {
      GameObject& page = world().create_object("Page_" + std::to_string(i), &canvas);
      page.set_active(i == 0);
      pages_->List_GroupCanvas.push_back(&page.add_component<engine::CanvasGroup>());
    }
    pages_->totalCoinstext = &TextOn("txt_Coins");

    if (p.ads != Page::Ads::None) {
      auto ads = std::make_unique<VexoCreator::InitializeAds>();
      // Set before the component is attached, because attaching it runs its creation call at once.
      ads->b_EnableAds = p.ads == Page::Ads::Enabled;
      Object("InitializeAds").add_component_ptr(std::move(ads));
    }

    board_ = &Object("LeaderboardSystem").add_component<LeaderboardSystem>();
    board_->txt_OnLeaderboard_LCD_Name = &TextOn("txt_BoardTitle");

    // The read-out lives on an object kept across scenes so that the frame that
    // activates the track can still be read.
    GameObject& loading = Object("txt_Loading");
    world().keep_across_scenes(loading);
    loading_ = &loading.add_component<engine::Text>();

    // The panels start in a mix of shown and hidden states, so the way back to the car page can be
    // seen both changing a panel and leaving it alone.
    J2_ = &Object("J2", false);
    J3_ = &Object("J3");
    J4_ = &Object("J4", false);
    trial_ = &Object("btn_TimeTrial");
    chooseCar_ = &Object("Buttons_Choose_Car");
    // The three parts of the price display start hidden, so seeing them active means the page
    // showed them.
    buy_ = &Object("btn_BuyTrack", false);
    priceTab_ = &Object("Grp_TrackPrice", false);
    coinLock_ = &Object("img_TrackCoinLock", false);

    GameObject& holder = Object(std::string(TrackSelection::kObjectName));
    // The fields are filled before the component is attached because its creation call already
    // uses them: the purchase flags are written from levelprice at that moment.
    auto ts = std::make_unique<TrackSelection>();
    ts->J2 = J2_;
    ts->J3 = J3_;
    ts->J4 = J4_;
    ts->button_Trial = trial_;
    ts->TextPlayer2 = &TextOn("txt_Player2");
    ts->Buttons_Choose_Car = chooseCar_;
    ts->levelprice = p.levelprice;
    ts->buyBtnLevelSelection = buy_;
    ts->coinTabLevelSelection = priceTab_;
    ts->lockLevelSelection = coinLock_;
    ts->unlockCoinTextLevelSelection = &TextOn("txt_TrackPrice");
    track_ = static_cast<TrackSelection*>(&holder.add_component_ptr(std::move(ts)));

    auto ui = std::make_unique<UIButtons>();
    ui->LoadingText = loading_;
    ui->TextTableName = &TextOn("txt_TrackName");
    ui->TextDifficulty = &TextOn("txt_Difficulty");
    ui->menuManager = pages_;
    // UIButtons sits on the same object as TrackSelection and is attached after it. Its creation
    // call already writes the difficulty text, so TextDifficulty had to be set first.
    ui_ = static_cast<UIButtons*>(&holder.add_component_ptr(std::move(ui)));
  }
  /// The first frame: start calls, then the page's end-of-frame start work.
  void Start() { world().step_frame(1.0 / 60.0); }
  void Frames(int n) { world().run_frames(n, 1.0 / 60.0); }

  bool CoinDisplayShown() const { return buy_->active_self() && priceTab_->active_self() && coinLock_->active_self(); }
  // Not the negation of CoinDisplayShown(): with only one or two of the three parts active both
  // return false, so a half-updated display fails either check.
  bool CoinDisplayHidden() const { return !buy_->active_self() && !priceTab_->active_self() && !coinLock_->active_self(); }
  bool Logged(std::string_view part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts matching lines, which lets a test require that a problem is reported once and not on
  // every press.
  int CountLogged(std::string_view part) const {
    int n = 0;
    for (const auto& l : log_) n += l.find(part) != std::string::npos;
    return n;
  }
  int ShownPage() const { return pages_->CurrentPage; }

  // Read when the fixture is constructed, before SetUp() changes the level to Info, so TearDown()
  // restores the level that was in force earlier.
  const engine::log::Level saved_level_ = engine::log::level();
  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> log_;
  // These references turn empty when their object is destroyed, which is how a test sees that the
  // page went away with the menu.
  engine::Ref<MainMenu> menu_;
  engine::Ref<Menu_Manager> pages_;
  engine::Ref<LeaderboardSystem> board_;
  engine::Ref<engine::Text> loading_;
  engine::Ref<TrackSelection> track_;
  engine::Ref<UIButtons> ui_;
  engine::Ref<GameObject> J2_, J3_, J4_, trial_, chooseCar_, buy_, priceTab_, coinLock_;
};

TEST_F(TrackPageTest, BrowsingWrapsBothWaysWithPreviewsLockNameAndStoredTrack) {
  // Only track 4 has a stored lock. Track 1 has no key and is still expected to be locked, so a
  // missing key does not open a track.
  store().set_string(PrefKeys::SceneLock("Track_4"), "Locked");
  Build();
  Start();
  ASSERT_EQ(menu_->CurrentScene, 0);
  EXPECT_FALSE(ui_->b_lock);

  struct Case {
    bool forward;
    int track, previous, next;
    bool locked;
  };
  // Starting on track 0, the steps are back to 4, forward to 0, forward to 1 and back to 0. Both
  // ends of the table are crossed, and the neighbours wrap as well: track 4 has 3 before it and 0
  // after it.
  const Case cases[] = {{false, 4, 3, 0, true}, {true, 0, 4, 1, false}, {true, 1, 0, 2, true}, {false, 0, 4, 1, false}};
  for (const Case& c : cases) {
    if (c.forward) ui_->NextScene();
    else ui_->LastScene();
    SCOPED_TRACE("to track " + std::to_string(c.track));
    EXPECT_EQ(menu_->CurrentScene, c.track);
    EXPECT_EQ(Sprite(menu_->S_LastScene), "p" + std::to_string(c.previous));
    EXPECT_EQ(Sprite(menu_->S_CurrentScene), "p" + std::to_string(c.track));
    EXPECT_EQ(Sprite(menu_->S_NextScene), "p" + std::to_string(c.next));
    EXPECT_EQ(Sprite(menu_->S_CurrentBackground), "b" + std::to_string(c.track));
    EXPECT_EQ(ui_->TextTableName->text, menu_->TableName[c.track]);
    EXPECT_EQ(board_->txt_OnLeaderboard_LCD_Name->text, menu_->TableName[c.track]);  // the best-times panel follows
    EXPECT_EQ(store().get_int(PrefKeys::LastTableLoaded), c.track);
    EXPECT_EQ(menu_->ButtonLock->active_self(), c.locked);
    EXPECT_EQ(ui_->b_lock, c.locked);
  }
}

TEST_F(TrackPageTest, PriceIsShownOnlyForAnUnboughtTrackOtherThanTheFirst) {
  // Track 0 carries a price and no purchase flag, and is still never priced.
  store().set_int(PrefKeys::UnlockLevelStatus(0), 0);
  store().set_int(PrefKeys::UnlockLevelStatus(1), 0);
  store().set_int(PrefKeys::UnlockLevelStatus(2), 1);  // bought, but its play key was never written
  store().set_int(PrefKeys::LastTableLoaded, 1);
  Page p;
  // Track 0 gets a price of 50 here, so its hidden display comes from being the first track and
  // not from a price of 0.
  p.levelprice = {50, 100, 200, 300, 400};
  Build(p);
  Start();
  EXPECT_TRUE(CoinDisplayShown()) << "the menu reopens on an unbought track";
  EXPECT_EQ(track_->unlockCoinTextLevelSelection->text, "100");

  ui_->NextScene();  // track 2: bought
  EXPECT_TRUE(CoinDisplayHidden());
  ui_->NextScene();  // track 3: not bought
  EXPECT_TRUE(CoinDisplayShown());
  EXPECT_EQ(track_->unlockCoinTextLevelSelection->text, "300");
  // Two steps forward go from 3 to 4 and then wrap to 0.
  ui_->NextScene();
  ui_->NextScene();  // track 0
  EXPECT_TRUE(CoinDisplayHidden());

  // A bought track without the play key still takes the locked path.
  ui_->LastScene();
  ui_->LastScene();
  ui_->LastScene();
  ASSERT_EQ(menu_->CurrentScene, 2);
  // The purchase flag decides whether the price is shown, but play looks at the scene's own lock
  // key, which was never written for track 2.
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_TRUE(Logged("Script your code to unlock this Scene"));
  EXPECT_TRUE(CoinDisplayHidden());
  Frames(4);
  EXPECT_EQ(world().scenes().active_scene_name(), "Menu");
}

TEST_F(TrackPageTest, FirstRunWritesAPurchaseFlagPerPriceOnce) {
  Build();
  // No frame has been stepped yet, so the flags were written by the creation call itself.
  for (int i = 0; i < kTracks; ++i) {
    EXPECT_TRUE(store().has_key(PrefKeys::UnlockLevelStatus(i))) << i;
    EXPECT_EQ(store().get_int(PrefKeys::UnlockLevelStatus(i)), 0) << i;
  }
  // A later page (the menu opened again) keeps the purchases made meanwhile.
  store().set_int(PrefKeys::UnlockLevelStatus(3), 1);
  auto again = std::make_unique<TrackSelection>();
  // Different prices make no difference: a flag that already exists is kept, so opening the menu
  // again cannot take a purchase away.
  again->levelprice = {0, 1, 2, 3, 4};
  world().create_object("SecondPage").add_component_ptr(std::move(again));
  EXPECT_EQ(store().get_int(PrefKeys::UnlockLevelStatus(3)), 1);
}

TEST_F(TrackPageTest, TrackWithoutAPriceCannotBeBought) {
  store().set_int(PrefKeys::TotalCoins, 5000);
  Page p;
  // Only tracks 0 and 1 have prices, so index 2 lies past the end of the list.
  p.levelprice = {0, 100};
  Build(p);
  Start();
  ui_->NextScene();
  ui_->NextScene();  // track 2: no price
  EXPECT_TRUE(CoinDisplayHidden());
  // With 5000 coins in hand, a refusal can only come from the missing price. Nothing is paid and
  // neither the purchase flag nor the play key is set.
  ui_->buyTrackNow();
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 5000);
  EXPECT_EQ(store().get_int(PrefKeys::UnlockLevelStatus(2)), 0);
  EXPECT_NE(store().get_string(PrefKeys::SceneLock("Track_2")), "Unlocked");
  // Showing track 2 and trying to buy it both run into the missing price, yet the log gets a
  // single line.
  EXPECT_EQ(CountLogged("field 'levelprice' has no price for track 2"), 1) << "reported once";
}

TEST_F(TrackPageTest, BuyingNeedsTheCoinsAndOpensTheTrackForPlay) {
  store().set_int(PrefKeys::TotalCoins, 150);
  store().set_int(PrefKeys::LastTableLoaded, 2);
  Build();
  Start();
  // The page manager took its running total from the store when it started.
  ASSERT_EQ(pages_->totalCoins, 150);
  ASSERT_TRUE(CoinDisplayShown());

  // The failed purchase must leave the stored coins, the running total, its text, the flag and the
  // lock as they were.
  ui_->buyTrackNow();  // 200 needed
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 150);
  EXPECT_EQ(pages_->totalCoins, 150);
  EXPECT_EQ(pages_->totalCoinstext->text, "150");
  EXPECT_EQ(store().get_int(PrefKeys::UnlockLevelStatus(2)), 0);
  EXPECT_TRUE(CoinDisplayShown());
  EXPECT_TRUE(ui_->b_lock);

  // Only the running total is raised; the store still holds 150. The purchase pays from the
  // running total, 1000 - 200 = 800, and then writes the result to the store.
  pages_->totalCoins = 1000;
  ui_->buyTrackNow();
  EXPECT_EQ(pages_->totalCoins, 800);
  EXPECT_EQ(pages_->totalCoinstext->text, "800");
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 800);
  EXPECT_EQ(store().get_int(PrefKeys::UnlockLevelStatus(2)), 1);
  EXPECT_TRUE(CoinDisplayHidden());
  // Buying sets two keys: the purchase flag that hides the price and the lock key that play
  // checks. Without the second, the bought track would still be refused.
  EXPECT_EQ(store().get_string(PrefKeys::SceneLock("Track_2")), "Unlocked");
  EXPECT_FALSE(menu_->ButtonLock->active_self());
  EXPECT_FALSE(ui_->b_lock);

  ui_->buyTrackNow();  // never paid twice
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 800);

  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  Frames(4);
  EXPECT_EQ(world().scenes().active_scene_name(), "Track_2");
}

TEST_F(TrackPageTest, ADamagedTrackFileSaysSoAndGoesBackToTheTrackPage) {
  // The JSON breaks off in the middle of an object, so the file exists but cannot be parsed.
  testing_support::write_file(dir_ + "/scenes/track_0.json", R"({ "scene": "Track_0", "objects": [ { "name": )");
  Build();
  Start();
  // Page 3 is neither the opening page nor a fixed fallback, so ending there proves that the page
  // was remembered when play was pressed.
  pages_->GoToOtherPageWithHisNumber(3);
  Frames(1);
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_EQ(ShownPage(), UIButtons::kLoadingPage);
  Frames(4);
  EXPECT_EQ(world().scenes().active_scene_name(), "Menu") << "the game goes on in the menu";
  EXPECT_EQ(loading_->text, "This track could not be loaded");
  bool named = false;
  for (const std::string& line : log_) named = named || line.find("scenes/track_0.json") != std::string::npos;
  EXPECT_TRUE(named) << "the log names the file";
  // 150 frames are 2.5 seconds, long enough for the message to be shown before the page changes
  // back.
  Frames(150);
  EXPECT_EQ(ShownPage(), 3) << "back where the player pressed play";
}

TEST_F(TrackPageTest, PlayShowsTheLoadingPageAndReadOutThenTheTrackReplacesTheMenu) {
  Build();
  Start();
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_EQ(ShownPage(), UIButtons::kLoadingPage);

  // One read-out is written per frame. The menu is still active before each of the three frames,
  // and the third one both writes 100% and replaces the scene.
  const char* readouts[] = {"Loading 0%", "Loading 50%", "Loading 100%"};
  for (const char* expected : readouts) {
    ASSERT_EQ(world().scenes().active_scene_name(), "Menu");
    world().step_frame(1.0 / 60.0);
    EXPECT_EQ(loading_->text, expected);
  }
  EXPECT_EQ(world().scenes().active_scene_name(), "Track_0");
  EXPECT_NE(world().find("Road_Track_0"), nullptr);
  // The page object belonged to the menu scene, so its reference is now empty; the loading text
  // survives only because Build() keeps it across scenes.
  EXPECT_FALSE(ui_) << "the page went with the menu";
  Frames(3);  // the stopped sequence never runs again
  EXPECT_EQ(loading_->text, "Loading 100%");
}

TEST_F(TrackPageTest, LoadingReadoutIsAWholePercentage) {
  // The fraction is multiplied by 100 and rounded to the nearest whole number: 0.333 gives 33 and
  // 0.996 gives 100. Values above 1 are not capped, and thousands are grouped, so 12.5 reads
  // 1,250.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "Loading 0%"}, {0.45f / 0.9f, "Loading 50%"}, {0.333f, "Loading 33%"}, {0.996f, "Loading 100%"},
      {1.0f, "Loading 100%"}, {12.5f, "Loading 1,250%"}};
  for (const auto& [progress, text] : cases) EXPECT_EQ(UIButtons::LoadingReadout(progress), text) << progress;
}

TEST_F(TrackPageTest, PlayOnALockedTrackShowsTheLockAndLoadsNothing) {
  struct Case {
    Page::Ads ads;
    bool scriptLine;
    const char* extraLine;
  };
  // With advertising off or absent, play logs the script line; with it enabled that line is not
  // logged. The lock, the price and the name are shown in all three cases.
  const Case cases[] = {{Page::Ads::Disabled, true, nullptr},
                        {Page::Ads::None, true, "no InitializeAds object in this run"},
                        {Page::Ads::Enabled, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ads));
    TearDown();
    log_.clear();
    SetUp();
    store().set_int(PrefKeys::LastTableLoaded, 3);
    Page p;
    p.ads = c.ads;
    Build(p);
    Start();
    ASSERT_TRUE(ui_->b_lock);
    menu_->ButtonLock->set_active(false);  // hidden meanwhile: pressing play brings it back
    // Hiding one part of the price display is enough to show that pressing play restores it.
    priceTab_->set_active(false);
    menu_->TextTableName->text = "?";

    ui_->LoadASceneWhenPlayIsPressed_MainMenu();
    EXPECT_EQ(Logged("Script your code to unlock this Scene"), c.scriptLine);
    if (c.extraLine) EXPECT_TRUE(Logged(c.extraLine));
    EXPECT_TRUE(menu_->ButtonLock->active_self());
    EXPECT_TRUE(CoinDisplayShown());
    EXPECT_EQ(track_->unlockCoinTextLevelSelection->text, "300");
    EXPECT_EQ(menu_->TextTableName->text, "Three");
    Frames(5);
    EXPECT_EQ(world().scenes().active_scene_name(), "Menu");
    // The loading page never comes up for a locked track.
    EXPECT_EQ(ShownPage(), 0);
  }
}

TEST_F(TrackPageTest, StaleUnlockedFlagStillMeetsTheStoredLock) {
  store().set_int(PrefKeys::LastTableLoaded, 3);
  Build();
  Start();
  // With the cached flag cleared, only the store can still stop play. Track 3 has no lock key
  // there, and that counts as locked.
  ui_->b_lock = false;  // as if the page had started before the table read the stored track
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_TRUE(Logged("Script your code to unlock this Scene"));
  Frames(4);
  EXPECT_EQ(world().scenes().active_scene_name(), "Menu");
}

TEST_F(TrackPageTest, TrackSceneMissingFromTheBuildListIsReportedAndTheMenuStays) {
  Page p;
  // Track 0 is open, so the lock does not interfere and play gets as far as looking up the scene
  // name.
  p.scenes[0] = "Track_Nowhere";
  Build(p);
  Start();
  ui_->LoadASceneWhenPlayIsPressed_MainMenu();
  EXPECT_TRUE(Logged("\"Track_Nowhere\", which is not in the build list"));
  // The name is checked before the page changes, so the player is not left on the loading page.
  EXPECT_EQ(ShownPage(), 0);
  Frames(4);
  EXPECT_EQ(world().scenes().active_scene_name(), "Menu");
  EXPECT_TRUE(ui_);
}

TEST_F(TrackPageTest, DamagedShownTrackIsBroughtInsideTheTable) {
  Build();
  Start();
  // An index outside the table is first moved to the nearest valid track, and the step is taken
  // from there.
  menu_->CurrentScene = 9;
  ui_->NextScene();  // 9 → 4, then on to 0
  EXPECT_EQ(menu_->CurrentScene, 0);
  EXPECT_TRUE(Logged("'CurrentScene' = 9 is outside the 5 tracks"));
  menu_->CurrentScene = -3;
  ui_->LastScene();  // -3 → 0, then back to 4
  EXPECT_EQ(menu_->CurrentScene, 4);
}

TEST_F(TrackPageTest, DifficultyCyclesEasyMediumExpert) {
  struct Case {
    bool stored;
    int value;
    const char* textAtCreation;
  };
  // No key: shown as Easy (a missing int reads 0). Out of range: the text stays, and the
  // first press starts again at Easy.
  const Case cases[] = {{false, 0, "Easy"}, {true, 1, "Medium"}, {true, 7, "?"}, {true, -4, "?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TearDown();
    log_.clear();
    SetUp();
    if (c.stored) store().set_int(PrefKeys::DifficultyChoise, c.value);
    Build();
    // Start() is never called here: the text is set by the creation call, and an out-of-range
    // value leaves the "?" in place.
    EXPECT_EQ(ui_->TextDifficulty->text, c.textAtCreation);
    std::vector<int> values;
    std::vector<std::string> texts;
    for (int press = 0; press < 4; ++press) {
      ui_->chooseDifficulty();
      values.push_back(store().get_int(PrefKeys::DifficultyChoise));
      texts.push_back(ui_->TextDifficulty->text);
    }
    // A stored Medium (1) moves on to 2, so four presses give 2, 0, 1, 2. The other cases begin at
    // 0 and give 0, 1, 2, 0. With no key stored, the first press therefore writes the Easy that
    // was already shown.
    const int first = c.stored && c.value == 1 ? 2 : 0;
    std::vector<int> want;
    for (int press = 0; press < 4; ++press) want.push_back((first + press) % 3);
    EXPECT_EQ(values, want);
    const char* names[] = {"Easy", "Medium", "Expert"};
    for (int press = 0; press < 4; ++press) EXPECT_EQ(texts[press], names[want[press]]);
    if (c.value < 0 || c.value > 2) EXPECT_TRUE(Logged("is not 0, 1 or 2"));
  }
}

TEST_F(TrackPageTest, RewardOpensTheShownTrack) {
  store().set_int(PrefKeys::LastTableLoaded, 4);
  Build();
  Start();
  ASSERT_TRUE(ui_->b_lock);
  // The reward applies to the track shown now, 4. It writes the lock key, clears the cached flag,
  // hides the lock picture and opens the table entry, so play and browsing agree afterwards.
  ui_->F_Reward();
  EXPECT_EQ(store().get_string(PrefKeys::SceneLock("Track_4")), "Unlocked");
  EXPECT_FALSE(ui_->b_lock);
  EXPECT_FALSE(menu_->ButtonLock->active_self());
  EXPECT_TRUE(menu_->UnlockOrLock[4]);
}

TEST_F(TrackPageTest, QuitAsksTheProgramToEnd) {
  Build();
  ASSERT_FALSE(engine::Application::quit_requested());
  // Called by its operation name, so the test also fails if that name is no longer registered.
  ASSERT_TRUE(ui_->invoke_operation("F_QuitGame", {}));
  EXPECT_TRUE(engine::Application::quit_requested());
}

TEST_F(TrackPageTest, BackToTheCarPageAdaptsPanelsAndLabelsToThePlayers) {
  struct Case {
    const char* mode;
    int players;
    bool moreThan4Cars;
    bool j2, j3, j4, camera, trial;
    const char* label;
    bool chooseCar;
  };
  // Before each case: J2 hidden, J3 shown, J4 hidden, camera, trial and car arrows shown, label "?".
  const Case cases[] = {
      {"Arcade", 1, true, false, false, false, true, true, "CPU", false},
      {"Championship", 2, true, true, false, false, false, false, "P2", true},
      {"Arcade", 2, false, true, true, true, true, false, "P2", true},
      {"TimeTrial", 1, true, false, true, false, true, true, "CPU", false},
      {"Arcade", 0, true, false, true, false, true, true, "?", true},
  };
  // One player hides the car arrows and reads "CPU"; two players show J2, hide the trial button
  // and read "P2". The first and fourth cases differ only in the mode, and J3 is hidden in Arcade
  // but stays in TimeTrial. With no player count, everything stays as built.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.players));
    TearDown();
    SetUp();
    store().set_string(PrefKeys::Which_GameMode, c.mode);
    // A count of 0 leaves the key unwritten, which stands for a player count that was never
    // chosen.
    if (c.players) store().set_int(PrefKeys::HowManyPlayers, c.players);
    Build();
    auto& refs = Object(std::string(objRef_MainMenu::kObjectName)).add_component<objRef_MainMenu>();
    refs.showMoreThan4Cars = c.moreThan4Cars;
    // Created after Build(), so the page has to look this object up when it goes back and not when
    // it is created.
    refs.J4Plus_J2_Camera3D = &Object("J4Plus_J2_Camera3D");

    ASSERT_TRUE(track_->invoke_operation("BackFromTrackSelection", {}));
    EXPECT_EQ(J2_->active_self(), c.j2);
    EXPECT_EQ(J3_->active_self(), c.j3);
    EXPECT_EQ(J4_->active_self(), c.j4);
    EXPECT_EQ(refs.J4Plus_J2_Camera3D->active_self(), c.camera);
    EXPECT_EQ(trial_->active_self(), c.trial);
    EXPECT_EQ(track_->TextPlayer2->text, c.label);
    EXPECT_EQ(chooseCar_->active_self(), c.chooseCar);
  }
}

TEST(TrackSelectionFields, NegativePriceIsRefused) {
  TrackSelection t;
  // The bad price is last, so the reported name has to carry the index of the failing element and
  // not just the list's name.
  t.levelprice = {0, 100, -5};
  std::string field, problem;
  EXPECT_FALSE(t.check_fields(field, problem));
  EXPECT_EQ(field, "levelprice[2]");
  t.levelprice = {0, 100};
  EXPECT_TRUE(t.check_fields(field, problem));
}

}  // namespace

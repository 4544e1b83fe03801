// The menu scene's opening: the track table's first-run values and the shown
// track (MainMenu), the opening page after a cold start or a race
// (MainMenuInit), and the choices of player count and mode with their panels,
// navigation and scene change (MainMenuManageChooses).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"
#include "game/common/pref_keys.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/main_menu_init.h"
#include "game/frontend/main_menu_manage_chooses.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/obj_ref_main_menu.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/track_selection.h"
#include "support/test_world.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using engine::GameObject;
using race_test::LogCapture;

constexpr double kFrame = 1.0 / 60.0;
// Page numbers run from 0 to 11. The tests reach page 10, shown while a scene loads, and page 11,
// opened after a championship, so a smaller count would make page(i) index past the end of the
// list.
constexpr int kPages = 12;

/// Remembers the advertising calls the menu makes.
class RecordingAds : public engine::LoggingAds {
 public:
  // Kept in call order, so a comparison with a literal list checks the sequence as well as the set
  // of calls.
  std::vector<std::string> calls;
  // Neither override calls the base version. The rest of LoggingAds, such as the events() table
  // the opening test reads, is inherited unchanged.
  void hide_banner() override { calls.push_back("hide_banner"); }
  void load_interstitial() override { calls.push_back("load_interstitial"); }
};

/// Lets debug lines through while it lives.
class DebugLines {
 public:
  // The old level is read in the initialiser list, before the body changes it. Saved any later it
  // would already be Debug, and the destructor would leave that level on for the tests that
  // follow.
  DebugLines() : old_(engine::log::level()) { engine::log::set_level(engine::log::Level::Debug); }
  ~DebugLines() { engine::log::set_level(old_); }

 private:
  engine::log::Level old_;
};

/// The menu scene built by hand: the page manager "Canvas_MainMenu" with pages 0…11 (page 0,
/// the hub, shown), the event system, the championship manager, the track table
/// "ScrollMenu_Manager" with three tracks (the second locked) and MainMenuInit.
struct MenuScene {
  // The default member initialisers have already made the canvas, page manager and event system
  // when this body runs. The ads recorder goes in before any menu component is added, because the
  // calls are compared from the very first one.
  explicit MenuScene(engine::WorldConfig config = {}) : world(std::move(config)) {
    engine::Ads::install(&ads);
    for (int i = 0; i < kPages; ++i) {
      GameObject& p = world.create_object("Page" + std::to_string(i), &canvas);
      auto& g = p.add_component<engine::CanvasGroup>();
      p.set_active(i == 0);
      g.alpha = i == 0 ? 1.0f : 0.0f;
      // The position in this list is the page number, so pages must be pushed in ascending order
      // for page(i) to return "Page" plus i.
      pages.List_GroupCanvas.push_back(&g);
    }
    // The two focus targets sit on different pages: the hub button on page 0, the car button on
    // page 2, which stays hidden until the opening switches to it.
    hubFirst = &world.create_object("btn_Arcade", &page(0)).add_component<engine::Button>();
    carFirst = &world.create_object("btn_NextCar", &page(2)).add_component<engine::Button>();

    champ = &world.create_object(std::string(championshipM::kObjectName)).add_component<championshipM>();
    // Set by hand so that the manager is in place whatever the component does itself. One test
    // sets it back to null to play a menu without a championship manager.
    championshipM::instance = champ;

    GameObject& table = world.create_object(std::string(MainMenu::kObjectName));
    menu = &table.add_component<MainMenu>();
    // These lists run in parallel: entry i of each describes track i. Entry 1 is therefore
    // "Second", scene "Track2", locked, with its own sprite and background.
    menu->TableName = {"First", "Second", "Third"};
    menu->SceneName = {"Track1", "Track2", "Track3"};
    menu->UnlockOrLock = {true, false, true};
    menu->TableSpriteList = {"tracks/t1.png", "tracks/t2.png", "tracks/t3.png"};
    menu->TableBackgroundSpriteList = {"tracks/b1.png", "tracks/b2.png", "tracks/b3.png"};
    // Two default tables for three tracks. Track3 is left without one on purpose, so the tests can
    // see that no key is written for it and that it does not count as missing.
    menu->LeadName.resize(2);
    menu->LeadName[0].Names = {"Ann", "Bob"};
    menu->LeadName[0].Score = {83000, 90000};
    menu->LeadName[1].Names = {"Cy"};
    menu->LeadName[1].Score = {75500};
    menu->ButtonLock = &world.create_object("Lock");
    menu->S_CurrentScene = &world.create_object("S_CurrentScene");
    menu->S_CurrentScene->add_component<engine::Image>();
    menu->S_CurrentBackground = &world.create_object("S_CurrentBackground");
    menu->S_CurrentBackground->add_component<engine::Image>();
    menu->TextTableName = &world.create_object("txt_TrackName").add_component<engine::Text>();

    GameObject& initObject = world.create_object("MainMenuInit");
    init = &initObject.add_component<MainMenuInit>();
    init->menuManager = &pages;
    init->eventSystem = &events;
    init->btn_FirstHub = hubFirst;
    init->btn_FirstCarSelection = carFirst;
    init->leaderboard = &world.create_object("Leaderboard");
    init->leaderboardShadow = &world.create_object("LeaderboardShadow");
    // The slots are separate fields, so the loop goes over their addresses and gives each its own
    // object. The objects share one name and are told apart only through these fields.
    for (auto* d : {&init->difficulty_01, &init->difficulty_02, &init->difficulty_03, &init->difficulty_04})
      *d = &world.create_object("Difficulty");
  }
  // The body of a destructor runs before the members are destroyed, so the recorder is taken out
  // while it still exists. Without this the engine would keep a pointer to a dead member after the
  // scene is gone.
  ~MenuScene() { engine::Ads::install(nullptr); }

  GameObject& page(int i) { return pages.List_GroupCanvas[i]->game_object(); }
  // Reads each page's own active flag in ascending order, so the result can be compared directly
  // with a literal list. Two pages left on by a faulty switch would both appear.
  std::vector<int> shownPages() {
    std::vector<int> out;
    for (int i = 0; i < kPages; ++i)
      if (page(i).active_self()) out.push_back(i);
    return out;
  }
  /// The first frame: start calls, then Vexo_Init at its end.
  void Start() { world.step_frame(kFrame); }
  engine::Store& store() { return world.store(); }
  // Both objects must be on for true, so a true result covers the panel and its shadow together.
  bool LeaderboardShown() const { return init->leaderboard->active_self() && init->leaderboardShadow->active_self(); }
  // A count rather than a flag: 4 means that all difficulty objects are on, 0 that all are off,
  // and any value between shows a partly applied change.
  int DifficultiesShown() const {
    int n = 0;
    for (auto* d : {&init->difficulty_01, &init->difficulty_02, &init->difficulty_03, &init->difficulty_04})
      n += (*d)->active_self() ? 1 : 0;
    return n;
  }

  RecordingAds ads;  // outlives the world
  // Members are initialised in declaration order, and the canvas, page manager and event system
  // below are created inside this world. Moving it under them would use it before it is built.
  engine::World world;
  GameObject& canvas = world.create_object("Canvas_MainMenu");
  Menu_Manager& pages = canvas.add_component<Menu_Manager>();
  engine::EventSystem& events = world.create_object("EventSystem").add_component<engine::EventSystem>();
  engine::Button* hubFirst = nullptr;
  engine::Button* carFirst = nullptr;
  championshipM* champ = nullptr;
  MainMenu* menu = nullptr;
  MainMenuInit* init = nullptr;
};

// ---------------------------------------------------------------- opening the menu

TEST(MainMenuOpening, FirstRunWritesTheDefaultsAndOpensTheHub) {
  // Nothing is stored beforehand, and that is what makes this a first run. Tests that set
  // LastTableLoaded before Start() do not get the first-run message.
  MenuScene m;
  // The two start messages checked below need this level. The missing-background test is also a
  // first run but does not lower the level, and it captures only its one report.
  DebugLines debug;
  LogCapture log;
  m.Start();

  EXPECT_EQ(m.store().get_int(PrefKeys::LastTableLoaded), 0);
  EXPECT_EQ(m.store().get_int(PrefKeys::TotalCoins), 10000);
  // Each entry is written as name, score, an empty field and the score again, each followed by a
  // comma. Ann with 83000 gives "Ann,83000,,83000," and Bob's entry follows without a separator of
  // its own.
  EXPECT_EQ(m.store().get_string("Track1_Lead"), "Ann,83000,,83000,Bob,90000,,90000,");
  EXPECT_EQ(m.store().get_string("Track2_Lead"), "Cy,75500,,75500,");
  EXPECT_FALSE(m.store().has_key("Track3_Lead")) << "no default table authored";
  EXPECT_EQ(m.store().get_string("Track1_Lock"), "Unlocked");
  // A locked track is marked by the absence of its key, not by a second value. IsUnlocked(1) below
  // is false with nothing stored for Track2.
  EXPECT_FALSE(m.store().has_key("Track2_Lock"));
  EXPECT_EQ(m.store().get_string("Track3_Lock"), "Unlocked");
  EXPECT_TRUE(m.menu->IsUnlocked(0));
  EXPECT_FALSE(m.menu->IsUnlocked(1));
  // The table has indexes 0 to 2. One past the end and one below the start must answer "locked"
  // instead of reading outside the lists.
  EXPECT_FALSE(m.menu->IsUnlocked(3));
  EXPECT_FALSE(m.menu->IsUnlocked(-1));

  // The shown track: the first.
  EXPECT_EQ(m.menu->CurrentScene, 0);
  EXPECT_FALSE(m.menu->ButtonLock->active_self());
  EXPECT_EQ(m.menu->TextTableName->text, "First");
  EXPECT_EQ(m.menu->S_CurrentScene->get_component<engine::Image>()->sprite, "tracks/t1.png");
  EXPECT_EQ(m.menu->S_CurrentBackground->get_component<engine::Image>()->sprite, "tracks/b1.png");
  EXPECT_EQ(m.menu->S_CurrentBackground->transform.local_scale(), engine::Vector3(0.7f, 0.7f, 1.0f));

  // The hub page with its first button focused; the time-trial panel hidden.
  EXPECT_EQ(m.shownPages(), (std::vector<int>{0}));
  EXPECT_EQ(m.events.currentSelectedGameObject(), &m.hubFirst->game_object());
  EXPECT_EQ(m.store().get_int(PrefKeys::WeAreOnTrack), 0);
  EXPECT_FALSE(m.LeaderboardShown());
  // The difficulty objects and the leaderboard take turns: one group is shown while the other is
  // hidden.
  EXPECT_EQ(m.DifficultiesShown(), 4);
  EXPECT_TRUE(log.contains("Start for the first Time"));
  EXPECT_TRUE(log.contains("Start On hub Menu"));

  // Advertising: banner hidden on creation, an interstitial requested on start, empty
  // handlers for every event, and the do-nothing banner call a second later.
  EXPECT_EQ(m.ads.calls, (std::vector<std::string>{"hide_banner", "load_interstitial"}));
  const engine::AdEvents& e = m.ads.events();
  // One handler for each event also shows that a single start registers once, not twice.
  EXPECT_EQ(e.banner_loaded.size(), 1u);
  EXPECT_EQ(e.interstitial_closed.size(), 1u);
  // Only one sixtieth of a second has passed and the call is due after a second, so it must still
  // be pending here.
  EXPECT_TRUE(m.init->is_invoking("showBannerAds"));
  engine::AdEvents::fire(e.banner_load_failed, "no fill");  // handlers do nothing
}

TEST(MainMenuOpening, AFirstRunCutShortGetsItsMissingTablesAndKeepsTheRest) {
  MenuScene m;
  // What a first run killed after its marker used to leave: the marker and one table.
  m.store().set_int(PrefKeys::LastTableLoaded, 0);
  // The name and score differ from the authored default for Track1, so overwriting the stored
  // table would be visible in the check below.
  m.store().set_string("Track1_Lead", "Zed,1000,,1000,");
  LogCapture log;
  m.Start();
  EXPECT_EQ(m.store().get_string("Track1_Lead"), "Zed,1000,,1000,") << "a stored table is kept";
  EXPECT_EQ(m.store().get_string("Track2_Lead"), "Cy,75500,,75500,");
  EXPECT_FALSE(log.contains("Start for the first Time"));
  int warnings = 0;
  // Adds 1 for each matching line, since the comparison yields a bool. Only Track2 is missing
  // here: Track1 is stored and Track3 has no default, so a single warning is expected.
  for (const std::string& line : log.lines) warnings += line.find("best-times table(s) were missing") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST(MainMenuOpening, StoredTablesAreLeftAloneWithoutAWord) {
  MenuScene second;
  LogCapture again;
  second.store().set_int(PrefKeys::LastTableLoaded, 0);
  // Both tracks with an authored default now have their key, so the repair finds nothing missing
  // and has nothing to report.
  second.store().set_string("Track1_Lead", "");
  second.store().set_string("Track2_Lead", "");
  second.Start();
  EXPECT_EQ(second.store().get_string("Track1_Lead"), "");
  EXPECT_FALSE(again.contains("were missing"));
}

TEST(MainMenuOpening, ReturningFromARaceOpensThePageAfterIt) {
  struct Case {
    const char* mode;
    std::vector<int> pages;
    int selected;  // 0 none, 1 hub button, 2 car selection button
    bool timeTrialPanels;
  };
  // Arcade and time trial open the same page with the same focus and differ only in the panels.
  // The championship opens page 11 with nothing focused, and a mode without a page of its own
  // falls back to the hub.
  const Case cases[] = {{"Arcade", {2}, 2, false},
                        {"TimeTrial", {2}, 2, true},
                        {"Championship", {11}, 0, false},
                        {"OnlineMultiPlayer", {0}, 1, false}};
  for (const Case& c : cases) {
    // A new scene for each case, because the store, the page flags and the championship progress
    // are all changed by the opening.
    MenuScene m;
    // The value 1 marks a return from a race. The opening consumes it and writes 0, so the next
    // opening counts as a cold start.
    m.store().set_int(PrefKeys::WeAreOnTrack, 1);
    m.store().set_string(PrefKeys::Which_GameMode, c.mode);
    // Progress and scores start out non-empty so that the reset can be seen. The reset is expected
    // in every case of the table, not just for the championship.
    m.champ->currentTrackInTheList = 3;
    m.champ->listScore = {25, 18, 15, 12};
    m.Start();

    EXPECT_EQ(m.shownPages(), c.pages) << c.mode;
    const GameObject* want = c.selected == 1 ? &m.hubFirst->game_object()
                             : c.selected == 2 ? &m.carFirst->game_object()
                                               : nullptr;
    EXPECT_EQ(m.events.currentSelectedGameObject(), want) << c.mode;
    EXPECT_EQ(m.store().get_int(PrefKeys::WeAreOnTrack), 0) << c.mode;
    EXPECT_EQ(m.champ->currentTrackInTheList, 0) << c.mode;
    EXPECT_TRUE(m.champ->listScore.empty()) << c.mode;
    EXPECT_EQ(m.LeaderboardShown(), c.timeTrialPanels) << c.mode;
    EXPECT_EQ(m.DifficultiesShown(), c.timeTrialPanels ? 0 : 4) << c.mode;
  }
}

TEST(MainMenuOpening, ReturningFromAnArcadeRaceOpensTheCarSelectionForPlayerOne) {
  MenuScene m;
  auto& cars = m.world.create_object("CarSelection", &m.page(2)).add_component<CarSelection>();
  // One entry gives the selection a car to choose. The other opening tests have no CarSelection at
  // all, and page 2 must open there too.
  cars.ListOfCars.resize(1);
  m.store().set_int(PrefKeys::WeAreOnTrack, 1);
  m.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  m.Start();
  EXPECT_EQ(m.shownPages(), (std::vector<int>{2}));
  EXPECT_TRUE(m.store().has_key(PrefKeys::PlayerCarLastSelection(0))) << "initCarSelection(0) stores player 1's car";
  EXPECT_EQ(m.store().get_int(PrefKeys::WeAreOnTrack), 0);
}

TEST(MainMenuOpening, WithoutAChampionshipManagerTheResetIsSkipped) {
  MenuScene m;
  // Cleared after the fixture set it and before the first frame, so the opening meets a null
  // instance. Only the reset of progress is skipped: page 11 must still open.
  championshipM::instance = nullptr;
  m.store().set_int(PrefKeys::WeAreOnTrack, 1);
  m.store().set_string(PrefKeys::Which_GameMode, "Championship");
  DebugLines debug;
  LogCapture log;
  m.Start();
  EXPECT_EQ(m.shownPages(), (std::vector<int>{11}));
  EXPECT_TRUE(log.contains("no championship manager yet"));
}

TEST(MainMenuOpening, WithoutAPageManagerTheOpeningIsReported) {
  MenuScene m;
  m.init->menuManager = nullptr;
  LogCapture log;
  m.Start();
  // Page 0 is still on because the fixture left it so; without a manager no switch takes place.
  EXPECT_EQ(m.shownPages(), (std::vector<int>{0}));
  EXPECT_TRUE(log.contains("field 'menuManager'"));
  EXPECT_EQ(m.store().get_int(PrefKeys::WeAreOnTrack), 0);
}

// ---------------------------------------------------------------- the shown track

TEST(MainMenuTrack, TheStoredTrackIsShownAndOneOutsideTheTableIsReset) {
  struct Case {
    int stored;
    int shown;
    bool warned;
  };
  // Three tracks make 0 to 2 valid. Stored 2 is the last one kept, while 3, the first past the
  // end, as well as -1 and 99 fall back to track 0 with a warning.
  for (const Case& c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 0, true}, Case{-1, 0, true}, Case{99, 0, true}}) {
    MenuScene m;
    m.store().set_int(PrefKeys::LastTableLoaded, c.stored);
    LogCapture log;
    m.Start();
    EXPECT_EQ(m.menu->CurrentScene, c.shown) << c.stored;
    // The stored value is corrected too, not just the shown track. Otherwise the next reader of
    // the key would meet the same bad number again.
    EXPECT_EQ(m.store().get_int(PrefKeys::LastTableLoaded), c.warned ? 0 : c.stored) << c.stored;
    // Comparing with the flag checks both directions: the warning with the rejected number must
    // appear for bad values and be absent for good ones. The whole log is not counted, since the
    // default tables are missing here too and can add a warning of their own.
    EXPECT_EQ(log.contains("stored 'LastTableLoaded' " + std::to_string(c.stored)), c.warned) << c.stored;
    EXPECT_EQ(m.menu->TextTableName->text, m.menu->TableName[c.shown]);
    EXPECT_EQ(m.menu->S_CurrentBackground->get_component<engine::Image>()->sprite,
              m.menu->TableBackgroundSpriteList[c.shown]);
    EXPECT_EQ(m.menu->ButtonLock->active_self(), c.shown == 1) << "track 2 is locked";
    EXPECT_FALSE(log.contains("Start for the first Time")) << "not a first run";
  }
}

TEST(MainMenuTrack, AMissingBackgroundIsReportedAndTheRestIsShown) {
  MenuScene m;
  m.menu->S_CurrentBackground = nullptr;
  LogCapture log;
  m.Start();
  // Exactly one line: the missing field is reported once, and the rest of this first run logs
  // nothing at this level.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("MainMenu on 'ScrollMenu_Manager': field 'S_CurrentBackground'"), std::string::npos);
  EXPECT_EQ(m.menu->S_CurrentScene->get_component<engine::Image>()->sprite, "tracks/t1.png");

  // Building a second scene while m lives moves the installed ads recorder and
  // championshipM::instance to the new one. That does no harm here, as m has already run its only
  // frame.
  MenuScene bare;
  // Removes only the Image and keeps the object, so the field is set but has nothing to draw with.
  // The scale is still expected below because it belongs to the object's transform.
  bare.world.destroy(*bare.menu->S_CurrentBackground->get_component<engine::Image>());
  LogCapture log2;
  bare.Start();
  EXPECT_TRUE(log2.contains("'S_CurrentBackground': 'S_CurrentBackground' has no Image"));
  EXPECT_EQ(bare.menu->S_CurrentBackground->transform.local_scale(), engine::Vector3(0.7f, 0.7f, 1.0f));
}

/// Loads a scene file holding one MainMenu with `fields`; returns the refusal ("" when loaded).
std::string LoadMainMenu(const nlohmann::json& fields) {
  const std::string dir = testing_support::make_temp_dir("main-menu-data");
  // In nlohmann::json a braced list of pairs that each begin with a string becomes an object, and
  // one more pair of braces around it makes an array. Dropping a brace here changes the shape of
  // the scene file.
  nlohmann::json scene = {{"scene", "Menu"},
                          {"objects", {{{"name", "ScrollMenu_Manager"},
                                        {"components", {{{"type", "MainMenu"}, {"fields", fields}}}}}}}};
  testing_support::write_file(dir + "/scenes/menu.json", scene.dump());
  std::string refusal;
  {
    // The inner block destroys the world before the directory it was configured with is removed.
    engine::World world(testing_support::config_for(dir));
    try {
      world.scenes().load_scene_file("scenes/menu.json", "Menu");
    } catch (const std::exception& e) {
      // A refusal arrives as an exception, and its text is what the caller searches for the
      // field's name. An untouched empty string stands for a successful load.
      refusal = e.what();
    }
  }
  std::filesystem::remove_all(dir);
  return refusal;
}

TEST(MainMenuData, TablesThatCannotWorkAreRefusedAtLoad) {
  // Two tracks but only one default table, so this input also covers a LeadName list shorter than
  // the track list.
  const nlohmann::json good = {
      {"TableName", {"A", "B"}},
      {"SceneName", {"TrackA", "TrackB"}},
      {"UnlockOrLock", {true, false}},
      {"TableSpriteList", {"a.png", "b.png"}},
      {"TableBackgroundSpriteList", {"ba.png", "bb.png"}},
      {"LeadName", {{{"Names", {"Ann", "Bob"}}, {"Score", {1000, 2000}}}}},
  };
  EXPECT_EQ(LoadMainMenu(good), "");

  struct Case {
    const char* pointer;  // JSON pointer of the value replaced
    nlohmann::json value;
    const char* field;    // the field the refusal names
  };
  // There are two scenes, so lists with none, one or three entries are refused, and so are three
  // default tables. A braced single value such as {"A"} is a one-element array. The name "B,ob" is
  // refused because commas separate the fields of a stored table, and it would be read back as two
  // fields.
  const Case cases[] = {
      {"/TableName", {"A"}, "'TableName'"},
      {"/UnlockOrLock", {true, false, true}, "'UnlockOrLock'"},
      {"/TableSpriteList", nlohmann::json::array(), "'TableSpriteList'"},
      {"/TableBackgroundSpriteList", {"ba.png"}, "'TableBackgroundSpriteList'"},
      {"/SceneName/1", "", "'SceneName[1]'"},
      {"/TableBackgroundSpriteList/0", "", "'TableBackgroundSpriteList[0]'"},
      {"/LeadName", nlohmann::json::array({{{"Names", {"C"}}, {"Score", {1}}}, {{"Names", {"C"}}, {"Score", {1}}},
                                           {{"Names", {"C"}}, {"Score", {1}}}}),
       "'LeadName'"},
      {"/LeadName/0/Score", {1000}, "'LeadName[0].Score'"},
      {"/LeadName/0/Names/1", "B,ob", "'LeadName[0].Names[1]'"},
  };
  for (const Case& c : cases) {
    // Starts from a new copy of the good data, so each case carries exactly one change and the
    // refusal can only be about that one.
    nlohmann::json bad = good;
    bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
    const std::string refusal = LoadMainMenu(bad);
    // If the data were loaded after all, refusal would be empty, the search would find nothing and
    // the case would fail.
    EXPECT_NE(refusal.find(c.field), std::string::npos) << c.pointer << ": " << refusal;
  }

  // A default table may cover only the first tracks.
  nlohmann::json shorter = good;
  shorter["LeadName"] = nlohmann::json::array();
  EXPECT_EQ(LoadMainMenu(shorter), "");
}

// ---------------------------------------------------------------- mode and player choices

/// The mode page: the chooser with its back and validate buttons, the track page's player
/// previews ("TrackSelection") and the car panels' holder ("ObjectsReference").
struct ModePage : MenuScene {
  // The base constructor has built the menu by now. The chooser receives only its three buttons;
  // the track page and the panel holder are not handed to it and have to be found in the world.
  explicit ModePage(engine::WorldConfig config = {}) : MenuScene(std::move(config)) {
    GameObject& o = world.create_object("MainMenuManageChooses", &page(1));
    chooser = &o.add_component<MainMenuManageChooses>();
    chooser->btn_BackSelectMode = &world.create_object("btn_Back", &page(1)).add_component<engine::Button>();
    chooser->btn_ValidateChampionship = &world.create_object("btn_GoChamp", &page(1)).add_component<engine::Button>();
    chooser->btn_ValidateArcadeTrial = &world.create_object("btn_GoArcade", &page(1)).add_component<engine::Button>();
    track = &world.create_object(std::string(TrackSelection::kObjectName)).add_component<TrackSelection>();
    track->J2 = &world.create_object("J2");
    track->J3 = &world.create_object("J3");
    track->J4 = &world.create_object("J4");
    refs = &world.create_object(std::string(objRef_MainMenu::kObjectName)).add_component<objRef_MainMenu>();
    refs->carSelection_J4Plus = &world.create_object("J4Plus");
    // Runs the opening once everything exists. Page 1 is opened only afterwards, because the
    // opening itself ends on the hub and would hide it again.
    Start();
    pages.GoToOtherPageWithHisNumber(1);
  }
  /// "J2 J3 J4 J4Plus" as 1/0 flags of being shown.
  std::string Panels() const {
    // The order of this list fixes the meaning of each digit: "1001" says that J2 and J4Plus are
    // shown while J3 and J4 are hidden.
    std::string s;
    for (GameObject* o : {track->J2.get(), track->J3.get(), track->J4.get(), refs->carSelection_J4Plus.get()})
      s += o->active_self() ? '1' : '0';
    return s;
  }
  void SetPanels(bool shown) {
    for (GameObject* o : {track->J2.get(), track->J3.get(), track->J4.get(), refs->carSelection_J4Plus.get()})
      o->set_active(shown);
  }

  MainMenuManageChooses* chooser = nullptr;
  TrackSelection* track = nullptr;
  objRef_MainMenu* refs = nullptr;
};

TEST(MainMenuChoices, PlayerCountAndModeStoreOnlyWhatTheRaceKnows) {
  ModePage m;
  m.chooser->Choose_Solo_Or_Multi("Multi");
  EXPECT_EQ(m.store().get_int(PrefKeys::HowManyPlayers), 2);
  m.chooser->Choose_Solo_Or_Multi("Solo");
  EXPECT_EQ(m.store().get_int(PrefKeys::HowManyPlayers), 1);
  // An unknown word is remembered in the chooser's field but not stored, so the count keeps the 1
  // written by "Solo" just before.
  m.chooser->Choose_Solo_Or_Multi("Trio");
  EXPECT_EQ(m.chooser->b_ModeSoloMulti, "Trio");
  EXPECT_EQ(m.store().get_int(PrefKeys::HowManyPlayers), 1);

  // Championship comes last, so it is the stored value the next loop must find unchanged after
  // each mode that is not stored.
  for (const char* mode : {"Arcade", "TimeTrial", "Championship"}) {
    m.chooser->Choose_GameMode(mode);
    EXPECT_EQ(m.store().get_string(PrefKeys::Which_GameMode), mode);
  }
  for (const char* mode : {"OnlineMultiPlayer", "Drift"}) {
    m.chooser->Choose_GameMode(mode);
    EXPECT_EQ(m.chooser->b_GameMode, mode);
    EXPECT_EQ(m.store().get_string(PrefKeys::Which_GameMode), "Championship") << mode;
  }

  // The bound operation names.
  EXPECT_TRUE(m.chooser->invoke_operation("Choose_Solo_Or_Multi", std::string("Multi")));
  EXPECT_TRUE(m.chooser->invoke_operation("Choose_GameMode", std::string("Arcade")));
  EXPECT_EQ(m.store().get_int(PrefKeys::HowManyPlayers), 2);
  EXPECT_EQ(m.store().get_string(PrefKeys::Which_GameMode), "Arcade");
}

TEST(MainMenuChoices, ArcadeAndChampionshipAdaptThePlayerPanels) {
  struct Case {
    bool moreThan4Cars;
    bool withTrackPage;
    const char* players;
    const char* mode;
    bool panelsBefore;
    const char* after;  // J2 J3 J4 J4Plus
  };
  // With a track page, the flag on hides J3 and J4, and J2 as well for one player; the flag off
  // shows all three. J4Plus keeps its earlier state in those rows. Without a track page the other
  // three stay as they were and J4Plus is hidden. "Trio" and the time trial change nothing.
  const Case cases[] = {
      {true, true, "Multi", "Arcade", true, "1001"},        // the second player's panel stays
      {true, true, "Solo", "Championship", true, "0001"},
      {true, true, "Multi", "TimeTrial", true, "1111"},     // the time trial changes no panel
      {true, true, "Trio", "Arcade", true, "1111"},
      {false, true, "Solo", "Arcade", false, "1110"},
      {false, true, "Multi", "Championship", false, "1110"},
      {false, true, "Trio", "Arcade", false, "0000"},
      {true, false, "Solo", "Arcade", true, "1110"},        // no track page: only the 4+ panel
  };
  for (const Case& c : cases) {
    ModePage m;
    m.refs->showMoreThan4Cars = c.moreThan4Cars;
    m.SetPanels(c.panelsBefore);
    // Switching the object off is enough to count as having no track page. The panels are separate
    // objects, so their own flags are not touched by it.
    if (!c.withTrackPage) m.track->game_object().set_active(false);
    // The player count has to be chosen first, because the mode choice adapts the panels according
    // to it: the "Multi" and "Trio" arcade rows differ only in this word.
    m.chooser->Choose_Solo_Or_Multi(c.players);
    m.chooser->Choose_GameMode(c.mode);
    EXPECT_EQ(m.Panels(), c.after) << c.players << " " << c.mode << " moreThan4Cars " << c.moreThan4Cars;
  }
}

TEST(MainMenuChoices, ThePressHandlersPointTheBackButtonDownAtTheShownValidateButton) {
  ModePage m;
  engine::Navigation& nav = m.chooser->btn_BackSelectMode->navigation;
  GameObject& up = m.world.create_object("Up");
  // Two other directions get a target beforehand, so the loop can show that a handler changes only
  // the downward link and does not replace the whole navigation.
  nav.selectOnUp = &up;
  nav.selectOnLeft = &up;
  // The targets alternate between the two validate buttons, so every handler has to change the
  // link left by the one before it. A handler that did nothing would be noticed.
  const std::pair<const char*, engine::Button*> cases[] = {
      {"Vexo_PressButtonChampionship", m.chooser->btn_ValidateChampionship.get()},
      {"Vexo_PressButtonArcadeTrial", m.chooser->btn_ValidateArcadeTrial.get()},
      {"Vexo_PressButtonBackFromChampionship", m.chooser->btn_ValidateChampionship.get()},
      {"Vexo_PressButtonBackFromArcadeTrial", m.chooser->btn_ValidateArcadeTrial.get()},
  };
  for (const auto& [operation, target] : cases) {
    ASSERT_TRUE(m.chooser->invoke_operation(operation, {})) << operation;
    EXPECT_EQ(nav.selectOnDown.get(), &target->game_object()) << operation;
    EXPECT_EQ(nav.selectOnUp.get(), &up);
    EXPECT_EQ(nav.selectOnLeft.get(), &up);
  }

  m.chooser->btn_BackSelectMode = nullptr;
  LogCapture log;
  m.chooser->Vexo_PressButtonChampionship();
  EXPECT_TRUE(log.contains("field 'btn_BackSelectMode'"));
}

/// A mode page in a World whose scene list holds the menu and one track.
class SceneChange : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("menu-scene-change");
    // "Start" and "Menu" share one empty scene file. The menu itself is built by hand, so only
    // Track1 needs an object by which its arrival can be recognised.
    testing_support::write_file(dir_ + "/project.json", R"({ "scenes": [
      { "name": "Start", "file": "scenes/start.json" },
      { "name": "Menu", "file": "scenes/start.json" },
      { "name": "Track1", "file": "scenes/track1.json" } ] })");
    testing_support::write_file(dir_ + "/scenes/start.json", R"({ "objects": [] })");
    testing_support::write_file(dir_ + "/scenes/track1.json", R"({ "objects": [ { "name": "Road" } ] })");
    m_ = std::make_unique<ModePage>(testing_support::config_for(dir_));
    m_->world.scenes().load_build_list();
    // Page 1 was opened at the end of the ModePage constructor, after its only frame. This step
    // gives the objects on it a frame before a test uses them.
    m_->world.step_frame(kFrame);
  }
  void TearDown() override {
    // The world goes first, then the directory its configuration points to.
    m_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Empty until a scene from the list has been loaded, since the menu was built by hand. The tests
  // use this to tell that the menu is still in place.
  std::string Scene() const { return m_->world.scenes().active_scene_name(); }

  std::string dir_;
  std::unique_ptr<ModePage> m_;
};

TEST_F(SceneChange, ELoadLCDShowsTheLoadingPageThenReplacesTheMenu) {
  // The chooser sits on page 1, which the loading page hides: the load must still happen.
  ASSERT_TRUE(m_->chooser->invoke_operation("E_Load_LCD", std::string("Track1")));
  // Checked before any frame is stepped: the loading page must be up as soon as the operation
  // returns.
  EXPECT_EQ(m_->shownPages(), (std::vector<int>{10}));
  m_->world.step_frame(kFrame);
  EXPECT_EQ(Scene(), "") << "the load waits for two frame ends";
  // Bounded, so a load that never happens ends in a failed check instead of an endless loop. The
  // exact frame of the change is left open.
  for (int i = 0; i < 6 && Scene() != "Track1"; ++i) m_->world.step_frame(kFrame);
  EXPECT_EQ(Scene(), "Track1");
  EXPECT_NE(m_->world.find("Road"), nullptr);
  // From here on the fixture's references to menu objects, such as pages and chooser, point to
  // destroyed objects. Only the world may still be used.
  EXPECT_EQ(m_->world.find("Canvas_MainMenu"), nullptr);
}

TEST_F(SceneChange, ASceneOutsideTheListLeavesTheMenuAsItIs) {
  LogCapture log;
  m_->chooser->Vexo_PressButtonOnlineMultiplayer();
  m_->chooser->E_Load_LCD("Track9");
  // More frames than the two a load waits for, so a load started by mistake would have shown
  // itself by now.
  m_->world.run_frames(6, kFrame);
  EXPECT_EQ(Scene(), "");
  EXPECT_EQ(m_->shownPages(), (std::vector<int>{1})) << "no loading page either";
  EXPECT_FALSE(m_->chooser->is_sequence_running("E_Load_LCD"));
  // One report for each refused request, in the order of the requests, and nothing else.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("no scene named 'Vexo_Lobby' in the scene list"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("'Track9'"), std::string::npos);
}

}  // namespace

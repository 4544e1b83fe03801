// What a race pays and what a championship opens, as a player meets it: an
// arcade race's result page with every car and the coins for the place, and a
// whole championship from the start page to its final standings with keys
// only (the autopilot drives and presses through the pages between races).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "engine/input/script_player.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/championship/race_result_table.h"
#include "game/championship/time_result.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_manager.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

using testing_support::ProcessResult;
using testing_support::run_vexo;

/// The text of child `k` of a result row.
std::string Cell(const engine::GameObject& row, size_t k) {
  const engine::Text* t = row.children().at(k)->get_component<engine::Text>();
  return t ? t->text : "<no text>";
}

// Keys through the menu into an arcade race, the race to its result page, then a moment on it.
TEST(ResultsFlow, AnArcadeRacePaysForThePlaceAndListsEveryCar) {
  const std::string dir = testing_support::make_temp_dir("results-arcade");
  {
    engine::WorldConfig cfg = testing_support::config_for(testing_support::content_dir());
    engine::World world(cfg);
    world.set_store(engine::Store::open_in_folder(dir));
    engine::ScriptPlayer script(engine::ScriptedInput::load(testing_support::content_dir() + "/scripts/menu_keyboard.json"));
    world.add_system(script);
    Game_Manager::autopilotEveryRace = true;
    world.scenes().load_build_list();
    world.scenes().load_scene(0);
    auto result_page_shown = [] {
      Game_Manager* gm = Game_Manager::instance.get();
      return gm && gm->canvas_MainMenu && gm->canvas_MainMenu->CurrentPage == 6;
    };
    int frames = 0;
    for (; frames < 40000 && !result_page_shown(); ++frames) world.step_frame(1.0 / 60.0);
    ASSERT_TRUE(result_page_shown()) << "no result page after " << frames << " frames";
    for (int i = 0; i < 60; ++i) world.step_frame(1.0 / 60.0);
    Game_Manager::autopilotEveryRace = false;

    LapCounter* lc = world.find_component<LapCounter>();
    ASSERT_NE(lc, nullptr);
    const int place = lc->carPosition.at(0);
    ASSERT_GE(place, 1);
    // The menu script bought the second car (1500 of the first 10000), then the race paid.
    EXPECT_EQ(world.store().get_int(PrefKeys::TotalCoins), 10000 - 1500 + 3000 / place);

    TimeResult* screen = world.find("Page_ResultArcade")->get_component<TimeResult>();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->playerPos->text.find("Position !!"), std::string::npos) << screen->playerPos->text;
    EXPECT_EQ(screen->ingameCoins->text, "Coins Earned : " + std::to_string(3000 / place));

    // One row per car: places 1…n in order, a name and a time on each.
    RaceResultTable* table = world.find_component<RaceResultTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->objScoreContent);
    std::vector<const engine::GameObject*> rows;
    for (const engine::GameObject* row : table->objScoreContent->children())
      if (row->active_self()) rows.push_back(row);
    ASSERT_EQ(rows.size(), lc->carController.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(Cell(*rows[k], 0), std::to_string(k + 1));
      EXPECT_FALSE(Cell(*rows[k], 1).empty());
      EXPECT_NE(Cell(*rows[k], 2).find(':'), std::string::npos) << "row " << k + 1 << ": " << Cell(*rows[k], 2);
    }
    EXPECT_EQ(Cell(*rows[static_cast<size_t>(place - 1)], 1), "P1");
  }
  std::filesystem::remove_all(dir);
}

// A time trial: the name entry's OK stores the time once and opens the track's best times.
TEST(ResultsFlow, ATimeTrialEndsOnTheTracksBestTimes) {
  const std::string dir = testing_support::make_temp_dir("results-time-trial");
  {
    engine::WorldConfig cfg = testing_support::config_for(testing_support::content_dir());
    engine::World world(cfg);
    world.set_store(engine::Store::open_in_folder(dir));
    world.store().set_string(PrefKeys::Which_GameMode, "TimeTrial");
    world.store().set_string(PrefKeys::LastTimeTrialPlayer, "YOU");
    Game_Manager::autopilotEveryRace = true;
    world.scenes().load_build_list();
    world.scenes().load_scene("Track_01");
    auto page = [] {
      Game_Manager* gm = Game_Manager::instance.get();
      return gm && gm->canvas_MainMenu ? gm->canvas_MainMenu->CurrentPage : -1;
    };
    int frames = 0;
    for (; frames < 40000 && page() != 9; ++frames) world.step_frame(1.0 / 60.0);
    Game_Manager::autopilotEveryRace = false;
    ASSERT_EQ(page(), 9) << "no name entry after " << frames << " frames";

    engine::Button* ok = world.find("btn_LetterValidation")->get_component<engine::Button>();
    ok->press();
    ok->press();  // a double press stores the time once
    for (int i = 0; i < 10; ++i) world.step_frame(1.0 / 60.0);
    EXPECT_EQ(page(), 8) << "the best-times page";
    const std::string table = world.store().get_string(PrefKeys::SceneLead("Track_01"));
    EXPECT_EQ(table.find("YOU,"), 0u) << table;
    EXPECT_EQ(table.find("YOU,", 1), std::string::npos) << table;
    const engine::GameObject* names = world.find("txt_BestName");
    ASSERT_NE(names, nullptr);
    EXPECT_NE(names->get_component<engine::Text>()->text.find("YOU"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// The documented command: a fresh store, keys only from the start page into the first
// championship, every track raced, the final standings printed.
TEST(ResultsFlow, TheFirstChampionshipRunsToItsFinalStandings) {
  const std::string dir = testing_support::make_temp_dir("results-championship");
  const ProcessResult r =
      run_vexo("--headless --script " + testing_support::content_dir() +
               "/scripts/championship_keyboard.json --autopilot --until championship-finished --frames 200000 "
               "--data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.output;
  const size_t at = r.output.find("championship standings\n");
  ASSERT_NE(at, std::string::npos) << r.output;

  // The first line under the header is the leader.
  std::istringstream lines(r.output.substr(at));
  std::string line;
  std::getline(lines, line);  // the title
  std::getline(lines, line);  // the column header
  ASSERT_EQ(line.rfind("place  car", 0), 0u) << r.output;
  std::getline(lines, line);
  int place = 0, points = 0;
  char car[64] = {}, driver[32] = {};
  ASSERT_EQ(std::sscanf(line.c_str(), "%d %63s %31s %d", &place, car, driver, &points), 4) << line;
  EXPECT_EQ(place, 1);
  // Three tracks, four cars: a winner of every race has 12 points.
  EXPECT_GE(points, 3 * 1);
  EXPECT_LE(points, 3 * 4);

  auto store = engine::Store::open_in_folder(dir);
  EXPECT_EQ(store->get_int(PrefKeys::TotalCoins), 10000) << "championship races pay no coins";
  // The seeded run's autopilot wins the cup against Easy drivers, so the next one opens with
  // its tracks (the case of a player who does not lead is covered by the results screen's tests).
  ASSERT_STREQ(driver, "autopilot") << r.output;
  EXPECT_EQ(store->get_string(PrefKeys::chamionnshipState), "True,True,False,");
  for (const char* scene : {"Track_04", "Track_02", "Track_05"})
    EXPECT_EQ(store->get_string(PrefKeys::SceneLock(scene)), "Unlocked") << scene;
  EXPECT_NE(store->get_string(PrefKeys::SceneLock("Track_06")), "Unlocked") << "the third cup stays closed";
  std::filesystem::remove_all(dir);
}

}  // namespace

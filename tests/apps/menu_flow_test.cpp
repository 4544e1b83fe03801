// The whole front end as a player goes through it: from the start page through
// the hub, the mode, car and track pages and the loading page into a race on
// Track_01, once with keys only, once with a game pad only and once with a
// pointer only; then back from the result page to the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/script_player.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/common/pref_keys.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_manager.h"
#include "game/race/game_manager.h"
#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

using testing_support::ProcessResult;
using testing_support::run_vexo;

class MenuRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("menu-flow"); }
  void TearDown() override {
    Game_Manager::autopilotEveryRace = false;
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

class MenuFlow : public MenuRun, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string script() const { return testing_support::content_dir() + "/scripts/" + GetParam(); }
};

// A fresh store, the player's path through the menus, then the race to its result page.
TEST_P(MenuFlow, ReachesARaceFromTheStartPage) {
  const ProcessResult r = run_vexo("--headless --script " + script() +
                                   " --autopilot --until race-finished --frames 40000 --data-dir " + dir_);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("place  car"), std::string::npos) << r.output;  // the results table
  EXPECT_NE(r.output.find("Car_02"), std::string::npos) << r.output;      // with the car bought and raced

  // The script bought the second car and raced it: coins paid, the choice stored.
  auto store = engine::Store::open_in_folder(dir_);
  EXPECT_EQ(store->get_int(PrefKeys::TotalCoins), 10000 - 1500);
  EXPECT_EQ(store->get_int(PrefKeys::PlayerUnlockStatus(1)), 1);
  EXPECT_EQ(store->get_int(PrefKeys::PlayerCarLastSelection(0)), 1);
  EXPECT_EQ(store->get_string(PrefKeys::Which_GameMode), "Arcade");
  EXPECT_EQ(store->get_int(PrefKeys::HowManyPlayers), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MenuFlow, ::testing::Values("menu_keyboard.json", "menu_pad.json", "menu_pointer.json"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(5, n.find('.') - 5);  // keyboard, pad, pointer
                         });

// A plain start: the start page, then the menu's hub, with the first-run values in the store.
TEST_F(MenuRun, PlainStartOpensTheHubOnAFreshStore) {
  const ProcessResult r = run_vexo("--headless --frames 400 --data-dir " + dir_ + " --dump " + dir_ + "/dump.json");
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir_ + "/dump.json");
  const nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["scene"], "Menu");
  for (const auto& o : dump["objects"]) {
    if (o["name"] != "Canvas_MainMenu") continue;
    for (const auto& c : o["components"]) {
      if (c["type"] == "Menu_Manager") {
        EXPECT_EQ(c["fields"]["CurrentPage"], 0) << "the hub";
      }
    }
  }

  auto store = engine::Store::open_in_folder(dir_);
  EXPECT_EQ(store->get_int(PrefKeys::TotalCoins), 10000);
  EXPECT_TRUE(store->has_key(PrefKeys::LastTableLoaded));
  EXPECT_EQ(store->get_int(PrefKeys::LastTableLoaded), 0);
  EXPECT_EQ(store->get_int(PrefKeys::WeAreOnTrack), 0);
  EXPECT_EQ(store->get_string(PrefKeys::SceneLock("Track_01")), "Unlocked");
  EXPECT_EQ(store->get_string(PrefKeys::SceneLead("Track_01")).rfind("ACE,176000,,176000,", 0), 0u);
  EXPECT_TRUE(store->has_key(PrefKeys::BindingsMarker));  // the car page reads the bindings
}

// In one process: the keyboard path into the race, the race to its result page, then the
// result page's main-menu button, which must land on the car page with the car loaded.
TEST(MenuFlowInProcess, ResultPageGoesBackToTheCarPage) {
  const std::string dir = testing_support::make_temp_dir("menu-back");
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
    ASSERT_TRUE(result_page_shown()) << "no result page after " << frames << " frames, scene "
                                     << world.scenes().active_scene_name();
    Game_Manager::autopilotEveryRace = false;

    engine::GameObject* back = world.find("btn_MainMenu");
    ASSERT_NE(back, nullptr);
    back->get_component<engine::Button>()->press();
    for (int i = 0; i < 120 && world.scenes().active_scene_name() != "Menu"; ++i) world.step_frame(1.0 / 60.0);
    ASSERT_EQ(world.scenes().active_scene_name(), "Menu");
    for (int i = 0; i < 30; ++i) world.step_frame(1.0 / 60.0);

    Menu_Manager* menu = Menu_Manager::instance.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CurrentPage, 2);
    ASSERT_NE(menu->page(2), nullptr);
    EXPECT_TRUE(menu->page(2)->game_object().active_self());
    EXPECT_EQ(world.store().get_int(PrefKeys::WeAreOnTrack), 0);
    // Player 1's stand shows the car raced last.
    CarSelection* cars = world.find_component<CarSelection>();
    ASSERT_NE(cars, nullptr);
    ASSERT_FALSE(cars->ListOfCars.empty());
    engine::GameObject* stand = cars->ListOfCars[0].pivotToSpawnCar.get();
    ASSERT_NE(stand, nullptr);
    ASSERT_FALSE(stand->children().empty());
    EXPECT_EQ(stand->children().back()->name, "Car_02");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

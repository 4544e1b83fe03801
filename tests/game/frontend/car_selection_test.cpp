// The car page: browsing with buttons, keys and pad axes, buying with the
// menu's coins, the continue button that waits for owned cars, the page
// opening that fills the computer slots, and the display copies on the stands.
#include "game/frontend/car_selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_manager.h"
#include "game/race/inventory_car.h"
#include "game/vehicle/car_controller.h"
#include "support/probe.h"
#include "support/input_feeder.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
constexpr double kFrame = 1.0 / 60.0;

/// Every log line written while it lives.
struct LogLines {
  LogLines() : saved(engine::log::level()) {
    engine::log::set_level(engine::log::Level::Info);
    engine::log::set_sink([this](engine::log::Level l, std::string_view m) { lines.push_back({l, std::string(m)}); });
  }
  ~LogLines() {
    engine::log::set_sink({});
    engine::log::set_level(saved);
  }
  int count(std::string_view part, engine::log::Level at_least = engine::log::Level::Debug) const {
    int n = 0;
    for (const auto& [level, text] : lines)
      if (level >= at_least && text.find(part) != std::string::npos) ++n;
    return n;
  }
  engine::log::Level saved;
  std::vector<std::pair<engine::log::Level, std::string>> lines;
};

using testing_support::Feeder;

std::vector<GameObject*> LiveChildren(const GameObject& o) {
  std::vector<GameObject*> out;
  for (GameObject* c : o.children())
    if (!c->is_destroyed()) out.push_back(c);
  return out;
}

/// A menu with a coin balance and a car page of four slots: slot 0 has cars A…D, slot 1 E…G,
/// slot 2 H and I, slot 3 none. Slots 0…2 have a stand. Cars are tiny templates kept switched
/// off in the World: a body mesh and a wheel with a probe that must never be created.
class CarSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::probe_events().clear();
    menu_.totalCoinstext = &world_.create_object("txt_TotalCoins", &canvas_).add_component<engine::Text>();
    const std::vector<std::vector<std::string>> slots = {{"Car_A", "Car_B", "Car_C", "Car_D"},
                                                         {"Car_E", "Car_F", "Car_G"}, {"Car_H", "Car_I"}, {}};
    for (const auto& names : slots) {
      ItemCar item;
      for (const auto& n : names) item.Cars.push_back({"templates/" + n + ".json", &Template(n)});
      inventory_.inventoryItem.push_back(item);
    }
    GameObject& page = world_.create_object("Page_CarSelection", &canvas_);
    cs_.parentMenu = &page;
    cs_.inventoryItemCar.path = "assets/test_inventory.json";
    cs_.inventoryItemCar.asset = &inventory_;
    cs_.carPrice = {0, 500, 1000, 1500};
    cs_.carPriceTab = &world_.create_object("Grp_CarPrice", &page);
    cs_.carPriceText = &cs_.carPriceTab->add_component<engine::Text>();
    cs_.carBuyBtn = &world_.create_object("btn_BuyCar", &page);
    cs_.carLock = &world_.create_object("img_CarLock", &page);
    cs_.carLockedInfo = &world_.create_object("txt_CarLockedInfo", &page);
    cs_.btn_Continue = &world_.create_object("btn_CarContinue", &page).add_component<engine::Button>();
    cs_.carNameText = &world_.create_object("txt_CarName", &page).add_component<engine::Text>();
    for (int i = 0; i < CarSelection::kDetailBars; ++i)
      cs_.carDetailBars[i] = &world_.create_object("img_Detail", &page).add_component<engine::Image>();
    for (int s = 0; s < 4; ++s) {
      CarSelection::_ListOfCars slot;
      if (s < 3) slot.pivotToSpawnCar = &world_.create_object("Pivot_Car_P" + std::to_string(s + 1));
      cs_.ListOfCars.push_back(slot);
    }
    cs_.carPriceTab->set_active(false);
    cs_.carBuyBtn->set_active(false);
    cs_.carLockedInfo->set_active(false);
  }
  void TearDown() override { Menu_Manager::instance = nullptr; }

  GameObject& Template(const std::string& name) {
    GameObject& t = world_.create_object(name);
    t.set_active(false);
    t.add_component<engine::MeshRenderer>();
    GameObject& wheel = world_.create_object("Wheel", &t);
    wheel.add_component<engine::MeshRenderer>();
    wheel.add_component<testing_support::TestProbe>(name);
    return t;
  }

  void Start(int coins = 10000, int players = 1) {
    store().set_int(PrefKeys::TotalCoins, coins);
    store().set_int(PrefKeys::HowManyPlayers, players);
    world_.step_frame(kFrame);
  }
  /// Opens the page and lets the computer slots fill.
  void Open() {
    cs_.initCarSelection(0);
    world_.run_frames(5, kFrame);
  }
  void Press(KeyCode key) {
    feed_.next_frame([key](engine::Input& in) { in.set_key(key, true); });
    world_.step_frame(kFrame);
    feed_.next_frame([key](engine::Input& in) { in.set_key(key, false); });
    world_.step_frame(kFrame);
  }
  engine::Store& store() { return world_.store(); }
  int Car(int slot) const { return cs_.ListOfCars[slot].currentCarSelection; }
  bool PriceShown() const { return cs_.carPriceTab->active_self() && cs_.carBuyBtn->active_self(); }
  /// The preview on slot `slot`'s stand, or nullptr when there is not exactly one.
  GameObject* Preview(int slot) const {
    auto live = LiveChildren(*cs_.ListOfCars[slot].pivotToSpawnCar);
    return live.size() == 1 ? live[0] : nullptr;
  }

  LogLines log_;
  engine::World world_{testing_support::config_for(testing_support::content_dir())};
  Feeder feed_{world_};
  InventoryCar inventory_;
  GameObject& canvas_ = world_.create_object("Canvas_MainMenu");
  Menu_Manager& menu_ = canvas_.add_component<Menu_Manager>();
  CarSelection& cs_ = world_.create_object("CarSelection").add_component<CarSelection>();
};

TEST_F(CarSelectionTest, ArrowsWrapBothWaysStoreEveryChangeAndShowAMeshOnlyPreview) {
  Start();
  cs_.ListOfCars[0].currentCarSelection = 3;
  std::vector<float> bars;
  for (auto& b : cs_.carDetailBars) {
    EXPECT_GE(b->fillAmount, 0.1f);
    EXPECT_LE(b->fillAmount, 0.9f);
    bars.push_back(b->fillAmount);
  }

  cs_.NextCar(0);
  EXPECT_EQ(Car(0), 0);
  EXPECT_FALSE(cs_.onlyOnce);
  EXPECT_EQ(store().get_int("Player_0_CarLastSelection"), 0);
  EXPECT_EQ(store().get_string("Player_0_Car"), "Car_A");
  EXPECT_EQ(cs_.carNameText->text, "Car A");
  bool changed = false;
  for (int i = 0; i < CarSelection::kDetailBars; ++i) changed |= cs_.carDetailBars[i]->fillAmount != bars[i];
  EXPECT_TRUE(changed) << "NextCar draws new bars";

  for (int i = 0; i < CarSelection::kDetailBars; ++i) bars[i] = cs_.carDetailBars[i]->fillAmount;
  cs_.lastCar(0);
  EXPECT_EQ(Car(0), 3);
  EXPECT_EQ(store().get_int("Player_0_CarLastSelection"), 3);
  EXPECT_EQ(store().get_string("Player_0_Car"), "Car_D");
  for (int i = 0; i < CarSelection::kDetailBars; ++i) EXPECT_EQ(cs_.carDetailBars[i]->fillAmount, bars[i]);
  EXPECT_TRUE(cs_.b_CarIsSelected);

  world_.step_frame(kFrame);
  GameObject* copy = Preview(0);
  ASSERT_NE(copy, nullptr) << "the earlier preview is gone";
  EXPECT_EQ(copy->name, "Car_D");
  EXPECT_TRUE(copy->active_in_hierarchy());
  EXPECT_EQ(copy->transform.local_position(), engine::Vector3(0.0f));
  std::vector<engine::MeshRenderer*> meshes;
  copy->get_components_in_children(meshes);
  EXPECT_EQ(meshes.size(), 2u);
  EXPECT_EQ(copy->get_component_in_children<testing_support::TestProbe>(), nullptr);
  EXPECT_TRUE(testing_support::probe_events().empty()) << "no stripped part may be created";
}

TEST_F(CarSelectionTest, BadSlotsPricesAndEmptyListsAreReportedNotFollowed) {
  cs_.carPrice = {0, 500};  // cars 2 and 3 have no price
  Start();
  cs_.NextCar(7);
  cs_.lastCar(-1);
  EXPECT_EQ(log_.count("ListOfCars", engine::log::Level::Error), 2);
  EXPECT_TRUE(cs_.onlyOnce) << "an ignored call changes nothing";

  cs_.NextCar(0);
  cs_.NextCar(0);  // car 2: unpriced, so free but still locked
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(cs_.carPriceText->text, "0");
  cs_.NextCar(0);
  EXPECT_EQ(log_.count("'carPrice'", engine::log::Level::Warning), 1) << "one line, not one per car";

  // Slot 3 has no cars: stepping does nothing, loading it says so.
  cs_.NextCar(3);
  cs_.lastCar(3);
  EXPECT_EQ(Car(3), 0);
  cs_.ListOfCars[3].currentCarSelection = 5;
  cs_.LoadNewCar(3);
  EXPECT_EQ(Car(3), 0);
  EXPECT_EQ(log_.count("inventoryItem[3].Cars", engine::log::Level::Error), 1);
  EXPECT_TRUE(cs_.b_CarIsSelected);
}

TEST_F(CarSelectionTest, FirstVisitWritesPurchaseFlagsAndBuyingNeedsTheWholePrice) {
  cs_.carPrice = {0, 250, 1000, 1500, 3000};
  Start(900);
  EXPECT_FALSE(store().has_key("PlayerUnlockStatus0"));
  for (int c = 1; c <= 4; ++c) {
    EXPECT_TRUE(store().has_key(PrefKeys::PlayerUnlockStatus(c))) << c;
    EXPECT_EQ(store().get_int(PrefKeys::PlayerUnlockStatus(c)), 0);
  }

  cs_.NextCar(0);
  cs_.NextCar(0);  // car 2, price 1000
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(cs_.carPriceText->text, "1000");
  cs_.buyCarNow();
  EXPECT_EQ(menu_.totalCoins, 900) << "900 does not cover 1000";
  EXPECT_EQ(store().get_int("PlayerUnlockStatus2"), 0);
  EXPECT_TRUE(PriceShown());

  menu_.totalCoins = 1000;
  cs_.buyCarNow();
  EXPECT_EQ(menu_.totalCoins, 0);
  EXPECT_EQ(menu_.totalCoinstext->text, "0");
  EXPECT_EQ(store().get_int(PrefKeys::TotalCoins), 0);
  EXPECT_EQ(store().get_int("PlayerUnlockStatus2"), 1);
  EXPECT_FALSE(PriceShown());
  EXPECT_FALSE(cs_.carLock->active_self());
  cs_.buyCarNow();
  EXPECT_EQ(menu_.totalCoins, 0) << "an owned car is not bought twice";

  cs_.NextCar(0);
  cs_.lastCar(0);
  EXPECT_FALSE(PriceShown()) << "a bought car shows no price when browsed again";

  // A second visit keeps the flags.
  store().set_int("PlayerUnlockStatus2", 1);
  CarSelection& again = world_.create_object("CarSelection2").add_component<CarSelection>();
  again.carPrice = cs_.carPrice;
  world_.step_frame(kFrame);
  EXPECT_EQ(store().get_int("PlayerUnlockStatus2"), 1);
}

TEST_F(CarSelectionTest, NoPageManagerMeansNoPurchase) {
  Start();
  Menu_Manager::instance = nullptr;
  cs_.NextCar(0);
  cs_.buyCarNow();
  EXPECT_EQ(store().get_int("PlayerUnlockStatus1"), 0);
  EXPECT_EQ(log_.count("Menu_Manager", engine::log::Level::Error), 1);
}

TEST_F(CarSelectionTest, ContinueWaitsUntilEveryHumanCarIsOwned) {
  store().set_int("Player_0_CarLastSelection", 2);
  store().set_int("Player_1_CarLastSelection", 0);
  Start(10000, 2);
  EXPECT_TRUE(cs_.btn_Continue->interactable) << "nothing locked before the page opens";

  // The page opens on player 1's stored, locked car: before any arrow press the price shows.
  Open();
  ASSERT_TRUE(cs_.onlyOnce);
  EXPECT_EQ(Car(0), 2);
  EXPECT_FALSE(cs_.btn_Continue->interactable);
  EXPECT_TRUE(cs_.carLockedInfo->active_self());
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(cs_.carPriceText->text, "1000");
  EXPECT_EQ(cs_.tempPlayerNumber, 0);

  // Player 1 moves to a free car, player 2 browses last onto car 1: the buy is player 2's.
  cs_.lastCar(0);
  cs_.lastCar(0);
  EXPECT_TRUE(cs_.btn_Continue->interactable);
  EXPECT_FALSE(PriceShown());
  // Computer slots never hold up the page nor take the buy button.
  cs_.ListOfCars[2].currentCarSelection = 1;
  cs_.LoadNewCar(2);
  EXPECT_EQ(cs_.tempPlayerNumber, 0);
  EXPECT_FALSE(PriceShown());
  EXPECT_TRUE(cs_.btn_Continue->interactable);
  cs_.NextCar(1);
  EXPECT_EQ(cs_.tempPlayerNumber, 1);
  EXPECT_FALSE(cs_.btn_Continue->interactable);
  // Player 1 browses onto car 2: the display follows player 1; back on a free car it
  // returns to player 2, whose car still waits.
  cs_.NextCar(0);
  cs_.NextCar(0);
  EXPECT_EQ(cs_.tempPlayerNumber, 0);
  cs_.lastCar(0);
  cs_.lastCar(0);
  EXPECT_EQ(cs_.tempPlayerNumber, 1);
  EXPECT_EQ(cs_.carPriceText->text, "500");
  EXPECT_TRUE(PriceShown());

  cs_.buyCarNow();
  EXPECT_EQ(menu_.totalCoins, 9500);
  EXPECT_EQ(store().get_int("PlayerUnlockStatus1"), 1);
  EXPECT_TRUE(cs_.btn_Continue->interactable);
  EXPECT_FALSE(cs_.carLockedInfo->active_self());
  cs_.NextCar(0);  // player 1 onto car 1: bought by player 2, so owned for both slots
  EXPECT_EQ(Car(0), 1);
  EXPECT_FALSE(PriceShown());
  EXPECT_TRUE(cs_.HumanCarsOwned());
}

TEST_F(CarSelectionTest, KeysStepHumanSlotsAndPlayerOneKeepsTheArrows) {
  struct Case {
    const char* p1Left;
    const char* p2Left;
    KeyCode key;
    int slot0;  // slot 0's car after the press (from 0: back is 3)
    int slot1;  // slot 1's car after the press (from 0: back is 2)
  };
  const Case cases[] = {
      {"A", "S", KeyCode::A, 3, 0},                 // player 1's own key
      {"A", "S", KeyCode::LeftArrow, 3, 0},         // player 1 still has the arrow
      {"LeftArrow", "S", KeyCode::LeftArrow, 3, 0},  // bound to the arrow: one step, not two
      {"A", "S", KeyCode::S, 0, 2},                 // player 2's key
      {"A", "LeftArrow", KeyCode::LeftArrow, 3, 2},  // player 2 only when the arrow is theirs
      {"A", "S", KeyCode::Q, 0, 0},                 // an unbound key
  };
  Start(10000, 2);
  for (const Case& c : cases) {
    store().set_string("PP_1_Desktop_Left", c.p1Left);
    store().set_string("PP_2_Desktop_Left", c.p2Left);
    store().set_string("PP_1_Desktop_Right", "D");
    store().set_string("PP_2_Desktop_Right", "F");
    cs_.ListOfCars[0].currentCarSelection = 0;
    cs_.ListOfCars[1].currentCarSelection = 0;
    Press(c.key);
    EXPECT_EQ(Car(0), c.slot0) << c.p1Left << " / " << c.p2Left << " key " << engine::key_name(c.key);
    EXPECT_EQ(Car(1), c.slot1) << c.p1Left << " / " << c.p2Left << " key " << engine::key_name(c.key);
  }
  EXPECT_TRUE(cs_.onlyOnce) << "keys do not clear it";

  // A pad button bound for player 2 is seen under its pad's own name.
  store().set_string("PP_2_Pad_Right", "Joystick2Button3");
  world_.input().connect_pad(2, "Pad Two");
  Press(KeyCode::Joystick2Button3);
  EXPECT_EQ(Car(1), 1);
  ASSERT_EQ(cs_.l_gamepadNames.size(), 1u);
  EXPECT_EQ(cs_.l_gamepadNames[0], "Pad Two : 1");

  // One player: player 2's key is nobody's; a hidden page reads no keys.
  store().set_int(PrefKeys::HowManyPlayers, 1);
  Press(KeyCode::F);
  EXPECT_EQ(Car(1), 1);
  cs_.parentMenu->set_active(false);
  Press(KeyCode::RightArrow);
  EXPECT_EQ(Car(0), 0);
}

TEST_F(CarSelectionTest, HeldStickStepsOnceUntilItsOwnAxisRests) {
  // Right on axis 4, left on axis 1: a resting left axis must not free a held right push.
  store().set_string("PP_1_Pad_Right", "Joystick1Axis4");
  store().set_string("PP_1_Pad_Left", "Joystick1Axis1");
  Start();
  EXPECT_TRUE(cs_.l_gamepadActivateJoystick.empty());
  engine::Input& in = world_.input();
  in.connect_pad(1, "Pad One");
  world_.step_frame(kFrame);
  ASSERT_EQ(cs_.l_gamepadActivateJoystick.size(), 1u) << "the guards follow the connected pads";

  in.set_axis(1, 4, 0.9f);
  world_.run_frames(6, kFrame);
  EXPECT_EQ(Car(0), 1) << "a held stick steps once";
  in.set_axis(1, 4, 0.3f);  // back in the rest zone
  world_.step_frame(kFrame);
  in.set_axis(1, 4, 1.0f);
  world_.run_frames(3, kFrame);
  EXPECT_EQ(Car(0), 2);
  in.set_axis(1, 4, 0.0f);
  in.set_axis(1, 1, -0.8f);
  world_.run_frames(3, kFrame);
  EXPECT_EQ(Car(0), 1);

  // Pad 2 steers slot 1; a third pad only grows the guard list.
  in.connect_pad(2, "Pad Two");
  in.connect_pad(3, "Pad Three");
  store().set_string("PP_2_Pad_Right", "Joystick2Axis1");
  in.set_axis(2, 1, 1.0f);
  in.set_axis(3, 1, 1.0f);
  world_.run_frames(3, kFrame);
  EXPECT_EQ(cs_.l_gamepadActivateJoystick.size(), 3u);
  EXPECT_EQ(Car(1), 1);
  in.disconnect_pad(3);
  in.disconnect_pad(2);
  world_.step_frame(kFrame);
  EXPECT_EQ(cs_.l_gamepadActivateJoystick.size(), 1u);
}

TEST_F(CarSelectionTest, PageOpeningKeepsEverySlotInsideItsOwnList) {
  Start(10000, 1);
  // Slot 1 has three cars, slot 0 four: the index drawn for slot 0 is folded into slot 1's
  // list, never loaded as a car slot 1 does not have.
  std::vector<int> seen(3, 0);
  for (int visit = 0; visit < 24; ++visit) {
    Open();
    ASSERT_LT(Car(1), 3);
    ++seen[static_cast<size_t>(Car(1))];
    EXPECT_LT(Car(2), 2);
    EXPECT_EQ(Car(3), 0);
    ASSERT_NE(Preview(1), nullptr);
    EXPECT_EQ(store().get_int("Player_1_CarLastSelection"), Car(1));
  }
  EXPECT_EQ(log_.count("slot 1's"), 0);
  for (int n : seen) EXPECT_GT(n, 0) << "every car of slot 1 comes up";
  EXPECT_GE(log_.count("inventoryItem[3].Cars", engine::log::Level::Error), 1) << "the empty slot is reported";

  // Stored choices beyond a slot's list go back to 0, for player 1 and for player 2.
  store().set_int(PrefKeys::HowManyPlayers, 2);
  store().set_int("Player_0_CarLastSelection", 9);
  store().set_int("Player_1_CarLastSelection", 2);
  Open();
  EXPECT_EQ(Car(0), 0);
  EXPECT_EQ(store().get_int("Player_0_CarLastSelection"), 0);
  EXPECT_EQ(Car(1), 2) << "player 2's own stored car";
  store().set_int("Player_1_CarLastSelection", 3);
  Open();
  EXPECT_EQ(Car(1), 0);

  // Back from the track page: only an empty stand is rebuilt, from the stored choice.
  world_.destroy(*Preview(1));
  world_.step_frame(kFrame);
  store().set_int("Player_1_CarLastSelection", 7);
  store().set_int("Player_2_CarLastSelection", 1);
  GameObject* kept = Preview(2);
  cs_.initCarSelectionFromTrackSelection();
  world_.run_frames(5, kFrame);
  EXPECT_EQ(log_.count("From Track"), 1);
  EXPECT_EQ(Car(1), 0) << "a stored 7 is not one of slot 1's cars";
  ASSERT_NE(Preview(1), nullptr);
  EXPECT_EQ(Preview(1)->name, "Car_E");
  EXPECT_EQ(Preview(2), kept);
}

TEST(CarSelectionPreview, RealCarTemplateBecomesAMeshOnlyDisplayCopy) {
  LogLines log;
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  auto& inventory = static_cast<InventoryCar&>(world.assets().load_asset("assets/inventory_car.json", "InventoryCar"));
  GameObject& stand = world.create_object("Pivot_Car_P1");
  stand.transform.set_position({0.0f, 5.0f, 0.0f});
  CarSelection& cs = world.create_object("CarSelection").add_component<CarSelection>();
  cs.inventoryItemCar.path = "assets/inventory_car.json";
  cs.inventoryItemCar.asset = &inventory;
  cs.parentMenu = &world.create_object("Page_CarSelection");
  CarSelection::_ListOfCars slot;
  slot.pivotToSpawnCar = &stand;
  cs.ListOfCars = {slot};
  world.step_frame(kFrame);

  cs.LoadNewCar(0);
  world.run_frames(30, kFrame);
  auto live = LiveChildren(stand);
  ASSERT_EQ(live.size(), 1u);
  GameObject& copy = *live[0];
  EXPECT_EQ(copy.name, "Car_01");
  EXPECT_EQ(world.store().get_string("Player_0_Car"), "Car_01");
  EXPECT_EQ(copy.get_component_in_children<CarController>(true), nullptr);
  EXPECT_EQ(copy.get_component_in_children<engine::Rigidbody>(true), nullptr);
  EXPECT_EQ(copy.get_component_in_children<engine::Collider>(true), nullptr);
  EXPECT_EQ(copy.get_component_in_children<engine::AudioSource>(true), nullptr);
  std::vector<engine::MeshRenderer*> meshes;
  copy.get_components_in_children(meshes);
  EXPECT_GE(meshes.size(), 5u) << "body, cabin and wheels stay";
  EXPECT_FLOAT_EQ(copy.transform.position().y, 5.0f) << "nothing simulates the copy";
  engine::RaycastHit hit;
  EXPECT_FALSE(world.physics().raycast({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 40.0f))
      << "the copy has no collider in the physics world";
  EXPECT_EQ(log.count("", engine::log::Level::Error), 0);

  // Browsing replaces the copy.
  cs.NextCar(0);
  world.step_frame(kFrame);
  live = LiveChildren(stand);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->name, "Car_02");
  EXPECT_EQ(log.count("", engine::log::Level::Error), 0);
}

}  // namespace

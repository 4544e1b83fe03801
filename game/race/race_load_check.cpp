/*
 * Refuses a track scene during loading if its race could not start, finish or move its cars. The
 * check registers itself with the loader's tree checks, picks the scene's race manager and runs
 * its tests in a fixed order; the first fault throws, so later ones are not looked at. It reads
 * the object tree rather than a world, so it searches by name and works out activity itself.
 * Whether the race spawns its grid decides if car templates or placed cars are examined.
 */
#include "game/race/race_load_check.h"

#include <vector>

#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "game/progress/lap_counter.h"
#include "game/race/countdown.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/race/inventory_car.h"
#include "game/race/inventory_global_prefs.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"

namespace {

/// Players 1 and 2 can be human; cars numbered past them are always computer driven.
constexpr int kMaxHumanPlayers = 2;

/// Active in the scene once adopted: the object and all its parents are active.
bool Active(const engine::GameObject& o) {
  // The walk starts at the object itself, so its own flag counts as well as those of its
  // ancestors.
  for (const engine::GameObject* p = &o; p; p = p->parent())
    if (!p->active_self()) return false;
  return true;
}

// Inactive namesakes are skipped, so they do not hide an active object later in the tree. Null
// means no active match.
const engine::GameObject* FindActive(const engine::ObjectTree& tree, std::string_view name) {
  for (const auto& o : tree)
    if (o->name == name && Active(*o)) return o.get();
  return nullptr;
}

// Holds references only, so it must not outlive the tree, the file name or the manager it was
// built from.
struct SceneAtLoad {
  const engine::ObjectTree& tree;
  const std::string& file;
  const Game_Manager& manager;

  // Empty parts are left out of the message: object X with no component and field "components"
  // gives "file: object 'X': field 'components': ...".
  [[noreturn]] void fail(const std::string& object, const std::string& component, const std::string& field,
                         const std::string& what) const {
    std::string m = file + ": object '" + object + "'";
    if (!component.empty()) m += ": component '" + component + "'";
    if (!field.empty()) m += ": field '" + field + "'";
    throw engine::DataError(m + ": " + what);
  }
  [[noreturn]] void fail_manager(const std::string& field, const std::string& what) const {
    fail(manager.game_object().name, "Game_Manager", field, what);
  }
  // Unset preferences or an empty list count as not being in test mode, and b_TuningZone then
  // decides alone.
  bool spawns() const {
    const InventoryGlobalPrefs* prefs = manager.inventoryItemList.get();
    const bool testMode = prefs && !prefs->inventoryItem.empty() && prefs->inventoryItem[0].b_TestMode;
    return !testMode && !manager.b_TuningZone;
  }
};

void CheckLapCounter(const SceneAtLoad& s) {
  // A reference that is set is accepted without asking whether its object is active.
  if (s.manager.lapcounter) return;
  const std::string name(LapCounter::kObjectName);
  const engine::GameObject* line = FindActive(s.tree, name);
  if (line && line->get_component<LapCounter>()) return;
  s.fail_manager("lapcounter", line ? "is not set, and the object '" + name + "' has no LapCounter; the race would never finish"
                                    : "is not set, and the scene has no active object '" + name +
                                          "' with a LapCounter; the race would never finish");
}

void CheckCountdown(const SceneAtLoad& s) {
  const InventoryCar* config = s.manager.inventoryItemCar.get();
  // A race configuration overrides the manager's own flag, even when b_UseCountdown is true.
  const bool withCountdown = config ? config->b_Countdown : s.manager.b_UseCountdown;
  if (!withCountdown || s.manager.countdown || s.manager.game_object().get_component<Countdown>()) return;
  s.fail_manager("countdown", config ? "is not set and the object has no Countdown, but the race configuration '" +
                                           s.manager.inventoryItemCar.path +
                                           "' starts the race with one (b_Countdown); the cars would stay held"
                                     : "is not set and the object has no Countdown, but b_UseCountdown starts the "
                                       "race with one; the cars would stay held");
}

void CheckDifficultyTable(const SceneAtLoad& s) {
  const std::string name(Game_Manager::kObjectName);
  const engine::GameObject* holder = FindActive(s.tree, name);
  if (holder && holder->get_component<DifficultyManager>()) return;
  // Without an active object of the expected name, the fault is placed on the object that does
  // hold the race manager.
  s.fail(holder ? name : s.manager.game_object().name, "", "components",
         "a track needs a DifficultyManager on the active object \"" + name +
             "\", where the computer drivers look for it; without it the menu's difficulty is ignored");
}

/// Every car template a grid slot can take when the race spawns the grid.
std::vector<const engine::TemplateRef*> SlotCars(const InventoryCar& config, size_t slot) {
  // The pointers lead into `config`, so the list must not outlive it.
  std::vector<const engine::TemplateRef*> cars;
  const auto& slots = config.inventoryItem;
  // A configured slot with an empty list yields no cars and does not fall back to slot 0. With
  // three configured slots, slot 5 takes the other branch and yields slot 0's first car.
  if (slot < slots.size()) {
    for (const engine::TemplateRef& car : slots[slot].Cars) cars.push_back(&car);
  } else if (!slots.empty() && !slots[0].Cars.empty()) {
    cars.push_back(&slots[0].Cars[0]);
  }
  return cars;
}

void CheckSpawnedDrivers(const SceneAtLoad& s) {
  const InventoryCar* config = s.manager.inventoryItemCar.get();
  if (!config) return;  // reported by the race manager when it spawns
  // Slot 0 is left out because player 1 drives it; with four cars, slots 1 to 3 are examined.
  for (int slot = 1; slot < s.manager.howManyCarsInRace; ++slot)
    for (const engine::TemplateRef* car : SlotCars(*config, static_cast<size_t>(slot))) {
      // An unset reference has no root to inspect, so it is passed over here; check_race_config
      // reports it.
      if (!*car || car->root->get_component<CarAI>()) continue;
      // Field paths count from 0 but the message counts slots from 1, so slot 1 reads "grid slot
      // 2" with "inventoryItem[1].Cars".
      const std::string cars = static_cast<size_t>(slot) < config->inventoryItem.size()
                                   ? "inventoryItem[" + std::to_string(slot) + "].Cars"
                                   : "inventoryItem[0].Cars[0]";
      s.fail_manager("inventoryItemCar",
                     "the race configuration '" + s.manager.inventoryItemCar.path + "' gives grid slot " +
                         std::to_string(slot + 1) + " the car template '" + car->path + "' (" + cars +
                         "), whose root has no CarAI; with no human player in that slot the car would never move");
    }
}

void CheckPlacedDrivers(const SceneAtLoad& s) {
  for (const auto& o : s.tree) {
    const CarController* car = o->get_component<CarController>();
    // Numbers up to 2 pass without a driver because a human may take those cars. Zero and negative
    // numbers pass here too; CheckPlacedCars reports them.
    if (!car || !Active(*o) || car->playerNumber <= kMaxHumanPlayers) continue;
    const CarAI* driver = o->get_component<CarAI>();
    if (driver && driver->enabled()) continue;
    s.fail(o->name, "CarController", "playerNumber",
           std::to_string(car->playerNumber) + " is no human player's, and the car has " +
               (driver ? "a disabled CarAI" : "no CarAI") + "; in test mode and the tuning zone the placed cars race "
               "as placed, so this one would never move");
  }
}

}  // namespace

void check_race_scene_at_load(const engine::ObjectTree& tree, const std::string& file) {
  const Game_Manager* manager = nullptr;
  // A manager on the object with the expected name replaces one found earlier; otherwise the first
  // one found is kept.
  for (const auto& o : tree)
    if (const Game_Manager* m = o->get_component<Game_Manager>(); m && (!manager || o->name == Game_Manager::kObjectName))
      manager = m;
  if (!manager) return;
  const SceneAtLoad s{tree, file, *manager};
  CheckLapCounter(s);
  CheckCountdown(s);
  CheckDifficultyTable(s);
  if (s.spawns())
    CheckSpawnedDrivers(s);
  else
    CheckPlacedDrivers(s);
}

namespace {
// Exists for its initializer, which registers the check during static initialisation.
const bool kRegistered = engine::add_tree_check(&check_race_scene_at_load);
}  // namespace

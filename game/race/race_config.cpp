// Registration and checks of the race configuration types.
#include <string>
#include <utility>

#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/race/inventory_car.h"
#include "game/race/inventory_global_prefs.h"

VEXO_REGISTER_ASSET(InventoryCar)
VEXO_REGISTER_ASSET(InventoryGlobalPrefs)
VEXO_REGISTER_COMPONENT(DifficultyManager)

bool DifficultyManager::check_fields(std::string& field, std::string& problem) const {
  // The computer drivers read difficulties[DifficultyChoise] unchecked against the menu's
  // three choices. How many values each list needs depends on the grid, which the scene
  // check below compares (the race manager's fields may not be read yet here).
  constexpr size_t kDifficulties = 3;
  if (difficulties.size() < kDifficulties) {
    field = "difficulties";
    problem = "needs an entry for each of Easy, Medium and Expert (has " + std::to_string(difficulties.size()) + ")";
    return false;
  }
  return true;
}

bool DifficultyManager::CoversOpponents(int opponents, std::string& field, std::string& problem) const {
  const size_t needed = static_cast<size_t>(opponents > 0 ? opponents : 0);
  for (size_t i = 0; i < difficulties.size(); ++i) {
    const auto& d = difficulties[i];
    const std::pair<const char*, size_t> lists[] = {
        {"addGlobalSpeedOffset", d.addGlobalSpeedOffset.size()}, {"waypointSuccesRate", d.waypointSuccesRate.size()},
        {"waypointMinTarget", d.waypointMinTarget.size()},       {"waypointMaxTarget", d.waypointMaxTarget.size()},
        {"speedSuccesRate", d.speedSuccesRate.size()},           {"speedOffset", d.speedOffset.size()},
        {"rotationSuccesRate", d.rotationSuccesRate.size()},     {"rotationOffset", d.rotationOffset.size()}};
    for (const auto& [name, n] : lists)
      if (n < needed) {
        field = "difficulties[" + std::to_string(i) + "]." + name;
        problem = "needs one value per opponent (" + std::to_string(needed) + "), has " + std::to_string(n);
        return false;
      }
  }
  return true;
}

namespace {

// The difficulty table serves the opponents of the grid of the race manager on the same
// object (the drivers find both on "Game_Manager"); without one there, the race manager's
// default grid.
void CheckDifficultiesCoverTheGrid(const engine::ObjectTree& tree, const std::string& file) {
  for (const auto& object : tree) {
    const DifficultyManager* table = object->get_component<DifficultyManager>();
    if (!table) continue;
    const Game_Manager* manager = object->get_component<Game_Manager>();
    const int cars = manager ? manager->howManyCarsInRace : Game_Manager::kDefaultCarsInRace;
    std::string field, problem;
    if (!table->CoversOpponents(cars - 1, field, problem))
      throw engine::DataError(file + ": object '" + object->name + "': component 'DifficultyManager': field '" + field +
                              "': " + problem + " (the grid has " + std::to_string(cars) +
                              " cars: Game_Manager.howManyCarsInRace)");
  }
}

const bool kGridCheckRegistered = engine::add_tree_check(&CheckDifficultiesCoverTheGrid);

}  // namespace

// Registration and checks of the race configuration types.
#include <string>

#include "game/race/difficulty_manager.h"
#include "game/race/inventory_car.h"
#include "game/race/inventory_global_prefs.h"

VEXO_REGISTER_ASSET(InventoryCar)
VEXO_REGISTER_ASSET(InventoryGlobalPrefs)
VEXO_REGISTER_COMPONENT(DifficultyManager)

bool DifficultyManager::check_fields(std::string& field, std::string& problem) const {
  // The computer drivers read difficulties[DifficultyChoise][playerNumber - 2] unchecked,
  // so every difficulty must hold a value for each of the three opponents.
  constexpr size_t kDifficulties = 3, kOpponents = 3;
  if (difficulties.size() < kDifficulties) {
    field = "difficulties";
    problem = "needs an entry for each of Easy, Medium and Expert (has " + std::to_string(difficulties.size()) + ")";
    return false;
  }
  for (size_t i = 0; i < difficulties.size(); ++i) {
    const auto& d = difficulties[i];
    const std::pair<const char*, size_t> lists[] = {
        {"addGlobalSpeedOffset", d.addGlobalSpeedOffset.size()}, {"waypointSuccesRate", d.waypointSuccesRate.size()},
        {"waypointMinTarget", d.waypointMinTarget.size()},       {"waypointMaxTarget", d.waypointMaxTarget.size()},
        {"speedSuccesRate", d.speedSuccesRate.size()},           {"speedOffset", d.speedOffset.size()},
        {"rotationSuccesRate", d.rotationSuccesRate.size()},     {"rotationOffset", d.rotationOffset.size()}};
    for (auto& [name, n] : lists)
      if (n < kOpponents) {
        field = "difficulties[" + std::to_string(i) + "]." + name;
        problem = "needs one value per opponent (3), has " + std::to_string(n);
        return false;
      }
  }
  return true;
}

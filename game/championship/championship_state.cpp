// Registration of the championship data model.
#include "game/championship/championship_state.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

// Registers the inventory asset and the manager component, holds the shared manager reference, and
// resolves the manager's selected index to its championship record, logging one error and giving
// nullptr when it cannot.
VEXO_REGISTER_ASSET(championshipInventory)
VEXO_REGISTER_COMPONENT(championshipM)

engine::Ref<championshipM> championshipM::instance;

const championshipInventory::_Championship* championshipM::CurrentChampionship() const {
  const std::string where = "championshipM on '" + game_object().name + "': ";
  if (!champInventory) {
    engine::log::error(where + "field 'champInventory': no championship inventory is set");
    return nullptr;
  }
  const auto& list = champInventory->listOfChampionship;
  if (currentSelectedChampionship < 0 || currentSelectedChampionship >= static_cast<int>(list.size())) {
    engine::log::error(where + "field 'currentSelectedChampionship': " + std::to_string(currentSelectedChampionship) +
                       " is outside the inventory's " + std::to_string(list.size()) + " championships");
    return nullptr;
  }
  // Points into the inventory's own list, so the pointer is good only while that list keeps its
  // size; with 3 championships, indices 0 to 2 get here.
  return &list[currentSelectedChampionship];
}

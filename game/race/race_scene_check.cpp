/*
 * Checks a race scene in its world, after the creation calls have run, and collects the faults in
 * the context so that one run can report several. It finds the race manager, bundles it with the
 * world and file name, and passes the bundle to one check per subject, from the grid to the placed
 * cars. The manager's howManyCarsInRace is the shared measure: start positions, targets,
 * difficulty lists and car numbers are compared with it. The checks do not use each other's
 * results, so their order affects only the order of the reports.
 */
#include "game/race/race_scene_check.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/track/waypoint_circuit.h"
#include "game/vehicle/respawn_order.h"

namespace {

using content_check::ContentContext;
using content_check::FaultPlace;

/// Checkpoints are named by their number, read as the respawn queue reads it.
bool IsNumber(const std::string& name) {
  // The whole name must parse as an int: "12" and "+3" pass, while "3b" stops before the end, an
  // empty name has no digits, and a number too large for int returns an error.
  const char* first = name.data();
  const char* last = first + name.size();
  // std::from_chars does not accept a leading plus, so it is stepped over first. A lone "+" then
  // leaves an empty range and fails.
  if (first != last && *first == '+') ++first;
  int n = 0;
  const auto [end, error] = std::from_chars(first, last, n);
  return first != last && error == std::errc() && end == last;
}

// Holds references to the caller's objects and is meant to last for one check_race_scene call.
struct RaceScene {
  engine::World& world;
  const std::string& file;
  ContentContext& context;
  Game_Manager& manager;

  // Places a fault on the race manager's actual object, whatever that object is called.
  FaultPlace at(const char* component, std::string field = "") const {
    return {file, manager.game_object().name, component, std::move(field)};
  }
  void missing(const std::string& object, const std::string& why) const {
    context.faults.add({file, object, "", ""}, "missing (no active object of that name): " + why);
  }
  int slots() const { return manager.howManyCarsInRace; }
  // Splits the work between two checks: CheckGrid returns at once when this is false,
  // CheckPlacedCars when it is true.
  bool spawns() const {
    const bool testMode = manager.inventoryItemList && !manager.inventoryItemList->inventoryItem.empty() &&
                          manager.inventoryItemList->inventoryItem[0].b_TestMode;
    return !testMode && !manager.b_TuningZone;
  }
};

void CheckGrid(const RaceScene& s) {
  if (!s.spawns()) return;
  if (!s.manager.inventoryItemCar)
    s.context.faults.add(s.at("Game_Manager", "inventoryItemCar"), "no race configuration is set; no car can be spawned");
  // Runs even when no race configuration is set, because the start positions depend on the slot
  // count alone. Slots count from 0 here, while cars and their targets count from 1.
  for (int slot = 0; slot < s.slots(); ++slot) {
    const std::string name = Game_Manager::StartPositionName(slot);
    if (!s.world.find(name))
      s.context.faults.add(s.at("Game_Manager", "howManyCarsInRace"),
                           std::to_string(s.slots()) + " grid slots need the start position '" + name +
                               "', which the scene lacks; that car would stay unnumbered where its template put it");
  }
  // The name is derived from the slot count, so a change to howManyCarsInRace can change which
  // object is looked for.
  const std::string lone = Game_Manager::TimeTrialStartName(s.slots());
  if (!s.world.find(lone)) s.missing(lone, "the time trial's car starts on it");
}

void CheckTargets(const RaceScene& s) {
  // With two slots this looks for P1_Target, P1_Target_Part2, P2_Target and P2_Target_Part2. The
  // two lookups are separate, so a car lacking both gets two faults.
  for (int n = 1; n <= s.slots(); ++n) {
    const std::string target = "P" + std::to_string(n) + "_Target";
    if (!s.world.find(target))
      s.context.faults.add(s.at("Game_Manager", "howManyCarsInRace"),
                           "car " + std::to_string(n) + " needs the target '" + target +
                               "', which the scene lacks; its progress along the track would never advance");
    const std::string steering = target + "_Part2";
    if (!s.world.find(steering))
      s.context.faults.add(s.at("Game_Manager", "howManyCarsInRace"),
                           "car " + std::to_string(n) + " needs the steering target '" + steering +
                               "', which the scene lacks; the computer could not drive it");
  }
}

void CheckCircuit(const RaceScene& s) {
  const std::string name(WaypointCircuit::kObjectName);
  engine::GameObject* path = s.world.find(name);
  // Each early return reports one fault and stops, because the tests further down need the
  // component.
  if (!path) return s.missing(name, "the cars and the lap counter follow its WaypointCircuit");
  const WaypointCircuit* circuit = path->get_component<WaypointCircuit>();
  if (!circuit) return s.context.faults.add({s.file, name, "", ""}, "has no WaypointCircuit, which the cars follow");
  const auto& items = circuit->waypointList.items;
  const FaultPlace at{s.file, name, "WaypointCircuit", "waypointList.items"};
  // Empty entries count towards the size: a list of two with one unset passes this test and is
  // caught by the loop below.
  if (items.size() < 2)
    s.context.faults.add(at, "has " + std::to_string(items.size()) +
                                 " waypoint(s); a circuit needs at least two (the cars' progress would never advance)");
  for (size_t k = 0; k < items.size(); ++k)
    if (!items[k])
      s.context.faults.add(at.at_field("waypointList.items[" + std::to_string(k) + "]"),
                           "names no object; the racing line would bend through the origin");
}

void CheckLapsAndCountdown(const RaceScene& s) {
  // The creation calls have already taken "StartLine_lapCounter" and the own Countdown.
  if (const LapCounter* counter = s.manager.lapcounter.get()) {
    // The lap count can be tested only when there is a counter; 0 and negative values are
    // reported.
    if (counter->lapNumber < 1)
      s.context.faults.add({s.file, counter->game_object().name, "LapCounter", "lapNumber"},
                           "a race needs at least one lap, has " + std::to_string(counter->lapNumber));
  } else {
    s.context.faults.add(s.at("Game_Manager", "lapcounter"),
                         "no lap counter (none set, and no active 'StartLine_lapCounter' with a LapCounter); "
                         "the race would never finish");
  }
  // The configuration's flag replaces the manager's, so b_UseCountdown matters only when no
  // configuration is set.
  const bool withCountdown = s.manager.inventoryItemCar ? s.manager.inventoryItemCar->b_Countdown : s.manager.b_UseCountdown;
  if (withCountdown && !s.manager.countdown)
    s.context.faults.add(s.at("Game_Manager", "countdown"),
                         "the race starts with a countdown, but none is set and the object has no Countdown; "
                         "the cars would stay held at the start");
}

void CheckRespawn(const RaceScene& s) {
  const std::vector<engine::GameObject*> checkpoints = s.world.find_all_with_tag("Checkpoint");
  if (checkpoints.empty())
    s.context.faults.add({s.file, "", "", ""}, "no active object tagged \"Checkpoint\"; a car that leaves the track "
                                               "would have nowhere to respawn");
  // Every badly named checkpoint gets its own fault; with no checkpoints the loop does nothing and
  // the single fault above stands.
  for (const engine::GameObject* c : checkpoints)
    if (!IsNumber(c->name))
      s.context.faults.add({s.file, c->name, "", "name"},
                           "a checkpoint (tag \"Checkpoint\") is named by its number; \"" + c->name + "\" is not a number");
  const std::string queue(respawnOrder::kObjectName);
  // The queue is looked for even when the scene has no checkpoints, so both faults can show in one
  // run.
  const engine::GameObject* holder = s.world.find(queue);
  if (!holder)
    s.missing(queue, "the respawn queue that keeps two cars from reappearing on the same checkpoint");
  else if (!holder->get_component<respawnOrder>())
    s.context.faults.add({s.file, queue, "", ""}, "has no respawnOrder, the respawn queue");
}

void CheckDifficulties(const RaceScene& s) {
  // Searches the manager's own object rather than the expected name, so a manager on a differently
  // named object can still have its table checked.
  const DifficultyManager* table = s.manager.game_object().get_component<DifficultyManager>();
  if (!table)
    return s.context.faults.add(s.at("", "components"),
                                "a track needs a DifficultyManager on the race manager's object, where the computer "
                                "drivers look for it; without it the menu's difficulty is ignored");
  // One slot belongs to player 1, so 8 slots need 7 values. The max keeps a slot count of 0 from
  // turning -1 into a huge unsigned number.
  const size_t opponents = static_cast<size_t>(std::max(s.slots() - 1, 0));
  // An empty table passes through without a report here; DifficultyManager::check_fields is what
  // demands the three entries.
  for (size_t i = 0; i < table->difficulties.size(); ++i) {
    const auto& d = table->difficulties[i];
    // Pairing each list with its field name lets one loop compare them and name the short one. A
    // new list with one value per opponent must be added here and in
    // DifficultyManager::CoversOpponents. Lists longer than needed are accepted.
    const std::pair<const char*, size_t> lists[] = {
        {"addGlobalSpeedOffset", d.addGlobalSpeedOffset.size()}, {"waypointSuccesRate", d.waypointSuccesRate.size()},
        {"waypointMinTarget", d.waypointMinTarget.size()},       {"waypointMaxTarget", d.waypointMaxTarget.size()},
        {"speedSuccesRate", d.speedSuccesRate.size()},           {"speedOffset", d.speedOffset.size()},
        {"rotationSuccesRate", d.rotationSuccesRate.size()},     {"rotationOffset", d.rotationOffset.size()}};
    for (const auto& [name, n] : lists)
      if (n < opponents)
        s.context.faults.add(s.at("DifficultyManager", "difficulties[" + std::to_string(i) + "]." + name),
                             "has " + std::to_string(n) + " value(s) for the " + std::to_string(opponents) +
                                 " computer opponents of " + std::to_string(s.slots()) + " grid slots");
  }
}

/// Test mode and the tuning zone race with the cars placed in the scene, numbered by hand.
void CheckPlacedCars(const RaceScene& s) {
  if (s.spawns()) return;
  std::set<int> seen;
  for (engine::GameObject* o : s.world.find_all_with_tag("Car")) {
    const CarController* car = o->get_component<CarController>();
    // A tagged object without a controller has no number to compare.
    if (!car) continue;
    const FaultPlace at{s.file, o->name, "CarController", "playerNumber"};
    const int n = car->playerNumber;
    // The range test comes first, so a number outside the grid never enters `seen`: with 4 slots,
    // two cars numbered 9 give two range faults and no duplicate fault. Cars numbered 1, 2 and 2
    // give one fault, on the last of them.
    if (n < 1 || n > s.slots())
      s.context.faults.add(at, std::to_string(n) + " is outside the grid slots 1 to " + std::to_string(s.slots()));
    else if (!seen.insert(n).second)
      s.context.faults.add(at, std::to_string(n) + " is already another car's number");
  }
}

}  // namespace

// False means that the world has no race manager and nothing was checked. True means that the
// checks ran, not that the scene passed; the faults are in the context.
bool check_race_scene(engine::World& world, const std::string& file, ContentContext& context) {
  Game_Manager* manager = nullptr;
  if (engine::GameObject* holder = world.find(Game_Manager::kObjectName)) manager = holder->get_component<Game_Manager>();
  if (!manager) {
    // Also reached when the expected object exists but has no Game_Manager component.
    Game_Manager* elsewhere = world.find_component<Game_Manager>();
    if (!elsewhere) return false;
    context.faults.add({file, elsewhere->game_object().name, "Game_Manager", ""},
                       "the race manager must sit on the object named \"Game_Manager\" (the computer drivers and "
                       "the championship find it by that name)");
    // The misplaced manager is reported but still used, so the remaining checks can run on it.
    manager = elsewhere;
  }
  const RaceScene s{world, file, context, *manager};
  CheckGrid(s);
  CheckTargets(s);
  CheckCircuit(s);
  CheckLapsAndCountdown(s);
  CheckRespawn(s);
  CheckDifficulties(s);
  CheckPlacedCars(s);
  return true;
}

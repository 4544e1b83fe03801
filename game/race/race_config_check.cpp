/*
 * Collects faults in the race configuration assets into the context, without stopping at the
 * first. The asset's dynamic type picks the check, and an asset of another type yields no report.
 * For a car list, each slot is walked and its templates are handed on to the car template check.
 */
#include "game/race/race_config_check.h"

#include <set>
#include <string>

#include "game/race/inventory_car.h"
#include "game/race/inventory_global_prefs.h"
#include "game/vehicle/car_template_check.h"

namespace {

void CheckCars(const InventoryCar& cars, const content_check::FaultPlace& where, content_check::ContentContext& context) {
  if (cars.inventoryItem.empty())
    context.faults.add(where.at_field("inventoryItem"), "has no grid slot; no car can be spawned");
  // Slots may share a template. If slots 0 and 1 both name path A, the second insert fails and A's
  // faults are not reported twice.
  std::set<std::string> checked;
  for (size_t i = 0; i < cars.inventoryItem.size(); ++i) {
    const std::vector<engine::TemplateRef>& list = cars.inventoryItem[i].Cars;
    const std::string field = "inventoryItem[" + std::to_string(i) + "].Cars";
    if (list.empty()) context.faults.add(where.at_field(field), "is empty; grid slot " + std::to_string(i) + " gets no car");
    for (size_t j = 0; j < list.size(); ++j) {
      const engine::TemplateRef& car = list[j];
      if (!car) {
        context.faults.add(where.at_field(field + "[" + std::to_string(j) + "]"), "names no car template");
        // An unset reference must not reach the dereference of car.root below.
        continue;
      }
      if (checked.insert(car.path).second) check_car_template(*car.root, car.path, context);
    }
  }
}

}  // namespace

void check_race_config(engine::Asset& asset, const content_check::FaultPlace& where,
                       content_check::ContentContext& context) {
  if (const auto* prefs = dynamic_cast<const InventoryGlobalPrefs*>(&asset); prefs && prefs->inventoryItem.empty())
    context.faults.add(where.at_field("inventoryItem"), "needs its entry 0; the race manager reads it in every mode");
  if (const auto* cars = dynamic_cast<const InventoryCar*>(&asset)) CheckCars(*cars, where, context);
}

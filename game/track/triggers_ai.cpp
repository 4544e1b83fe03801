#include "game/track/triggers_ai.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

VEXO_REGISTER_COMPONENT(TriggersAI)

namespace {

/// Whether `part` is `car` or one of its children, at any depth.
bool BelongsTo(const engine::GameObject& car, const engine::GameObject& part) {
  for (const engine::GameObject* o = &part; o; o = o->parent())
    if (o == &car) return true;
  return false;
}

}  // namespace

bool TriggersAI::check_fields(std::string& field, std::string& problem) const {
  const size_t n = l_allowRandomValue.size();
  if (l_targetsValues.size() < n) {
    field = "l_targetsValues";
    problem = "has " + std::to_string(l_targetsValues.size()) + " entries, l_allowRandomValue has " + std::to_string(n);
    return false;
  }
  if (successRate_BestTargetPos.size() < n) {
    field = "successRate_BestTargetPos";
    problem = "has " + std::to_string(successRate_BestTargetPos.size()) + " entries, l_allowRandomValue has " +
              std::to_string(n);
    return false;
  }
  return true;
}

void TriggersAI::InitTriggersAI(const std::vector<engine::Ref<CarController>>& carAI) {
  // Every entry keeps its place, an empty one too, so that the zone's per-car values stay
  // with the car of the same list index whatever car is missing. A second call replaces
  // the list rather than adding a second grid behind the first.
  l_Cars.clear();
  for (const auto& car : carAI) l_Cars.emplace_back(car ? car->game_object().get_component<CarAI>() : nullptr);
  if (l_allowRandomValue.size() < l_Cars.size())
    engine::log::warning("TriggersAI on '" + game_object().name + "': field 'l_allowRandomValue' has " +
                         std::to_string(l_allowRandomValue.size()) + " entries for the " +
                         std::to_string(l_Cars.size()) + " cars of the race; cars " +
                         std::to_string(l_allowRandomValue.size() + 1) + " to " + std::to_string(l_Cars.size()) +
                         " are left alone in this zone");
}

void TriggersAI::on_trigger_enter(engine::Collider& other) {
  const engine::GameObject& entering = other.game_object();
  if (entering.tag != "Car") return;
  // One draw per entry, shared by every car of the lists.
  const int a = world().random().range_int(0, 100);
  for (size_t i = 0; i < l_Cars.size() && i < l_allowRandomValue.size(); ++i) {
    CarAI* driver = l_Cars[i].get();
    if (!driver || !driver->enabled() || !BelongsTo(driver->game_object(), entering)) continue;
    if (i >= successRate_BestTargetPos.size() || i >= l_targetsValues.size()) {
      engine::log::error("TriggersAI on '" + game_object().name + "': fields 'l_targetsValues'/'successRate_BestTargetPos'"
                         " have no entry " + std::to_string(i) + "; the zone leaves that car alone");
      continue;
    }
    if (a > successRate_BestTargetPos[i]) continue;
    driver->allowRandomValues = l_allowRandomValue[i];
    if (driver->Target) driver->Target->transform.set_local_position({l_targetsValues[i], 0.0f, 0.0f});
  }
}

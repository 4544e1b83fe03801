/*
 * Links a toggle to the stored ghosts choice: on_start shows it without notifying, and SetGhostsOn
 * saves it as 1 or 0.
 */
#include "game/presentation/ghosts_switch.h"

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/progress/ghost_race.h"

VEXO_REGISTER_COMPONENT(GhostsSwitch)

void GhostsSwitch::on_start() {
  if (engine::Toggle* t = toggle.get()) t->set_is_on_without_notify(GhostRace::GhostsOn(world()));
}

void GhostsSwitch::SetGhostsOn(bool on) { world().store().set_int(GhostRace::kGhostsOnKey, on ? 1 : 0); }

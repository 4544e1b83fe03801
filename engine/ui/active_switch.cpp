/*
 * Forwards the flag, from Show and Hide too, to the owning object.
 */
#include "engine/ui/active_switch.h"

#include "engine/core/game_object.h"

namespace engine {

VEXO_REGISTER_COMPONENT(ActiveSwitch)

void ActiveSwitch::SetActive(bool active) { game_object().set_active(active); }

}  // namespace engine

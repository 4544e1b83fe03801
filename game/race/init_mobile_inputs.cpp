/*
 * Deactivates the touch layer on creation when touch controls are off, and otherwise holds the car
 * its buttons drive, which a failed registration leaves unchanged.
 */
#include "game/race/init_mobile_inputs.h"

#include <string>

#include "engine/core/log.h"

VEXO_REGISTER_COMPONENT(InitMobileInputs)

void InitMobileInputs::on_create() {
  if (!b_TouchControls) game_object().set_active(false);
}

void InitMobileInputs::F_InitMobileButtons(engine::GameObject& car) {
  auto* controller = car.get_component<CarController>();
  if (!controller) {
    engine::log::error("InitMobileInputs on '" + game_object().name + "': field 'carController': the object '" +
                       car.name + "' has no CarController; the touch buttons keep their car");
    return;
  }
  carController = controller;
}

/*
 * Finds the objects tagged "Car" afresh on each call and has their controllers update their
 * inputs, passing over tagged objects without a CarController.
 */
#include "game/race/update_car_setting_in_ui.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(UpdateCarSettingInUI)

void UpdateCarSettingInUI::updateAllCarInputsWhenExitInputMenu() {
  const std::vector<engine::GameObject*> cars = world().find_all_with_tag("Car");
  for (engine::GameObject* car : cars)
    if (auto* controller = car->get_component<CarController>()) controller->UpdateCarInputs();
}

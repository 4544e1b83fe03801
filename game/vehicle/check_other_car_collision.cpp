/*
 * Finds a scene object by a name built from the car's player number and later moves it sideways on
 * request.
 */
#include "game/vehicle/check_other_car_collision.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/vehicle/car_controller.h"

std::string CheckOtherCarCollision::TargetName(int playerNumber) {
  return "P" + std::to_string(playerNumber) + "_Target_Part2";
}

void CheckOtherCarCollision::on_start() {
  if (CarTarget) return;
  // The car's own object is tried before those above it. With no controller there is no number to
  // build a name from, so the search ends without a report.
  const CarController* controller = game_object().get_component<CarController>();
  if (!controller) controller = game_object().get_component_in_parent<CarController>();
  if (!controller) return;
  const std::string name = TargetName(controller->playerNumber);
  CarTarget = world().find(name);
  // Only a race has steering targets; a car shown elsewhere (the menu) has none to take.
  if (!CarTarget && world().find("Game_Manager"))
    engine::log::error("CheckOtherCarCollision on '" + game_object().name + "': field 'CarTarget': no scene object \"" +
                       name + "\"; other drivers cannot make this car move aside");
}

void CheckOtherCarCollision::ChangeCarTargetPosition(float NewPosX) {
  // Local y and z are set to 0 along with the new x, so an offset on those axes does not survive
  // the call.
  if (CarTarget) CarTarget->transform.set_local_position({NewPosX, 0.0f, 0.0f});
}

VEXO_REGISTER_COMPONENT(CheckOtherCarCollision)

/*
 * Each physics step in which the ray hits scales the car's whole velocity, so the loss compounds:
 * 20 becomes 18, then 16.2. It depends on the number of steps, not on elapsed time, so a different
 * physics step changes the slow-down.
 */
#include "game/vehicle/slow_down_car.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

void SlowDownCar::on_start() {
  const engine::GameObject* o = &game_object();
  // A hierarchy that is too shallow leaves o null, which ends as a missing controller.
  for (int level = 0; level < 3 && o; ++level) o = o->parent();
  carControl = o ? o->get_component<CarController>() : nullptr;
  if (!carControl)
    engine::log::error("SlowDownCar on '" + game_object().name +
                       "': field 'carControl': no CarController three levels up");
  if (!refObj) engine::log::error("SlowDownCar on '" + game_object().name + "': field 'refObj': names no object");
}

void SlowDownCar::on_fixed_update() {
  // Braking or reversing into the zone costs nothing, so the ray is only cast while driving forward.
  if (!refObj || !carControl || !carControl->rb || !carControl->b_CarMoveForward) return;
  engine::RaycastHit hit;
  if (!world().physics().raycast(refObj->transform.position(), refObj->transform.forward(), hit, rayDistance, myLayer))
    return;
  engine::Rigidbody& body = *carControl->rb;
  body.set_velocity(body.velocity() * kVelocityKept);
}

VEXO_REGISTER_COMPONENT(SlowDownCar)

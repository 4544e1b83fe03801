#include "game/vehicle/check_other_car_collision.h"

void CheckOtherCarCollision::ChangeCarTargetPosition(float NewPosX) {
  if (CarTarget) CarTarget->transform.set_local_position({NewPosX, 0.0f, 0.0f});
}

VEXO_REGISTER_COMPONENT(CheckOtherCarCollision)

/*
 * Applies the turn in world space, so the object's own tilt never bends it.
 */
#include "game/presentation/simple_rotation.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(SimpleRotation)

void SimpleRotation::on_update() {
  transform().rotate(dir * (world().delta_time() * static_cast<float>(speed)), engine::Space::World);
}

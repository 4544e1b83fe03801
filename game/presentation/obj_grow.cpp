/*
 * Scales the object in x and y each frame by a looping curve, relative to the scale it had at
 * start.
 */
#include "game/presentation/obj_grow.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(objGrow)

void objGrow::on_start() { startScale = transform().local_scale(); }

void objGrow::on_update() {
  t += world().delta_time() * speed;
  // Only the fraction of t is used: 2.25 samples the curve at 0.25.
  const float c = curve.Evaluate(std::fmod(t, 1.0f));
  transform().set_local_scale({startScale.x * c, startScale.y * c, 1.0f});
}

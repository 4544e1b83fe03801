/*
 * Drives the chosen local coordinates each frame from a looping curve.
 */
#include "game/presentation/obj_translate.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(objTranslate)

void objTranslate::on_start() { startPosition = transform().local_position(); }

void objTranslate::on_update() {
  t += world().delta_time() * speed;
  const float c = curve.Evaluate(std::fmod(t, 1.0f));
  engine::Vector3 p = transform().local_position();
  // The curve multiplies the starting coordinate: 4 at factor 0.5 gives 2, while a start of 0
  // never moves.
  if (AxisX) p.x = startPosition.x * c;
  if (AxisY) p.y = startPosition.y * c;
  if (AxisZ) p.z = startPosition.z * c;
  transform().set_local_position(p);
}

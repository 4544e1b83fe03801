/*
 * Steps a clock toward 1 and scales one element by two curves, idle until flagged.
 */
#include "game/presentation/simple_scale.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/math_helpers.h"

VEXO_REGISTER_COMPONENT(SimpleScale)

void SimpleScale::on_update() {
  if (!startAnimation) return;
  tmpTime = MoveTowards(tmpTime, 1.0f, world().delta_time() * static_cast<float>(speed));
  engine::Transform& target = rectTransform ? rectTransform->transform() : transform();
  target.set_local_scale({curveX.Evaluate(tmpTime), curveY.Evaluate(tmpTime), 1.0f});
  // The exact compare relies on MoveTowards stopping on 1 itself.
  if (tmpTime == 1.0f) startAnimation = false;
}

#include "game/presentation/obj_stamp.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/common/math_helpers.h"

VEXO_REGISTER_COMPONENT(objStamp)

namespace {

bool IsFinite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void objStamp::AP_LogoAnimation() {
  startScale = transform().local_scale();
  if (!start_sequence("AP_I_LogoAnimation", AP_I_LogoAnimation()))
    engine::log::warning("objStamp on '" + game_object().name +
                         "': the object is inactive, so the stamp cannot play and never ends");
}

engine::Sequence objStamp::AP_I_LogoAnimation() {
  if (b_WaitBeforMoving) co_await engine::WaitForSeconds{0.25f};

  transform().set_local_scale({startScaleMovement.x, startScaleMovement.y, 1.0f});
  if (engine::Image* image = game_object().get_component<engine::Image>())
    image->set_enabled(true);
  else
    engine::log::warning("objStamp on '" + game_object().name + "': no Image on the object, nothing to show");
  t = 0.0f;
  if (!a_Boom.empty() && _Source) {
    _Source->clip = a_Boom;
    _Source->play();
  }

  // A speed that is not positive would never land (or fly off), and a scale
  // that is not a number is never reached: both land at once instead, so the
  // results page that waits for the stamp can go on.
  const bool lands = speed > 0.0f && IsFinite(startScale);
  if (!lands && transform().local_scale() != startScale) {
    engine::log::warning("objStamp on '" + game_object().name + "': " +
                         (IsFinite(startScale) ? "field 'speed' is " + std::to_string(speed) + ", not positive"
                                               : std::string("field 'startScale' is not a finite scale")) +
                         "; the stamp lands at once");
    transform().set_local_scale(startScale);
  }
  while (lands && transform().local_scale() != startScale) {
    transform().set_local_scale(MoveTowards(transform().local_scale(), startScale, world().delta_time() * speed));
    co_await engine::NextFrame{};
  }

  if (b_WaitBeforMoving) co_await engine::WaitForSeconds{1.0f};
  b_AnimationEnded = true;
  co_await engine::NextFrame{};
}

/*
 * Moves the object each frame part of the way to its starting place, or to the shifted one.
 */
#include "game/frontend/menu_preview_camera.h"

#include <algorithm>

#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(MenuPreviewCamera)

void MenuPreviewCamera::on_start() { base_ = transform().local_position(); }

void MenuPreviewCamera::on_update() {
  const engine::GameObject* other = companion.get();
  const bool shown = other && other->active_in_hierarchy();
  const engine::Vector3 target = shown ? base_ + shiftWithCompanion : base_;
  // At speed 6, a 0.02 s frame covers 0.12 of the remaining way; the cap at 1 prevents
  // overshooting.
  const float s = std::clamp(glideSpeed * world().delta_time(), 0.0f, 1.0f);
  const engine::Vector3 now = transform().local_position();
  transform().set_local_position(now + (target - now) * s);
}

/*
 * Turns a window size into a scale and a root frame, and finds the canvas governing an object.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

VEXO_REGISTER_COMPONENT(Canvas)

float Canvas::scale_for(Vector2 screen) const {
  float s = 1.0f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
    s = scaleFactor;
  } else if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f) {
    const float match = std::fmin(std::fmax(matchWidthOrHeight, 0.0f), 1.0f);
    const float log_w = std::log2(screen.x / referenceResolution.x);
    const float log_h = std::log2(screen.y / referenceResolution.y);
    // Twice the reference width at equal height gives logs 1 and 0; match 0.5 yields 2^0.5, about
    // 1.41.
    s = std::exp2(log_w + (log_h - log_w) * match);
  }
  // size_for divides by this, so it must stay finite and positive.
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

RectFrame Canvas::root_frame(Vector2 screen_size) const {
  const Vector2 size = size_for(screen_size);
  RectFrame f;
  f.rect = {0.0f, 0.0f, size.x, size.y};
  return f;
}

Canvas* Canvas::root_of(const GameObject& object) {
  Canvas* root = nullptr;
  // Climbs to the top, so the last enabled canvas found wins.
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* c = o->get_component<Canvas>(); c && c->enabled()) root = c;
  return root;
}

}  // namespace engine

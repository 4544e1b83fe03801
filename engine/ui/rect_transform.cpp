/*
 * Lays out interface elements by working from the canvas down to the element asked about.
 * canvas_rect gathers the element's ancestors, starts from the canvas's root frame and applies
 * ui_frame_in once per object, so each frame is built from its parent's. screen_rect then
 * multiplies that result by the canvas scale to reach pixels. No layout is stored here, so each
 * call walks the parents again.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

VEXO_REGISTER_COMPONENT(RectTransform)

Rect RectFrame::to_canvas() const {
  Vector2 a = offset + scale * rect.min();
  Vector2 b = offset + scale * rect.max();
  // A negative scale mirrors the element; the rectangle stays the same area.
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect RectTransform::rect_in_parent(const Rect& parent) const {
  const Vector2 amin = parent.min() + parent.size() * anchorMin;
  const Vector2 amax = parent.min() + parent.size() * anchorMax;
  // Example on one axis: a parent 200 wide at 0, both anchors and the pivot at 0.5, sizeDelta 100.
  // Both anchors land on 100, the width is 0 + 100, and the corner is 100 - 100 * 0.5 = 50.
  const Vector2 size = (amax - amin) + sizeDelta;
  const Vector2 pivot_point = amin + (amax - amin) * pivot + anchoredPosition;
  const Vector2 corner = pivot_point - size * pivot;
  return {corner.x, corner.y, size.x, size.y};
}

RectFrame RectTransform::frame_in(const RectFrame& parent) const {
  const Rect r = rect_in_parent(parent.rect);
  const Vector2 pivot_point = r.min() + r.size() * pivot;
  const Vector3 s = transform().local_scale();
  RectFrame f;
  // The local origin moves to the pivot, which is what makes the element and its children scale
  // about that point. The offset uses the parent's scale alone, because the element's own scale
  // must not move its pivot.
  f.rect = {-r.width * pivot.x, -r.height * pivot.y, r.width, r.height};
  f.offset = parent.offset + parent.scale * pivot_point;
  f.scale = parent.scale * Vector2(s.x, s.y);
  return f;
}

RectFrame ui_frame_in(const GameObject& object, const RectFrame& parent) {
  if (auto* rt = object.get_component<RectTransform>()) return rt->frame_in(parent);
  return parent;
}

Rect RectTransform::canvas_rect(Vector2 screen_size) const {
  // The chain from this element up to (not including) the root canvas's object.
  std::vector<const GameObject*> chain;
  const Canvas* canvas = Canvas::root_of(game_object());
  for (const GameObject* o = &game_object(); o; o = o->parent()) {
    if (canvas && o == &canvas->game_object()) break;
    chain.push_back(o);
  }
  RectFrame frame;
  if (canvas) {
    frame = canvas->root_frame(screen_size);
  } else {
    frame.rect = {0.0f, 0.0f, screen_size.x, screen_size.y};
  }
  // The chain was gathered child first, so it is walked backwards to have each parent's frame
  // ready.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = ui_frame_in(**it, frame);
  return frame.to_canvas();
}

Rect RectTransform::screen_rect(Vector2 screen_size) const {
  const Canvas* canvas = Canvas::root_of(game_object());
  const float s = canvas ? canvas->scale_for(screen_size) : 1.0f;
  const Rect r = canvas_rect(screen_size);
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace engine

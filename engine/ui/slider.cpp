/*
 * Keeps a slider's value, its visuals and its listeners in step. Pointer and navigation input both
 * end in set_value, which stores the value and moves the anchors before it runs the actions, so an
 * action sees the finished change.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/screen.h"

namespace engine {

VEXO_REGISTER_COMPONENT(Slider)

float Slider::clamp_value(float v) const {
  // Ordering the bounds first lets a range with minValue above maxValue clamp too; NaN becomes the
  // lower bound.
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::fmin(std::fmax(v, lo), hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalized_value() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0.0f;
  return std::fmin(std::fmax((value - minValue) / (maxValue - minValue), 0.0f), 1.0f);
}

void Slider::set_value_without_notify(float v) {
  value = clamp_value(v);
  update_visuals();
}

void Slider::set_value(float v) {
  const float next = clamp_value(v);
  // Compared after clamping, so asking for 1.4 on a 0 to 1 slider already at 1 runs no action.
  if (next == value) return;
  set_value_without_notify(next);
  invoke_actions(onValueChanged, OpArg{value}, *this, "onValueChanged");
}

void Slider::update_visuals() {
  // At 0.3 of the range, LeftToRight fills 0 to 0.3. RightToLeft gives n = 0.7 and fills 0.7 to 1,
  // with the handle at 0.7.
  const float n = reversed() ? 1.0f - normalized_value() : normalized_value();
  const int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin[axis] = reversed() ? n : 0.0f;
    fill->anchorMax[axis] = reversed() ? 1.0f : n;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin[axis] = n;
    handle->anchorMax[axis] = n;
  }
}

void Slider::follow_pointer(const UiEventData& e) {
  if (!is_interactable()) return;
  const auto* rt = game_object().get_component<RectTransform>();
  if (!rt) return;
  const Rect r = rt->screen_rect(Screen::size());
  const int axis = horizontal() ? 0 : 1;
  const float length = r.size()[axis];
  if (length <= 0.0f) return;
  float n = std::fmin(std::fmax((e.position[axis] - r.min()[axis]) / length, 0.0f), 1.0f);
  if (reversed()) n = 1.0f - n;
  set_normalized_value(n);
}

bool Slider::use_move(MoveDirection d) {
  if (!is_interactable()) return false;
  const bool along = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
  if (!along || navigation.neighbour(d)) return false;
  const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  // The comparison acts as an exclusive or: Right on a RightToLeft slider gives true != true, so
  // the value steps down.
  const bool increase = (d == MoveDirection::Right || d == MoveDirection::Up) != reversed();
  set_value(value + (increase ? step : -step));
  // The input counts as used even at the end of the range, where set_value finds no change.
  return true;
}

}  // namespace engine

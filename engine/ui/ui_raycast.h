#pragma once
// The interface as laid out on the window: every element of every canvas in
// drawing order, and which element a pointer touches.
//
// Drawing order: canvases by ascending sortOrder (equal orders in creation
// order); inside a canvas, an object before its children and children in
// their order, so later elements are drawn over earlier ones. Only active
// objects take part. Positions are window pixels with the origin at the
// bottom-left corner, y up (a pointer's window position (x, y) from the top
// left is (x, height − y) here).

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class World;

struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;  ///< the canvas layer it belongs to
  Rect screen_rect;                ///< window pixels, origin bottom-left
};

/// Every element of every enabled canvas on an active object, back to front.
std::vector<UiElement> ui_draw_list(const World& world, Vector2 screen_size);

/// True when the object stops pointers: it holds an enabled Image or Text with raycastTarget,
/// or an enabled widget (Button, Toggle, Slider, Dropdown).
bool is_raycast_target(const GameObject& object);

/// The front-most raycast target whose rectangle contains `point` and whose panel groups block
/// raycasts; nullptr when the pointer touches nothing.
GameObject* ui_raycast(const World& world, Vector2 screen_size, Vector2 point);

/// A pointer's window position (origin top-left, y down) in the interface's pixels (origin
/// bottom-left, y up).
inline Vector2 ui_point_from_window(Vector2 window_point, Vector2 screen_size) {
  return {window_point.x, screen_size.y - window_point.y};
}

}  // namespace engine

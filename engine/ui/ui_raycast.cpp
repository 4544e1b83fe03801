/*
 * Flattens the canvases into one back-to-front list of window rectangles and finds what a point
 * hits by reading that list from its end. Drawing order and hit order therefore come from the same
 * walk. The list is built anew on every call, so nothing is cached between calls.
 */
#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Frames stay in canvas units through the recursion and are scaled only for output: at scale 2, x
// 10 and width 50 become 20 and 100. An inactive child cuts off its whole subtree.
void collect(GameObject& object, const RectFrame& frame, const Canvas& canvas, float scale,
             std::vector<UiElement>& out) {
  const Rect r = frame.to_canvas();
  out.push_back({&object, &canvas, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}});
  for (GameObject* child : object.children())
    if (child->active_in_hierarchy() && !child->is_destroyed()) collect(*child, ui_frame_in(*child, frame), canvas, scale, out);
}

}  // namespace

std::vector<UiElement> ui_draw_list(const World& world, Vector2 screen_size) {
  std::vector<Canvas*> roots;
  for (auto& o : world.objects()) {
    if (!o->active_in_hierarchy() || o->is_destroyed()) continue;
    auto* c = o->get_component<Canvas>();
    // collect does not stop at a nested canvas, so taking one as a root as well would list its
    // elements twice.
    if (c && c->enabled() && Canvas::root_of(*o) == c) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiElement> out;
  for (Canvas* c : roots) collect(c->game_object(), c->root_frame(screen_size), *c, c->scale_for(screen_size), out);
  return out;
}

bool is_raycast_target(const GameObject& object) {
  for (auto& c : object.components()) {
    if (c->is_destroyed() || !c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) return true;
    if (dynamic_cast<const Selectable*>(c.get())) return true;
  }
  return false;
}

GameObject* ui_raycast(const World& world, Vector2 screen_size, Vector2 point) {
  const std::vector<UiElement> list = ui_draw_list(world, screen_size);
  // A failed test moves on to the element behind, so a label that is no raycast target lets the
  // pointer through to the button under it.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->screen_rect.contains(point) && is_raycast_target(*it->object) && CanvasGroup::blocks_raycasts(*it->object))
      return it->object;
  return nullptr;
}

}  // namespace engine

/*
 * Places the children in one pass, carrying a running offset down from the top edge.
 */
#include "engine/ui/vertical_layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

VEXO_REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::Arrange() {
  float offset = 0.0f;
  for (GameObject* child : game_object().children()) {
    if (!child->active_self() || child->is_destroyed()) continue;
    RectTransform* rt = child->get_component<RectTransform>();
    if (!rt) continue;
    const float height = rowHeight > 0.0f ? rowHeight : rt->sizeDelta.y;
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    // y points up, so lower rows are more negative: paddingTop 10, rowHeight 40 and spacing 5 give
    // -10, -55, -100.
    rt->anchoredPosition = {0.0f, -(paddingTop + offset)};
    rt->sizeDelta = {0.0f, height};
    offset += height + spacing;
  }
}

}  // namespace engine

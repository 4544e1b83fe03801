#pragma once
// VerticalLayoutGroup: stacks the active children of its object top-down, one
// under the other, each stretched to the full width of the parent. A child
// without a RectTransform is left where it is (it has no rectangle to place).
// The layout is redone every frame after the updates, so rows added or
// switched on during a frame are in place when it is drawn.

#include "engine/core/component.h"

namespace engine {

class VerticalLayoutGroup : public Component {
  VEXO_COMPONENT(VerticalLayoutGroup)
 public:
  float spacing = 0.0f;     ///< gap between two children, canvas units
  float paddingTop = 0.0f;  ///< gap above the first child
  float rowHeight = 40.0f;  ///< height given to every child; 0 keeps each child's own sizeDelta.y

  template <class V>
  void fields(V& v) {
    v("spacing", spacing);
    v("paddingTop", paddingTop);
    v("rowHeight", rowHeight);
  }

  void on_late_update() override { Arrange(); }
  /// Places the children now: anchors across the top edge, pivot at the top centre,
  /// each child below the previous one.
  void Arrange();
};

}  // namespace engine

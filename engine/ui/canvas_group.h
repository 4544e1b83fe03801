#pragma once
// CanvasGroup: one switch for a whole panel — its opacity, whether its widgets
// react, and whether pointers stop on it. The settings combine with those of
// the groups above: an element is as opaque as the product of the alphas of
// every group at or above it, reacts only when every such group is
// interactable, and is hit by pointers only when every such group blocks
// raycasts. A group with ignoreParentGroups ends the walk upwards. Disabled
// group components count as absent. Alpha 0 alone does not stop pointers.

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  VEXO_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;  ///< 0 transparent … 1 opaque
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  template <class V>
  void fields(V& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }

  /// The product of the alphas of the groups at and above `object` (1 without groups).
  static float effective_alpha(const GameObject& object);
  /// False when a group at or above `object` is not interactable.
  static bool allows_interaction(const GameObject& object);
  /// False when a group at or above `object` lets pointers through.
  static bool blocks_raycasts(const GameObject& object);
};

}  // namespace engine

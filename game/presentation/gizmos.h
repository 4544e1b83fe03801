#pragma once
// Editor markers. Scenes carry them so a designer sees invisible helpers
// (trigger boxes, named points) in the scene view; they do nothing while the
// game runs. gizmosCube marks a unit cube with the object's pose and scale,
// gizmosName a sphere of radius _Size at the object's position.

#include "engine/core/component.h"
#include "engine/core/math.h"

class gizmosCube : public engine::Component {
  VEXO_COMPONENT(gizmosCube)
 public:
  engine::Color GizmoColor{0.0f, 0.9f, 1.0f, 0.5f};

  template <class V>
  void fields(V& v) {
    v("GizmoColor", GizmoColor);
  }
};

class gizmosName : public engine::Component {
  VEXO_COMPONENT(gizmosName)
 public:
  float _Size = 0.25f;  ///< sphere radius
  engine::Color GizmoColor{1.0f, 0.092f, 0.016f, 0.5f};

  template <class V>
  void fields(V& v) {
    v("_Size", _Size);
    v("GizmoColor", GizmoColor);
  }
};

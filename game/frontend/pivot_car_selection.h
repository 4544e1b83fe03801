#pragma once
// pivotCarSelection: a marker on the car page's display stands in the menu
// scene. It has no fields and no behaviour; it only makes the stands easy to
// spot when reading or editing the scene.

#include "engine/core/component.h"

class pivotCarSelection : public engine::Component {
  VEXO_COMPONENT(pivotCarSelection)
};

#pragma once
// PathCircuit: an empty component type that scenes may carry. It has no
// fields and no behaviour, and nothing refers to it; the racing line is
// WaypointCircuit.

#include "engine/core/component.h"

class PathCircuit : public engine::Component {
  VEXO_COMPONENT(PathCircuit)
};

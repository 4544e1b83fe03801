/*
 * Only registers the component type, since the class has no methods to define.
 */
#include "game/frontend/pivot_car_selection.h"

VEXO_REGISTER_COMPONENT(pivotCarSelection)

/*
 * Registers the two marker components, which have no behaviour of their own.
 */
#include "game/presentation/gizmos.h"

VEXO_REGISTER_COMPONENT(gizmosCube)
VEXO_REGISTER_COMPONENT(gizmosName)

/*
 * Registers SurfaceManager with the engine; the class itself lives in its header.
 */
#include "game/vehicle/surface_manager.h"

VEXO_REGISTER_COMPONENT(SurfaceManager)

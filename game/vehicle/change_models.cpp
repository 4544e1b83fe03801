/*
 * Registers ChangeModels with the engine; its data sits in the header.
 */
#include "game/vehicle/change_models.h"

VEXO_REGISTER_COMPONENT(ChangeModels)

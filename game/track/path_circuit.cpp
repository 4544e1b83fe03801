/*
 * Registers the empty PathCircuit component; it has no other code.
 */
#include "game/track/path_circuit.h"

VEXO_REGISTER_COMPONENT(PathCircuit)

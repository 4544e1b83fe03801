/*
 * Registers the online track list as an asset type.
 */
#include "game/frontend/inventory_online_tracks.h"

VEXO_REGISTER_ASSET(inventoryOnlineTracks)

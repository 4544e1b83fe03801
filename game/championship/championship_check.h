#pragma once
// What the championships need, for `vexo validate`:
//   * a championship inventory (championshipInventory) holds at least the three
//     championships the menu fills its slots with; each has at least one track,
//     and its per-track lists (scenesName, scenesSprite, TracksName,
//     AI_Difficulty) are of equal length; every difficulty is 0, 1 or 2; every
//     scene name is a track of the build list (settled once every scene is open);
//   * a championship manager (championshipM) sits on the object
//     "championshipManager", which the race finds by that name, and has its
//     inventory.
// The pictures are checked with every other picture (content_references.h).

#include <string>

#include "engine/core/world.h"
#include "engine/data/asset.h"
#include "game/tools/content_context.h"

/// Checks `asset` when it is a championship inventory; `where` names its file.
void check_championships(engine::Asset& asset, const content_check::FaultPlace& where,
                         content_check::ContentContext& context);
/// Checks every championship manager of the scene in `world`, read from `file`.
void check_championship_managers(engine::World& world, const std::string& file, content_check::ContentContext& context);

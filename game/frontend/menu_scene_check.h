#pragma once
// What the menu scene's track table (MainMenu) must hold, checked on the
// scene as it stands after its creation calls: the table on the object
// "ScrollMenu_Manager" (the track page finds it by that name), at least one
// track, every SceneName a track scene of the build list (settled once every
// scene is open), the background picture object set and carrying an Image,
// and the other picture objects carrying one where they are set. The lists'
// lengths and the pictures themselves are checked by the loader and by
// content_references.h.

#include <string>

#include "engine/core/world.h"
#include "game/tools/content_context.h"

/// Checks every MainMenu in `world`, read from `file`; a scene without one passes.
void check_menu_scene(engine::World& world, const std::string& file, content_check::ContentContext& context);

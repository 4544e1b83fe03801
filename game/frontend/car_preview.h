#pragma once
// Display copies of car templates for the menu's stands. A car template is a
// full race car (body, colliders, driving, computer driver, sounds); a copy
// made the usual way would create physics bodies, start sounds and look for
// race objects the menu does not have. A display copy is instantiated below an
// inactive staging object, where no creation call runs, stripped of every
// component that is not a MeshRenderer, and only then moved onto the stand,
// so its first activation finds nothing but meshes.

#include <string_view>

#include "engine/core/game_object.h"

namespace engine {
class World;
}

namespace car_preview {

/// Suffix the World gives an instantiated copy's name.
inline constexpr std::string_view kCloneSuffix = "(Clone)";

/// Marks every component of `object` and of its descendants that is not a MeshRenderer
/// destroyed, so it never gets its creation call.
void StripToMeshes(engine::World& world, engine::GameObject& object);

/// A display copy of `tpl` standing on `stand` (local position 0, no local rotation), named
/// like the template (without "(Clone)") and active. `staging` must be inactive: the copy is
/// built below it before it moves to the stand.
engine::GameObject& MakeDisplayCopy(engine::World& world, const engine::GameObject& tpl,
                                    engine::GameObject& staging, engine::GameObject& stand);

}  // namespace car_preview

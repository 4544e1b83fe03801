/*
 * Turns a full car template into a mesh-only model: the copy is instantiated below an inactive
 * object, stripped there, and only then moved to its stand and switched on.
 */
#include "game/frontend/car_preview.h"

#include <cassert>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace car_preview {

void StripToMeshes(engine::World& world, engine::GameObject& object) {
  for (const auto& c : object.components())
    if (!c->is_destroyed() && !dynamic_cast<engine::MeshRenderer*>(c.get())) world.destroy(*c);
  for (engine::GameObject* child : object.children())
    if (!child->is_destroyed()) StripToMeshes(world, *child);
}

engine::GameObject& MakeDisplayCopy(engine::World& world, const engine::GameObject& tpl, engine::GameObject& staging,
                                    engine::GameObject& stand) {
  assert(!staging.active_in_hierarchy() && "display copies are built below an inactive object");
  engine::GameObject& copy = world.instantiate(tpl, &staging);
  // Must come before set_parent, since below an active stand the remaining parts would wake up.
  StripToMeshes(world, copy);
  // "Car_A(Clone)" becomes "Car_A", the name the car page stores for the slot.
  if (copy.name.ends_with(kCloneSuffix)) copy.name.erase(copy.name.size() - kCloneSuffix.size());
  copy.set_parent(&stand, false);
  copy.transform.set_local_position(engine::Vector3(0.0f));
  copy.transform.set_local_rotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // A template kept switched off (one built in code, say) still makes a visible preview.
  copy.set_active(true);
  return copy;
}

}  // namespace car_preview

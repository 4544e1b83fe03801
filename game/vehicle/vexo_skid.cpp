// Vexo_Skid: the computer car's skid sound and the skid marks.

#include "game/vehicle/vexo_skid.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

/// The first object named `name` below `root` (depth first, inactive ones included).
engine::GameObject* FindBelow(const engine::GameObject& root, std::string_view name) {
  for (engine::GameObject* child : root.children()) {
    if (child->name == name) return child;
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

/// A ray along the object's own down axis against the default ray layers.
bool GroundBelow(engine::World& world, const engine::GameObject& origin, float length) {
  engine::RaycastHit hit;
  return world.physics().raycast(origin.transform.position(), -origin.transform.up(), hit, length,
                                 engine::Physics::kDefaultRaycastLayers);
}

}  // namespace

void Vexo_Skid::on_start() {
  if (Auto) FindParts();
  // One slot per wheel group, empty until the sound comes on.
  if (listCurrentTrail.size() < Grp_Wheels.size()) listCurrentTrail.resize(Grp_Wheels.size());
}

void Vexo_Skid::FindParts() {
  if (engine::GameObject* sound = FindBelow(game_object(), kSkidSoundObject))
    carSkidSound = sound->get_component<engine::AudioSource>();
  if (engine::GameObject* front = FindBelow(game_object(), kFrontRayObject)) Front_Ray = front;

  carController = game_object().get_component<CarController>();
  carAI = game_object().get_component<CarAI>();
  if (!carController) {
    engine::log::error("Vexo_Skid on '" + game_object().name +
                       "': field 'carController': the object carries no CarController");
    return;
  }
  for (const auto& pivot : carController->Wheel_X_Rotate) {
    Grp_Wheels.emplace_back(pivot ? pivot->parent() : nullptr);
    listCurrentTrail.emplace_back();
  }
  rayDistance = carController->SpringHeight;
}

void Vexo_Skid::CreateMarks() {
  if (!ObjTrail) return;
  for (size_t j = 0; j < Grp_Wheels.size(); ++j) {
    engine::GameObject* group = Grp_Wheels[j].get();
    if (!group) continue;
    engine::GameObject& mark = world().instantiate(*ObjTrail.root, group);
    const float y = mark.transform.local_position().y;
    mark.transform.set_local_position({0.0f, y - rayDistance + OffsetYPosition, 0.0f});
    listCurrentTrail[j] = &mark;
  }
}

void Vexo_Skid::on_fixed_update() {
  // A computer car's skid sound is on while its driver is knocked by an impact.
  if (carAI && carAI->enabled() && carSkidSound) {
    const bool knocked = carAI->b_Impact;
    if (knocked && carSkidSound->mute)
      carSkidSound->mute = false;
    else if (!knocked && !carSkidSound->mute)
      carSkidSound->mute = true;
  }

  // The sound has just come on: a new mark under every wheel group.
  if (SoundOn() && lastFrameSkid) CreateMarks();

  // A mark stays on its wheel while the sound is on and both that wheel and the front touch
  // the ground. The rays are asked only for a wheel that holds a mark, and the front's once
  // a step at most: most steps no wheel skids, and these rays were a large share of a race.
  const bool sound = SoundOn();
  int frontOnGround = -1;  // not asked yet
  for (size_t j = 0; j < Grp_Wheels.size(); ++j) {
    engine::GameObject* mark = listCurrentTrail[j].get();
    if (!mark) continue;
    engine::GameObject* group = Grp_Wheels[j].get();
    bool keep = group && sound;
    if (keep && Front_Ray) {
      if (frontOnGround < 0) frontOnGround = GroundBelow(world(), *Front_Ray, rayDistance) ? 1 : 0;
      keep = frontOnGround == 1;
    }
    if (keep && GroundBelow(world(), *group, rayDistance)) continue;
    mark->set_parent(nullptr, /*keep_world_pose=*/true);
    listCurrentTrail[j] = nullptr;
  }

  lastFrameSkid = !SoundOn();
}

VEXO_REGISTER_COMPONENT(Vexo_Skid)

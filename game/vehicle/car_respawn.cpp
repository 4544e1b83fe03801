// The car's respawn: the request, the choice of checkpoint and the timed
// sequence that hides the car behind a cloud, carries it to the checkpoint,
// waits for its turn and a free spot, and switches it on again.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/common/math_helpers.h"
#include "game/track/car_ai.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/respawn_order.h"

namespace {

constexpr std::string_view kSequence = "RepawnInitialization";
/// A respawned car reappears this far above its checkpoint.
constexpr float kAboveCheckpoint = 0.5f;
/// Seconds of the pause before the move, of the move, and of a human car's grace afterwards.
constexpr float kPauseTime = 1.0f;
constexpr float kMoveTime = 1.0f;
constexpr float kGraceTime = 1.0f;
/// Lifetime of the stand-in cloud when the car has no cloud template.
constexpr float kCloudSeconds = 2.0f;
/// The puff where the car reappears: its object's name, its life and how many particles it throws.
constexpr std::string_view kFlashName = "RespawnFlash";
constexpr float kFlashSeconds = 1.0f;
constexpr int kFlashParticles = 28;

/// Normalised linear blend of two rotations by s in [0, 1], along the shorter way.
engine::Quaternion NormalisedLerp(const engine::Quaternion& a, engine::Quaternion b, float s) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(engine::Quaternion(a.w + (b.w - a.w) * s, a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s,
                                           a.z + (b.z - a.z) * s));
}

/// Switches off every shape drawn below the car that is on now (wheels, body, shadows, whatever
/// the template has) and gives back the list, so that exactly these come back on.
std::vector<engine::Ref<engine::MeshRenderer>> HideShapes(engine::GameObject& car) {
  std::vector<engine::MeshRenderer*> all;
  car.get_components_in_children(all, /*include_inactive=*/true);
  std::vector<engine::Ref<engine::MeshRenderer>> hidden;
  for (engine::MeshRenderer* shape : all) {
    if (!shape->enabled()) continue;
    shape->set_enabled(false);
    hidden.emplace_back(shape);
  }
  return hidden;
}

void ShowShapes(const std::vector<engine::Ref<engine::MeshRenderer>>& hidden) {
  for (const auto& shape : hidden)
    if (shape) shape->set_enabled(true);
}

engine::Sequence DestroyAfter(engine::World& world, engine::Ref<engine::GameObject> object, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  if (object) world.destroy(*object);
}

/// A short white puff thrown out around `at`, gone by itself after kFlashSeconds.
void SpawnFlash(engine::World& world, const engine::Vector3& at) {
  engine::GameObject& flash = world.create_object(std::string(kFlashName));
  flash.transform.set_position(at);
  auto& puff = flash.add_component<engine::ParticleSystem>();
  puff.simulated = true;
  puff.loop = false;
  puff.duration = kFlashSeconds;
  puff.emissionRate = 0.0f;
  puff.startColor = {1.0f, 1.0f, 1.0f, 0.8f};
  puff.endColor = {0.85f, 0.9f, 1.0f, 0.0f};
  puff.startLifetime = kFlashSeconds * 0.8f;  // every particle has faded when the effect ends
  puff.startSpeed = 0.9f;
  puff.drag = 3.0f;
  puff.upwardBias = 0.3f;
  puff.emitterRadius = 0.15f;
  puff.startSize = 0.15f;
  puff.endSize = 0.45f;
  puff.play();
  puff.emit(kFlashParticles);
  puff.start_sequence("Fade", DestroyAfter(world, &flash, kFlashSeconds));
}

}  // namespace

void CarController::RespawnTheCar() {
  engine::log::info("Car Respawn");
  if (b_CarIsRespawning) return;
  if (respawnManager) respawnManager->Vexo_AddCarToRespawnList(this, FindClosestCheckpoint());
  b_CarIsRespawning = true;
  stop_sequence(kSequence);
  start_sequence(kSequence, RepawnInitialization());
}

void CarController::on_trigger_enter(engine::Collider& other) {
  if (other.game_object().tag == "RespawnZone") RespawnTheCar();
}

engine::GameObject* CarController::FindClosestCheckpoint() {
  const std::vector<engine::GameObject*> checkpoints = world().find_all_with_tag("Checkpoint");
  if (checkpoints.empty()) return nullptr;
  const CarPathFollow* follower = carPathFollow ? carPathFollow.get() : game_object().get_component<CarPathFollow>();
  const engine::GameObject* marker = follower ? follower->target.get() : nullptr;
  // Without a path follower (or its target) the car's own position picks the checkpoint.
  const engine::Vector3 from = marker ? marker->transform.position() : transform().position();
  engine::GameObject* closest = nullptr;
  float best = 0.0f;
  for (engine::GameObject* c : checkpoints) {
    const engine::Vector3 d = c->transform.position() - from;
    const float squared = glm::dot(d, d);
    if (!closest || squared < best) {
      closest = c;
      best = squared;
    }
  }
  return closest;
}

engine::GameObject* CarController::SpawnRespawnCloud() {
  const engine::Vector3 at = transform().position();
  if (RespawnCloud) return &world().instantiate(*RespawnCloud.root, at, engine::Quaternion(1, 0, 0, 0));
  engine::GameObject& cloud = world().create_object("RespawnCloud");
  cloud.transform.set_position(at);
  auto& smoke = cloud.add_component<engine::ParticleSystem>();
  smoke.loop = false;
  smoke.duration = kCloudSeconds;
  smoke.play();
  return &cloud;
}

engine::Sequence CarController::RepawnInitialization() {
  if (b_AutoAcceleration && carAI) {
    carAI->StopCo();
    carAI->b_endBackward = false;
    carAI->CarMoveForward = true;
  }
  DeactivateCar();
  // The whole car goes out of sight, not only its body group: wheels and shadows too.
  const std::vector<engine::Ref<engine::MeshRenderer>> hiddenShapes = HideShapes(game_object());
  engine::Ref<engine::GameObject> cloud = SpawnRespawnCloud();

  engine::Vector3 S = transform().position();
  engine::Vector3 G = S - engine::Vector3(0.0f, kAboveCheckpoint, 0.0f);
  engine::Quaternion Q = transform().rotation();
  if (const engine::GameObject* checkpoint = FindClosestCheckpoint()) {
    G = checkpoint->transform.position();
    Q = checkpoint->transform.rotation();
  } else {
    engine::log::error("CarController on '" + game_object().name +
                       "': no object tagged \"Checkpoint\"; the car reappears where it was");
  }
  if (!respawnManager)
    engine::log::error("CarController on '" + game_object().name +
                       "': field 'respawnManager': no \"RespawnOrderList\" queue; the car respawns without waiting");

  co_await engine::WaitUntil{[this] { return !respawnManager || respawnManager->carCanGoToRespawnPosition(this); }};

  t = 0.0f;
  while (t < 1.0f) {
    if (!b_Pause) t = MoveTowards(t, 1.0f, world().delta_time() / kPauseTime);
    co_await engine::NextFrame{};
  }

  // Eases in: each frame closes the share e of what is left, so it lands exactly when t reaches 1.
  const engine::Vector3 goal = G + engine::Vector3(0.0f, kAboveCheckpoint, 0.0f);
  t = 0.0f;
  while (t < 1.0f) {
    if (!b_Pause) {
      t = MoveTowards(t, 1.0f, world().delta_time() / kMoveTime);
      const float e = std::clamp(1.0f - std::cos(t * engine::kPi * 0.5f), 0.0f, 1.0f);
      S = S + (goal - S) * e;
      transform().set_position(S);
      transform().set_rotation(NormalisedLerp(transform().rotation(), Q, e));
    }
    co_await engine::NextFrame{};
  }

  if (cloud) world().destroy(*cloud);

  co_await engine::WaitUntil{[this] { return !respawnManager || !respawnManager->carCanRespawn(this); }};
  co_await engine::WaitUntil{[this] { return !respawnManager || respawnManager->UpdateCarToRespawn(this); }};

  ActivateCar();
  ShowShapes(hiddenShapes);
  SpawnFlash(world(), transform().position());
  t = 0.0f;
  if (!b_AutoAcceleration) {
    // A human cannot ask for another respawn for a moment after reappearing.
    while (t < 1.0f) {
      if (!b_Pause) t = MoveTowards(t, 1.0f, world().delta_time() / kGraceTime);
      co_await engine::NextFrame{};
    }
  }
  b_CarIsRespawning = false;
  co_await engine::NextFrame{};
}

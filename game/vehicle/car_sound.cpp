// The car's sounds outside the physics step: the impact sound on contact, the
// engine sound's set-up on start and its fade-in.

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/common/math_helpers.h"
#include "game/vehicle/car_controller.h"

namespace {

/// Contacts at or above this relative speed count as hard.
constexpr float kHardImpactSpeed = 5.0f;
/// Engine-sound volume per second of fade-in.
constexpr float kFadeInRate = 0.2f;
/// Spatial blend of the engine sound: fully positional for a computer car, mostly flat for a human.
constexpr float kComputerCarSpatialBlend = 1.0f;
constexpr float kHumanCarSpatialBlend = 0.25f;

}  // namespace

void CarController::on_collision_enter(const engine::Collision& collision) {
  const float v = glm::length(collision.relativeVelocity);
  const engine::GameObject* other = collision.gameObject;  // the other body's object, or the static collider's
  float volume = 0.0f;
  if (other && other->tag == "Car") {
    volume = v >= kHardImpactSpeed ? impactVolumeMax : impactVolumeMax * v * 0.2f;
  } else {
    // A hard knock against the scenery makes no sound at all.
    if (v >= kHardImpactSpeed) return;
    volume = impactVolumeMax * v * 0.1f;
  }
  if (!obj_CarImpact_Sound) return;
  obj_CarImpact_Sound->volume = volume;
  if (!obj_CarImpact_Sound->is_playing()) obj_CarImpact_Sound->play();
}

void CarController::InitCarAudioSource() {
  if (!audio_) return;
  // In a race scene (no menu camera) the engine sound is heard.
  if (!world().find_with_tag("CameraMainMenu")) audio_->mute = false;
  if (IsOnlineMode()) return;
  audio_->spatialBlend = CarAIEnabled() ? kComputerCarSpatialBlend : kHumanCarSpatialBlend;
}

engine::Sequence CarController::Vexo_I_audioFadeIn() {
  if (!audio_) co_return;
  const float target = audio_->volume;
  audio_->volume = 0.0f;
  audio_->play();
  while (audio_ && audio_->volume != target) {
    if (!b_Pause) audio_->volume = MoveTowards(audio_->volume, target, kFadeInRate * world().delta_time());
    co_await engine::NextFrame{};
  }
  co_await engine::NextFrame{};
}

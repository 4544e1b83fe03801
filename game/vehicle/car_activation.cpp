// The car's life outside the physics step: creation and start, the checks of
// its template, deactivation and reactivation around a respawn, the pause
// toggle, the landing re-draw sequence and the partners it finds by name.

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/math_helpers.h"
#include "game/common/pref_keys.h"
#include "game/race/game_manager.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"
#include "game/race/stored_prefs.h"
#include "game/vehicle/surface_manager.h"

// Brings a car into the race and switches it on, off or into pause. Creation refuses a car whose
// template fails check_fields, then records wheel rest heights; start takes the body, sounds,
// driver, surface table and respawn queue that later calls rely on. Freezing goes through the
// body's kinematic flag, which both deactivation and Pause use, so b_CarIsRespawning decides who
// may release it. The small driver queries at the middle keep the null tests for carAI in one
// place.
VEXO_REGISTER_COMPONENT(CarController)

// ---------------------------------------------------------------- creation and start

void CarController::on_create() {
  std::string field, problem;
  // Has to pass before the pivot loop below, which dereferences every Wheel_X_Rotate entry without
  // a null test.
  if (!check_fields(field, problem)) {
    engine::log::error("CarController on '" + game_object().name + "': field '" + field + "': " + problem +
                       "; the car is switched off");
    set_enabled(false);
    return;
  }
  for (const auto& pivot : Wheel_X_Rotate) Wheel_X_RefLocalPosition.push_back(pivot->transform.local_position().y);

  // The race manager decides whether the car is held at the start; without one the car keeps its own value.
  if (engine::GameObject* manager = world().find(Game_Manager::kObjectName)) {
    gameManager = manager;
    if (const auto* race = manager->get_component<Game_Manager>()) b_CountdownActivate = race->b_UseCountdown;
  }

  // In online mode the flag is not touched here and keeps the value it already had.
  if (!IsOnlineMode()) b_IsMine = true;
}

void CarController::on_start() {
  // Bindings are loaded by playerNumber, so the grid slot must be assigned before the car starts.
  if (b_InitInputWhenGameStart) UpdateCarInputs();

  rb = game_object().get_component<engine::Rigidbody>();
  if (!rb) {
    engine::log::error("CarController on '" + game_object().name + "': field 'rb': the car's object has no Rigidbody");
    set_enabled(false);
    return;
  }

  // Each sound is the audio source on the object that carries it.
  if (audio_) audio_ = audio_->game_object().get_component<engine::AudioSource>();
  if (objSkid_Sound) objSkid_Sound = objSkid_Sound->game_object().get_component<engine::AudioSource>();
  if (obj_CarImpact_Sound)
    obj_CarImpact_Sound = obj_CarImpact_Sound->game_object().get_component<engine::AudioSource>();

  // A car is computer driven when its CarAI is enabled at start; this is never re-evaluated.
  carAI = game_object().get_component<CarAI>();
  // Only ever raised here: a value already true stays true without an enabled driver, which is the
  // case the next test reports when no CarAI exists at all.
  if (CarAIEnabled()) b_AutoAcceleration = true;
  if (b_AutoAcceleration && !CarAIComponent())
    engine::log::error("CarController on '" + game_object().name +
                       "': field 'carAI': the car is computer driven but carries no CarAI");

  // Comes after the driver is known, since a computer car gets a different set-up, and before the
  // fade-in that raises the volume.
  InitCarAudioSource();
  if (engine::GameObject* surfaces = world().find(SurfaceManager::kObjectName))
    if (auto* manager = surfaces->get_component<SurfaceManager>()) gripSurface = manager->grip;
  if (engine::GameObject* queue = world().find(respawnOrder::kObjectName))
    respawnManager = queue->get_component<respawnOrder>();
  start_sequence("Vexo_I_audioFadeIn", Vexo_I_audioFadeIn());
}

// Stops at the first failing field and leaves both strings untouched on success. With four ray
// origins but three pivots, for example, field becomes "Wheel_X_Rotate" and problem "needs a pivot
// per ray origin, has 3".
bool CarController::check_fields(std::string& field, std::string& problem) const {
  auto fail = [&](const char* name, std::string what) {
    field = name;
    problem = std::move(what);
    return false;
  };
  // True for an empty list as well, so each list's size is tested before its entries.
  auto all_set = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
    for (const auto& o : list)
      if (!o) return false;
    return true;
  };
  const std::string wheels = std::to_string(kWheels);

  if (RayCastWheels.size() != kWheels)
    return fail("RayCastWheels", "needs " + wheels + " ray origins, has " + std::to_string(RayCastWheels.size()));
  if (!all_set(RayCastWheels)) return fail("RayCastWheels", "an entry names no object");
  if (Wheel_X_Rotate.size() < RayCastWheels.size())
    return fail("Wheel_X_Rotate", "needs a pivot per ray origin, has " + std::to_string(Wheel_X_Rotate.size()));
  if (!all_set(Wheel_X_Rotate)) return fail("Wheel_X_Rotate", "an entry names no object");
  if (Wheel_Z_Rotate.size() < kWheels)
    return fail("Wheel_Z_Rotate", "needs " + wheels + " spinning wheels, has " + std::to_string(Wheel_Z_Rotate.size()));
  if (!all_set(Wheel_Z_Rotate)) return fail("Wheel_Z_Rotate", "an entry names no object");
  if (!Grp_BodyPlusBlobShadow) return fail("Grp_BodyPlusBlobShadow", "names no object");
  if (!t_ApplyForce) return fail("t_ApplyForce", "names no object");
  const std::pair<const char*, const AnimationCurve*> curves[] = {
      {"curveRotation", &curveRotation}, {"curveAcceleration", &curveAcceleration}, {"curve_01", &curve_01}};
  for (const auto& [name, curve] : curves)
    if (curve->Keys().empty()) return fail(name, "the curve has no keys");
  // These lists are template fields too, so a template can replace the four-zero defaults with
  // another length.
  const std::pair<const char*, const std::vector<float>*> perWheel[] = {
      {"previous_Length2", &previous_Length2}, {"current_Length2", &current_Length2},
      {"springVelocity2", &springVelocity2},   {"springforce2", &springforce2},
      {"damperForce2", &damperForce2},         {"tmpAngle", &tmpAngle}};
  for (const auto& [name, list] : perWheel)
    if (list->size() != kWheels)
      return fail(name, "holds " + wheels + " values, has " + std::to_string(list->size()));
  return true;
}

// ---------------------------------------------------------------- partners

bool CarController::IsOnlineMode() const {
  // An unreadable mode is reported once per run by the shared reader and reads as no mode:
  // the car is simulated here.
  return RacePrefs::IsOnline(*this);
}

CarAI* CarController::CarAIComponent() const { return carAI.get(); }

// Reads the driver's state at the time of the call, whereas b_AutoAcceleration keeps what was
// decided on start.
bool CarController::CarAIEnabled() const {
  const engine::Component* driver = CarAIComponent();
  return driver && driver->enabled();
}

// Answers for a disabled driver too; only a missing one gives 0.
float CarController::CarAIAngle() const {
  const CarAI* driver = CarAIComponent();
  return driver ? driver->angle : 0.0f;
}

// ---------------------------------------------------------------- activation

void CarController::SetCarPartsActive(bool active) {
  // Null tests are needed throughout because check_fields does not demand the capsules, the body
  // collider or the roof trigger.
  for (const auto& origin : RayCastWheels)
    if (origin) origin->set_active(active);
  if (Capsule_Rear) Capsule_Rear->set_active(active);
  if (Capsule_Front) Capsule_Front->set_active(active);
  if (BodyCollider) BodyCollider->set_active(active);
  // Only the box collider is switched; the roof object itself stays active.
  if (ColliderCarOnBack)
    if (auto* roof = ColliderCarOnBack->game_object().get_component<engine::BoxCollider>()) roof->set_enabled(active);
  if (Grp_BodyPlusBlobShadow) Grp_BodyPlusBlobShadow->set_active(active);
}

void CarController::DeactivateCar() {
  // Without its colliders a body still under gravity would drop through the track, so it is made
  // kinematic as well.
  if (rb) rb->set_kinematic(true);
  SetCarPartsActive(false);
}

void CarController::ActivateCar() { start_sequence("I_ActivateCar", I_ActivateCar()); }

engine::Sequence CarController::I_ActivateCar() {
  if (rb) rb->set_kinematic(false);
  SetCarPartsActive(true);
  // Keeps the sequence alive for one frame; all the work is already done above.
  co_await engine::NextFrame{};
}

void CarController::Pause() {
  if (!b_Pause) {
    if (rb) {
      // Read before the body is frozen, so the value is the driving velocity that resuming hands
      // back.
      tmpVelocity = rb->velocity();
      rb->set_kinematic(true);
    }
    if (audio_) audio_->pause();
    if (objSkid_Sound) objSkid_Sound->pause();
    if (obj_CarImpact_Sound) obj_CarImpact_Sound->pause();
    b_Pause = true;
    return;
  }
  b_Pause = false;
  if (audio_) audio_->resume();
  if (objSkid_Sound) objSkid_Sound->resume();
  if (obj_CarImpact_Sound) obj_CarImpact_Sound->resume();
  // A car paused during a respawn stays frozen: the respawn's own reactivation frees it.
  if (!b_CarIsRespawning && rb) {
    // The body is released first, then given its saved velocity, the reverse of the order used
    // when pausing.
    rb->set_kinematic(false);
    rb->set_velocity(tmpVelocity);
  }
}

// ---------------------------------------------------------------- landing

engine::Sequence CarController::I_AllowRandomCarValue() {
  b_allowRandomCarValue = false;  // no second copy while this one runs
  // A car without an enabled driver skips the draw but still waits out the second.
  if (CarAIEnabled()) CarAIComponent()->F_RandomCarValues();
  t = 0.0f;
  constexpr float duration = 1.0f;
  while (t < 1.0f) {
    // The step is clamped at 1, so the loop ends exactly there: frames of 0.3 s give 0.3, 0.6,
    // 0.9, 1. While paused t stands still, yet the sequence keeps yielding each frame.
    if (!b_Pause) t = MoveTowards(t, 1.0f, world().delta_time() / duration);
    co_await engine::NextFrame{};
  }
  // Reached only when the wait completes; a sequence stopped earlier leaves the gate closed.
  b_allowRandomCarValue = true;
}

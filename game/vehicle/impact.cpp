// The impact component: big-impact charging every frame, the hit on contact
// with another car, and the lock-out sequence.

#include "game/vehicle/impact.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/common/math_helpers.h"
#include "game/championship/championship_state.h"
#include "game/vehicle/vexo_skid.h"

namespace {

constexpr const char* kCarTag = "Car";

constexpr float kSmallLockOut = 0.25f;
constexpr float kSmallPower = 0.5f;
constexpr float kSmallBumpVolume = 0.05f;
constexpr float kBigLockOut = 1.0f;
constexpr float kBigPower = 0.75f;
constexpr float kBigBumpVolume = 0.1f;

}  // namespace

void impact::on_start() {
  audioSource = game_object().get_component<engine::AudioSource>();
  carControl = game_object().get_component<CarController>();
  if (!carControl)
    engine::log::error("impact on '" + game_object().name + "': field 'carControl': the object carries no CarController");

  // With the championship's global skid-mark switch off, this car lays no marks.
  if (championshipM* championship = championshipM::instance.get(); championship && !championship->b_GlobalSkidMark)
    if (Vexo_Skid* skid = game_object().get_component<Vexo_Skid>()) world().destroy(*skid);
}

// TurnGauge keeps its value here; only dropping below MaxSpeed zeroes it. After a turn that used
// up its full time, a refilled charge is therefore dropped again in the frame it completes,
// whether the car is turning or not.
void impact::Discharge() {
  BigImpactGauge = 0.0f;
  b_CheckBigImpactStep_One = false;
  b_CheckBigImpactStep_Two = false;
}

void impact::on_update() {
  // Looked up every frame until an enabled driver is seen, so one that is enabled after the start
  // still ends the charging.
  if (!carAI) {
    CarAI* own = game_object().get_component<CarAI>();
    if (own && own->enabled()) carAI = own;
  }
  if (carAI || !carControl || carControl->raceIsFinished) return;

  const float dt = world().delta_time();
  if (!carControl->rb || glm::length(carControl->rb->velocity()) < carControl->MaxSpeed) {
    TurnGauge = 0.0f;
    BigImpactGauge = 0.0f;
    b_CheckBigImpactStep_One = false;
    return;
  }

  BigImpactGauge = MoveTowards(BigImpactGauge, TimeToEnableBigImpact, dt);
  // The equality test relies on MoveTowards landing exactly on its target instead of passing it.
  if (BigImpactGauge == TimeToEnableBigImpact)
    b_CheckBigImpactStep_One = true;
  else if (!b_CheckBigImpactStep_One)
    return;

  if (carControl->turnDirection != 0) {
    // Set before the gauge moves, because Discharge must be able to clear it in the frame the
    // gauge fills. With a limit of 0.5 s and frames of 0.125 s, three turning frames leave it set
    // and the fourth clears it.
    b_CheckBigImpactStep_Two = true;
    TurnGauge = MoveTowards(TurnGauge, TimeToTurnBeforeImpact, dt);
    if (TurnGauge == TimeToTurnBeforeImpact) Discharge();
  } else if (TurnGauge != 0.0f) {
    Discharge();
  }
}

void impact::on_collision_enter(const engine::Collision& collision) {
  // This object is only read for its tag, driver and charge; the changes below are all made to the
  // car that carries this component.
  engine::GameObject* other = collision.gameObject;  // the other body's object
  // b_AccelerationImpact doubles as the re-entry guard: once StopAcceleration has set it, further
  // contacts are ignored until the lock-out ends.
  if (!carControl || carControl->b_AccelerationImpact || !other || other->tag != kCarTag ||
      carControl->raceIsFinished)
    return;

  // From here on the method has to reach start_sequence, since StopAcceleration is what lifts
  // b_Impact and gives the grip back. A return added in between would leave the car stuck.
  if (carAI) carAI->b_Impact = true;  // the driver stands still

  carControl->BrakeForce = 0.0f;
  carControl->Coeff = 0.0f;
  carControl->CoeffZ = 0.0f;

  // A human rammer (no enabled driver) with a charged turn deals a big impact.
  const CarAI* otherDriver = other->get_component<CarAI>();
  const impact* otherImpact = other->get_component<impact>();
  const bool big = !(otherDriver && otherDriver->enabled()) && otherImpact && otherImpact->b_CheckBigImpactStep_Two;
  // Must be set before the sequence starts, which reads it for the length of its wait.
  timerDisableAccelerationAndRotation = big ? kBigLockOut : kSmallLockOut;
  power = big ? kBigPower : kSmallPower;

  if (audioSource) audioSource->volume = big ? kBigBumpVolume : kSmallBumpVolume;
  if (engine::Rigidbody* body = carControl->rb.get()) {
    const engine::Vector3 v = body->velocity();
    const float speed = glm::length(v);
    // A car that is practically standing gets a zero direction and so no push; dividing by a speed
    // of 0 would give NaN.
    const engine::Vector3 direction = speed > 1e-5f ? v / speed : engine::Vector3(0.0f);
    body->add_force_at_position(-direction * power, transform().position(), engine::ForceMode::VelocityChange);
  }
  if (audioSource) audioSource->play();

  start_sequence("StopAcceleration", StopAcceleration());
}

engine::Sequence impact::StopAcceleration() {
  if (!carControl) co_return;
  carControl->b_AccelerationImpact = true;
  co_await engine::WaitForSeconds{timerDisableAccelerationAndRotation};
  // Checked again because the car may have gone during the wait.
  if (!carControl) co_return;
  carControl->b_AccelerationImpact = false;
  if (carAI) carAI->b_Impact = false;
  carControl->BrakeForce = kRestoredBrakeForce;
  carControl->Coeff = kRestoredCoeff;
  carControl->CoeffZ = kRestoredCoeffZ;
  co_await engine::NextFrame{};
}

VEXO_REGISTER_COMPONENT(impact)

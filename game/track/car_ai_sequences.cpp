// The computer driver's timed sequences (reversing when stuck, coasting after a
// hit, making room for a car alongside) and its contact reaction. Every timer
// advances by the frame time, one frame per step, and stands still while the
// driver is paused.

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "game/common/math_helpers.h"
#include "game/track/car_ai.h"
#include "game/vehicle/check_other_car_collision.h"

namespace {

/// Seconds the car waits with a car on its right before it makes room.
constexpr float kSideBySideWait = 1.0f;
/// End of the side-by-side sequence on its timer (1 s of waiting, then 3 s of making room).
constexpr float kSideBySideEnd = 4.0f;
/// How far Force drops while making room, and how fast (per second).
constexpr float kSideBySideForceDrop = 80.0f;
/// Share of its own force a car keeps while making room. The drop alone is larger than the force
/// of every car, and a force below zero drove the car backwards instead of slowing it.
constexpr float kForceKeptWhileMakingRoom = 0.5f;
/// Sideways target offset while making room: own target to the left, the other car's to the right.
constexpr float kSideBySideOffset = 0.15f;
/// Hits up to this relative speed coast for the short time, harder ones for the long one.
constexpr float kSoftContact = 5.0f;
constexpr float kShortCoast = 0.5f;
constexpr float kLongCoast = 1.0f;

}  // namespace

engine::Sequence CarAI::WaitBeforeGoBackward() {
  b_endBackward = true;
  float timer = 0.0f;
  while (timer < carWaitBeforeBackwardDuration) {
    if (!b_Pause) timer = MoveTowards(timer, carWaitBeforeBackwardDuration, world().delta_time());
    co_await engine::NextFrame{};
  }

  CarController* car = carController.get();
  if (HowManyTimeCarCantMove == kReversesBeforeRespawn) {
    engine::log::info("Car need to be respawn");
    // The respawn stops this sequence (StopCo); it still runs on to its end below.
    if (car) car->RespawnTheCar();
    HowManyTimeCarCantMove = 0;
  } else if (car && car->_localVelovity() >= kStuckSpeed) {
    HowManyTimeCarCantMove = 0;
  } else {
    engine::log::info("Car need to go Backward");
    ++HowManyTimeCarCantMove;
    timer = 0.0f;
    CarMoveForward = false;  // the throttle now brakes (reverses) and the steering uses the reversing rule
    while (timer < carBackwardDuration) {
      if (!b_Pause) timer = MoveTowards(timer, carBackwardDuration, world().delta_time());
      co_await engine::NextFrame{};
    }
  }

  b_DisableRotation = false;
  CarMoveForward = true;
  b_endBackward = false;
}

engine::Sequence CarAI::WaitAfterContact() {
  float timer = 0.0f;
  impact = impact <= kSoftContact ? kShortCoast : kLongCoast;
  while (timer < impact) {
    if (!b_Pause) timer = MoveTowards(timer, 1.0f, world().delta_time());
    co_await engine::NextFrame{};
  }
  b_contactWithOtherCar = false;
}

engine::Sequence CarAI::Take_Decision_Because_Car_Touch_Other_Car_On_His_Right() {
  WaitBeforeTakingDecision = 0.0f;
  while (WaitBeforeTakingDecision < kSideBySideWait) {
    if (!b_Pause) WaitBeforeTakingDecision = MoveTowards(WaitBeforeTakingDecision, kSideBySideWait, world().delta_time());
    co_await engine::NextFrame{};
  }

  if (allowRandomValues) {
    SetTargetOffset(-kSideBySideOffset);
    MoveOtherCarTarget(kSideBySideOffset);
  }

  CarController* car = carController.get();
  const float F0 = car ? car->Force : 0.0f;
  const float lowest = F0 > 0.0f ? std::max(F0 - kSideBySideForceDrop, F0 * kForceKeptWhileMakingRoom) : F0;
  sideBySideForce_ = F0;
  sideBySideForceLowered_ = car != nullptr;
  while (WaitBeforeTakingDecision < kSideBySideEnd) {
    if (!b_Pause) {
      const float dt = world().delta_time();
      WaitBeforeTakingDecision = MoveTowards(WaitBeforeTakingDecision, kSideBySideEnd, dt);
      if (car) car->Force = MoveTowards(car->Force, lowest, kSideBySideForceDrop * dt);
    }
    co_await engine::NextFrame{};
  }

  if (car) car->Force = F0;
  sideBySideForceLowered_ = false;
  if (allowRandomValues) {
    SetTargetOffset(0.0f);
    MoveOtherCarTarget(0.0f);
  }
  WaitBeforeTakingDecision = 0.0f;
  co_await engine::NextFrame{};
}

void CarAI::MoveOtherCarTarget(float x) {
  engine::GameObject* other = SecondCarOnRight.get();
  if (!other) return;  // the other car left the race
  auto* mover = other->get_component_in_children<CheckOtherCarCollision>(true);
  if (!mover) mover = other->get_component_in_parent<CheckOtherCarCollision>();
  if (!mover) {
    engine::log::error("CarAI on '" + game_object().name + "': field 'SecondCarOnRight': car '" + other->name +
                       "' carries no CheckOtherCarCollision; its target stays where it is");
    return;
  }
  mover->ChangeCarTargetPosition(x);
}

void CarAI::on_collision_enter(const engine::Collision& collision) {
  CarController* car = carController.get();
  if (!car) return;
  const float speed = glm::length(collision.relativeVelocity);
  const engine::GameObject* other = collision.gameObject;
  if (other && other->tag == "Car") ++carContacts;
  if (!(speed > kContactSpeed) || b_contactWithOtherCar) return;
  if (!other || other->tag != "Car") return;
  const CarAI* otherDriver = other->get_component<CarAI>();
  if (otherDriver && otherDriver->is_active_and_enabled()) return;  // two computer cars just carry on

  b_contactWithOtherCar = true;
  car->b_btn_Acce = false;
  car->b_btn_Break = false;
  impact = speed;
  start_sequence("WaitAfterContact", WaitAfterContact());
}

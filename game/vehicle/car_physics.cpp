// The car's physics step: throttle and steering from the control state, body
// roll, ray suspension, grip, drive, turning and the speed cap, the engine
// pitch and the stuck watch. Every rate is per second and multiplied by the
// step h; "x moves toward t by at most d" is MoveTowards, which lands on t
// exactly (the steering lock and the timers compare with their targets).

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/common/math_helpers.h"
#include "game/vehicle/car_controller.h"

using engine::Vector3;

namespace {

const Vector3 kWorldUp{0.0f, 1.0f, 0.0f};
const Vector3 kWorldDown{0.0f, -1.0f, 0.0f};

/// Length of the ray that measures the ground slope under the body.
constexpr float kSlopeRayLength = 10.0f;
/// Length of the ray that tells a landing car from a falling one.
constexpr float kLandingRayLength = 0.3f;
/// Forward speed above which the brake pedal brakes rather than reverses.
constexpr float kRollingForward = 0.2f;
/// Below this speed a car without throttle or brake holds like a parked car.
constexpr float kStandstillSpeed = 0.5f;
constexpr float kStandstillCoeff = 0.3f;
/// Share of the drive force that braking pushes back with.
constexpr float kBrakeShare = 5.0f;
/// A human car pressed nose-first against a wall this long (seconds) is pushed back off it.
constexpr float kWallStuckSeconds = 1.0f;
/// Forward speed below which a car at a wall counts as pressed against it.
constexpr float kWallStuckSpeed = 0.3f;
/// How far ahead of the front collider a wall counts as touching.
constexpr float kWallProbe = 0.12f;
/// Speed, backward, the push gives the car: enough to steer away again.
constexpr float kWallPushBack = 1.0f;

/// The first hit of a ray that is not a shape of `own`'s car.
bool RaycastPast(engine::Physics& physics, const engine::Rigidbody* own, Vector3 from, const Vector3& dir,
                 float length, engine::RaycastHit& hit) {
  for (int pass = 0; pass < 8 && length > 0.0f; ++pass) {
    if (!physics.raycast(from, dir, hit, length, engine::Physics::kDefaultRaycastLayers)) return false;
    if (!hit.collider || hit.collider->attached_rigidbody() != own) return true;
    const float skip = hit.distance + 0.02f;
    from += dir * skip;
    length -= skip;
  }
  return false;
}

}  // namespace

void CarController::on_fixed_update() {
  if (b_UseSlidingSystem) return;
  Vexo_carV1();
}

float CarController::EffectiveMaxSpeed() const {
  return MaxSpeed + randomSpeedOffset + offsetSpeedDifficultyManager + offsetSpeedForMobile;
}

float CarController::Vexo_KMH() const {
  if (!rb) return 0.0f;
  const float kmh = static_cast<float>(RoundToInt(glm::length(rb->velocity()) / 5.0f * 220.0f));
  return kmh < 1.0f ? 0.0f : kmh;
}

float CarController::_localVelovity() const {
  if (!rb) return 0.0f;
  return transform().inverse_transform_direction(rb->velocity()).z;
}

void CarController::Vexo_carV1() {
  if (!rb) return;
  const float h = world().fixed_delta_time();
  const bool ai = b_AutoAcceleration;

  if (b_Pause) {
    UpdateGripWhenSlow(h);
    return;
  }

  // The grip values of the ground's surface row for this step.
  CheckSurface();

  // Respawn request (a human car, in play).
  const bool inPlay = !raceIsFinished && !b_CountdownActivate && !b_CarIsRespawning && !ai;
  if (inPlay && (KeyHeld(key_Respawn) || b_RespawnMobile || (playerNumber <= 2 && PadButtonHeld(Respawn)))) {
    b_RespawnMobile = false;
    engine::log::info("Respawn");
    if (!IsOnlineMode()) RespawnTheCar();
  }

  UpdateThrottle(h, ai);
  UpdateSteering(h, ai);

  // Forces only act when the physics world steps after this call, so the
  // velocity read here holds for every stage up to the speed cap.
  const Vector3 velocity = rb->velocity();
  const float speed = glm::length(velocity);
  UpdateBodyRoll(h, ai, speed);

  NumberOfWheelThatTouchGround = 0;
  StopAcceleration = false;
  const Vector3 lv = transform().inverse_transform_direction(velocity);

  UpdateSuspension(h, speed);

  // Landing after a jump: the car was falling and now stands on at least three wheels.
  if (lv.y < -0.2f && NumberOfWheelThatTouchGround >= 3 && b_allowRandomCarValue) {
    engine::RaycastHit hit;
    if (world().physics().raycast(transform().position(), kWorldDown, hit, kLandingRayLength, myLayerMask))
      start_sequence("I_AllowRandomCarValue", I_AllowRandomCarValue());
  }

  UpdateGroundWork(h, ai, speed, lv);

  // Travel direction: steering inverts when the car moves backward, and reverse steering is quicker.
  const float alpha = Angle(velocity, transform().forward());
  float k = 1.0f;
  if (Input_Acceleration > 0.0f || (Input_Acceleration == 0.0f && alpha < 90.0f)) {
    DirBackward_ = MoveTowards(DirBackward_, 1.0f, 7.0f * h);
  } else {
    DirBackward_ = MoveTowards(DirBackward_, -1.0f, 3.0f * h);
    k = Lerp(1.0f, 7.0f, 4.0f * h);
  }

  // Centre of mass and wheel spin.
  if (std::fabs(lv.z) < 0.4f) {
    rb->set_center_of_mass(Vector3(com.x, com.y, 0.0f));
    tmprotate = MoveTowards(tmprotate, 0.0f, 4.0f * h);
  } else {
    rb->set_center_of_mass(com);
    tmprotate = MoveTowards(tmprotate, 1.0f, 4.0f * h);
    const float spin = lv.z * h * 1000.0f;
    for (int j = 0; j < kWheels; ++j)
      Wheel_Z_Rotate[j]->transform.rotate(Vector3(j % 2 == 0 ? spin : lv.z * h * -1000.0f, 0.0f, 0.0f));
  }

  // Turning about the car's own axes, then the speed cap.
  const float ground = NumberOfWheelThatTouchGround > 0 ? 1.0f : (ai ? 0.7f : 1.0f);
  if (b_IsMine) {
    // Both turns are about the car's own axes; a turn by zero angles is skipped, as
    // placing the body at its own rotation changes nothing.
    const Vector3 turn = (std::fabs(lv.z) > 0.1f && !b_CountdownActivate)
                             ? eulerAngleVelocity * (ground * k * tmprotate * h * btn_Rotation * DirBackward_)
                             : Vector3(0.0f);
    const Vector3 wallTurn = eulerAngleVelocity * offsetRotationWall;
    if (turn != Vector3(0.0f) || wallTurn != Vector3(0.0f)) {
      engine::Quaternion rotation = transform().rotation();
      if (turn != Vector3(0.0f)) rotation = rotation * engine::Transform::quaternion_from_euler(turn);
      if (wallTurn != Vector3(0.0f)) rotation = rotation * engine::Transform::quaternion_from_euler(wallTurn);
      rb->move_rotation(rotation);
    }
  }
  // The ground's share of the top speed: verges are slower than the road.
  const float vmax = EffectiveMaxSpeed() * surfaceTopSpeedShare;
  if (speed > vmax) rb->set_velocity(velocity / speed * vmax);

  UpdateGripWhenSlow(h);
  UpdateStuckWatch(h, ai);
  UpdateWallRecovery(h, ai, lv);
}

void CarController::UpdateWallRecovery(float h, bool ai, const Vector3& lv) {
  // A computer driver backs off walls by itself; a human one pressed nose-first against a wall
  // cannot turn (the car only turns while it moves), so after a moment the wall pushes it back.
  const bool pressing = !ai && !raceIsFinished && !b_CountdownActivate && !b_CarIsRespawning && b_IsMine &&
                        Input_Acceleration > 0.0f && std::fabs(lv.z) < kWallStuckSpeed && frontCapsuleCollider;
  bool atWall = false;
  if (pressing) {
    const engine::Transform& front = frontCapsuleCollider->transform;
    engine::RaycastHit hit;
    // From behind the front collider: a car pressed against a wall sinks its nose a little into
    // the wall's face, and a ray that starts inside the wall does not see it.
    constexpr float kBehindFront = 0.15f;
    const Vector3 forward = transform().forward();
    if (RaycastPast(world().physics(), rb.get(), front.position() - forward * kBehindFront, forward,
                    kBehindFront + kWallProbe, hit)) {
      const engine::GameObject* o = hit.game_object();
      atWall = o && o->tag == "Wall";
    }
  }
  if (!atWall) {
    wallStuckTimer_ = 0.0f;
    return;
  }
  wallStuckTimer_ = MoveTowards(wallStuckTimer_, kWallStuckSeconds, h);
  if (wallStuckTimer_ == kWallStuckSeconds) {
    rb->set_velocity(rb->velocity() - transform().forward() * kWallPushBack);
    wallStuckTimer_ = 0.0f;
  }
}

void CarController::UpdateThrottle(float h, bool ai) {
  bool accelerate = false;
  bool brake = false;
  const bool separatePedals = Input_Accelerator != Input_Break;
  if (separatePedals) {
    accelerate = b_btn_Acce || (!ai && Axis(Input_Accelerator) == 1.0f) || (!ai && KeyHeld(key_Up));
    brake = b_btn_Break || (!ai && Axis(Input_Break) > 0.0f) || (!ai && KeyHeld(key_Down));
  } else {
    const float shared = ai ? 0.0f : Axis(Input_Accelerator);
    accelerate = b_btn_Acce || (!ai && shared < -0.5f) || (!ai && KeyHeld(key_Up));
    brake = b_btn_Break || (!ai && shared > 0.5f) || (!ai && KeyHeld(key_Down));
  }
  if (accelerate) {
    Input_Acceleration = MoveTowards(Input_Acceleration, 1.0f, 8.0f * h);
    if (separatePedals) b_CarMoveForward = true;
    b_CarAccelerate = true;
  } else if (brake) {
    Input_Acceleration = MoveTowards(Input_Acceleration, -1.0f, 4.0f * h);
    if (separatePedals) b_CarMoveForward = false;
    b_CarAccelerate = true;
  } else {
    Input_Acceleration = MoveTowards(Input_Acceleration, 0.0f, 4.0f * h);
    b_CarAccelerate = false;
  }
}

void CarController::UpdateSteering(float h, bool ai) {
  bool left = false;
  bool right = false;
  bool holdCentre = false;
  if (ai) {
    left = b_btn_Left;
    right = b_btn_Right;
  } else {
    const bool separateAxes = Input_Left != Input_Right;
    const float axisLeft = Axis(Input_Left);
    const float axisRight = separateAxes ? Axis(Input_Right) : axisLeft;
    const bool leftAxis = separateAxes ? axisLeft >= 0.4f : axisLeft <= -0.4f;
    const bool rightAxis = axisRight >= 0.4f;
    const bool keyLeft = KeyHeld(key_Left);
    const bool keyRight = KeyHeld(key_Right);
    // The lock on the opposite side makes a human pass one centred step when switching sides.
    left = turnDirection != 1 && (b_btn_Left || leftAxis || keyLeft);
    right = turnDirection != -1 && (b_btn_Right || rightAxis || keyRight);
    const bool axisMoved = separateAxes ? (axisLeft != 0.0f || axisRight != 0.0f) : axisLeft != 0.0f;
    holdCentre = (b_btn_Left || b_btn_Right) && axisMoved && (keyLeft || keyRight);
  }

  if (left || right) {
    ReachMaxRotation = MoveTowards(ReachMaxRotation, 1.0f, (CarRotationSpeed + offsetRotationForMobile) * h);
    const float target = left ? -1.0f : 1.0f;
    btn_Rotation = MoveTowards(btn_Rotation, target, 6.0f * h * curveRotation.Evaluate(ReachMaxRotation));
    turnDirection = left ? -1 : 1;
  } else if (!holdCentre) {
    btn_Rotation = MoveTowards(btn_Rotation, 0.0f, 5.0f * h);
    ReachMaxRotation = MoveTowards(ReachMaxRotation, 0.0f, 5.0f * h);
    turnDirection = 0;
  }
}

void CarController::UpdateBodyRoll(float h, bool ai, float speed) {
  if (!onlineNoFakeRotation) {
    const float extra = ai ? 2.0f : 0.0f;
    float target = 0.0f;
    const bool turning = !ai || std::fabs(CarAIAngle()) > 10.0f;
    if (turning && speed > 0.2f) {
      if (turnDirection == 1) target = -(BodyRotationValue + extra);
      else if (turnDirection == -1) target = BodyRotationValue + extra;
    }
    tmpFakeBodyRotation = MoveTowards(tmpFakeBodyRotation, target, (ai ? 10.0f : 100.0f) * h);
  }
  engine::Transform& body = Grp_BodyPlusBlobShadow->transform;
  const Vector3 e = body.local_euler_angles();
  body.set_local_euler_angles(Vector3(e.x, e.y, tmpFakeBodyRotation));
}

float CarController::GroundSlopeAngle() {
  if (slopeAngleKnown_) return slopeAngle_;
  slopeAngleKnown_ = true;
  slopeAngle_ = 0.0f;
  engine::RaycastHit hit;
  if (world().physics().raycast(transform().position(), -transform().up(), hit, kSlopeRayLength, myLayerMask)) {
    const Vector3 n = hit.normal;
    Vector3 p = kWorldUp - n * glm::dot(n, kWorldUp);
    const float length = glm::length(p);
    p = length < 0.00001f ? Vector3(0.0f) : p / length;
    slopeAngle_ = Angle(p, kWorldDown);
  }
  return slopeAngle_;
}

void CarController::UpdateSuspension(float h, float speed) {
  engine::Physics& physics = world().physics();
  slopeAngleKnown_ = false;
  const bool moving = speed >= 2.0f || Input_Acceleration != 0.0f;
  const bool stopped = !moving && speed < 0.5f;
  const int wheels = static_cast<int>(RayCastWheels.size());
  for (WheelGround& g : wheelGround) g.hit = false;
  wheelGroundStep = world().fixed_step_count();
  for (int i = 0; i < wheels; ++i) {
    engine::Transform& origin = RayCastWheels[i]->transform;
    engine::Transform& pivot = Wheel_X_Rotate[i]->transform;
    const Vector3 from = origin.position();
    const Vector3 originUp = origin.up();
    engine::RaycastHit hit;
    const bool grounded = physics.raycast(from, -originUp, hit, dis, myLayerMask);
    if (grounded && i < kWheels) wheelGround[i] = {true, hit};
    if (!grounded) {
      // In the air the pivot drops back toward its rest height.
      const float y = MoveTowards(pivot.local_position().y, Wheel_X_RefLocalPosition[i], h);
      pivot.set_local_position(Vector3(0.0f, y, 0.0f));
      continue;
    }
    const float d = hit.distance;
    previous_Length2[i] = current_Length2[i];
    current_Length2[i] = restLength - d;
    springVelocity2[i] = (current_Length2[i] - previous_Length2[i]) / h;
    springforce2[i] = springConstant * current_Length2[i];
    damperForce2[i] = damperConstant * springVelocity2[i];

    // Direction of the spring: along the car's up while moving, straight up when
    // almost still (a stopped car does not creep down a slope), blended by the
    // slope when coasting slowly. Runs once per grounded wheel.
    if (moving) {
      Slide_03 = MoveTowards(Slide_03, 1.0f, h);
      const float c = curve_01.Evaluate(Slide_03);
      Slide_01 = MoveTowards(Slide_01, 1.0f, 0.5f * h * c);
      Slide_02 = MoveTowards(Slide_02, 0.0f, 0.5f * h * c);
    } else if (stopped) {
      Slide_03 = MoveTowards(Slide_03, 1.0f, h);
      const float c = curve_01.Evaluate(Slide_03);
      Slide_01 = MoveTowards(Slide_01, 0.0f, 0.1f * h * c);
      Slide_02 = MoveTowards(Slide_02, 1.0f, 0.1f * h * c);
    } else {
      const float f = (GroundSlopeAngle() - 90.0f) / 90.0f;
      Slide_01 = MoveTowards(Slide_01, 1.0f - f, 0.1f * h);
      Slide_02 = MoveTowards(Slide_02, f, 0.1f * h);
      Slide_03 = 0.0f;
    }
    rb->add_force_at_position((originUp * Slide_01 + kWorldUp * Slide_02) * (springforce2[i] + damperForce2[i]), from);

    // A wall under a wheel: its spring still pushes, but no drive this step and no further wheels.
    engine::GameObject* hitObject = hit.game_object();
    if (hitObject && hitObject->tag == "Wall") {
      StopAcceleration = true;
      break;
    }

    if (d <= 0.1f) {
      pivot.set_local_position(Vector3(0.0f));
    } else {
      const float offset = i <= 1 ? offsetWheelFront : offsetWheelRear;
      const Vector3 p = pivot.position();
      pivot.set_position(Vector3(p.x, hit.point.y - 0.03f + offset, p.z));
      pivot.set_local_position(Vector3(0.0f, pivot.local_position().y, 0.0f));
      if (pivot.local_position().y > 0.0f) pivot.set_local_position(Vector3(0.0f));
      const float y = pivot.local_position().y;
      if (y <= Wheel_X_RefLocalPosition[i])
        pivot.set_local_position(Vector3(0.0f, MoveTowards(y, Wheel_X_RefLocalPosition[i], h), 0.0f));
    }
    ++NumberOfWheelThatTouchGround;
  }
}

void CarController::UpdateGroundWork(float h, bool ai, float speed, const Vector3& lv) {
  if (NumberOfWheelThatTouchGround < 2) {
    if (audio_) audio_->pitch = MoveTowards(audio_->pitch, 0.5f, h);
    if (Once && objSkid_Sound) {
      objSkid_Sound->mute = true;
      Once = false;
    }
    return;
  }

  // Grip: the body's velocity in its own frame, pushed back per axis.
  // A car left standing holds at least kStandstillCoeff along its length, so that the low
  // rolling resistance that lets a car coast does not let it creep down a slope.
  const Vector3 g = -lv;
  const float along = !b_CarAccelerate && speed < kStandstillSpeed ? std::max(Coeff, kStandstillCoeff) : Coeff;
  rb->add_relative_force(Vector3(g.x * CoeffZ * BrakeForce, g.y * BrakeForce, g.z * along * BrakeForce));

  // Drive: reversing pushes with a quarter of the force once tmpmulti settles.
  const Vector3 drivePoint = t_ApplyForce->transform.position();
  if (Input_Acceleration > 0.0f) tmpmulti = Lerp(tmpmulti, 1.0f, 4.0f * h);
  else if (Input_Acceleration < 0.0f) tmpmulti = Lerp(tmpmulti, 0.25f, 4.0f * h);

  const bool driveInput =
      b_btn_Acce || b_btn_Break ||
      (!ai && (std::fabs(Axis(Input_Accelerator)) > 0.5f || std::fabs(Axis(Input_Break)) > 0.5f ||
               (KeyHeld(key_Up) && !b_AccelerationImpact) || KeyHeld(key_Down)));
  if (!driveInput) {
    ReachMaxRotationAcc = 0.0f;
  } else if (!StopAcceleration) {
    ReachMaxRotationAcc = MoveTowards(ReachMaxRotationAcc, 1.0f, 2.0f * h);
    if (!raceIsFinished && !b_CountdownActivate) {
      if (ai && b_MaxAccelerationAfterCountdown) {
        // A computer car leaves the grid at full throttle.
        Input_Acceleration = 1.0f;
        tmpmulti = 1.0f;
        ReachMaxRotationAcc = 1.0f;
        CoeffZ = refCoeffZ_Max;
        b_MaxAccelerationAfterCountdown = false;
      }
      // Braking while the car still rolls forward pushes back harder than driving pushes on:
      // with the gentle drive that gives a car its build-up, the quarter force of reversing
      // would hardly slow it at all.
      const float multi = Input_Acceleration < 0.0f && lv.z > kRollingForward ? kBrakeShare : tmpmulti;
      if (b_IsMine) {
        const Vector3 forward = transform().forward();
        rb->add_force_at_position(
            forward * multi * Force * curveAcceleration.Evaluate(ReachMaxRotationAcc) * Input_Acceleration, drivePoint);
        // Uphill the drive also carries the slope's share of gravity, so that a hill costs about
        // as much as level ground: a drive gentle enough for the build-up could not climb at all.
        const float uphill = std::max(0.0f, forward.y);
        if (Input_Acceleration > 0.0f && uphill > 0.0f)
          rb->add_force(forward * (uphill * Input_Acceleration * -world().physics().gravity.y),
                        engine::ForceMode::Acceleration);
      }
    }
  }

  if (b_IsMine) rb->add_torque(rb->angular_velocity() * BrakeForce * -0.01f);

  // Steering lock: at full lock the car loses sideways grip and slides.
  // Left lock builds slower (70 against 100 degrees per second).
  if (btn_Rotation == 1.0f || btn_Rotation == -1.0f) {
    const float lock = btn_Rotation == 1.0f ? 20.0f : -20.0f;
    tmpAngle[0] = MoveTowards(tmpAngle[0], lock, (lock > 0.0f ? 100.0f : 70.0f) * h);
    if (tmpAngle[0] == lock) {
      CoeffZ = MoveTowards(CoeffZ, refCoeffZ_Min, 40.0f * h);
      if (!ai) UpdateSkidSoundAtLock(lv);
    }
  } else {
    tmpAngle[0] = MoveTowards(tmpAngle[0], 0.0f, 100.0f * h);
    CoeffZ = MoveTowards(CoeffZ, refCoeffZ_Max, 10.0f * h);
    if (Once && objSkid_Sound && std::fabs(lv.z) > 0.4f) {
      objSkid_Sound->mute = true;
      Once = false;
    }
  }

  // Visual steering of the front wheels.
  const float wheelTarget = btn_Rotation > 0.0f ? 20.0f : (btn_Rotation < 0.0f ? -20.0f : 0.0f);
  tmpAngle[1] = MoveTowards(tmpAngle[1], wheelTarget, 100.0f * h);
  Wheel_X_Rotate[0]->transform.set_local_euler_angles(Vector3(0.0f, tmpAngle[1], 0.0f));
  Wheel_X_Rotate[1]->transform.set_local_euler_angles(Vector3(0.0f, tmpAngle[1], 0.0f));

  UpdateEnginePitch(h, speed);
}

void CarController::UpdateSkidSoundAtLock(const Vector3& lv) {
  if (!objSkid_Sound) return;
  if (!Once && std::fabs(lv.z) > 0.4f) {
    objSkid_Sound->mute = false;
    Once = true;
  } else if (Once && std::fabs(lv.z) <= 0.4f) {
    objSkid_Sound->mute = true;
    Once = false;
  }
}

void CarController::UpdateEnginePitch(float h, float speed) {
  if (!audio_) return;
  const float vmax = EffectiveMaxSpeed();
  float target = 0.5f;
  if (!b_CountdownActivate) target = speed * MaxAudioPitch / vmax + 0.5f;
  else if (Input_Acceleration >= 0.0f) target = Input_Acceleration * (MaxAudioPitch * MaxSpeed) / vmax + 0.5f;  // revving on the grid
  audio_->pitch = MoveTowards(audio_->pitch, target, h);
}

void CarController::UpdateGripWhenSlow(float h) {
  if (!b_CarAccelerate && glm::length(rb->velocity()) < 0.5f)
    CoeffZ = MoveTowards(CoeffZ, CoeffZWhenCarIsSlow, 40.0f * h);
}

void CarController::UpdateStuckWatch(float h, bool ai) {
  if (b_Pause || raceIsFinished || b_CountdownActivate) return;
  // A computer car that stopped, or a human car lying on its side or roof.
  const bool stuck = glm::length(rb->velocity()) < 0.1f && (ai || NumberOfWheelThatTouchGround == 0);
  if (stuck && timerBeforeRespawn < 3.0f) {
    timerBeforeRespawn = MoveTowards(timerBeforeRespawn, 3.0f, h);
    if (timerBeforeRespawn == 3.0f) RespawnTheCar();
  } else {
    timerBeforeRespawn = 0.0f;
  }
}

// The computer driver's set-up, handicap draws and per-step driving loop. Its
// timed sequences and the contact reaction are in car_ai_sequences.cpp.

#include "game/track/car_ai.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/common/math_helpers.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_COMPONENT(CarAI)

namespace {

constexpr const char* kNull = "Null";
constexpr const char* kLeft = "Left";
constexpr const char* kRight = "Right";

/// Lengths of the obstacle rays as fractions of raycastLength.
constexpr float kWheelRayShare = 0.5f;
constexpr float kDiagonalRayShare = 0.7f;
/// Sideways share of the diagonal obstacle rays and of the side rays.
constexpr float kDiagonalSide = 0.4f;
constexpr float kSideRaySide = 0.2f;
constexpr float kSideRayLength = 0.45f;
/// Below this angle (degrees) to the target the driver does not steer.
constexpr float kSteerDeadZone = 2.0f;
/// Angle (degrees) that gives the full turning rate.
constexpr float kSteerFullAngle = 15.0f;
/// Turning-rate factor while reversing.
constexpr float kReverseRateFactor = 2.0f;
/// Rise of smoothAvoid per second once the way is clear.
constexpr float kSmoothAvoidRate = 0.5f;
/// Avoidance strength for a car without and with the sliding system.
constexpr float kAvoidGrip = 9.0f;
constexpr float kAvoidSliding = 0.1f;

/// Unsigned angle in degrees between the horizontal (x, z) projections of a and b:
/// acos of the normalised dot product, 0 when the lengths are (nearly) zero.
float HorizontalAngle(const engine::Vector3& a, const engine::Vector3& b) {
  const float denom = std::sqrt((a.x * a.x + a.z * a.z) * (b.x * b.x + b.z * b.z));
  if (denom < 1e-15f) return 0.0f;
  const float cosine = std::clamp((a.x * b.x + a.z * b.z) / denom, -1.0f, 1.0f);
  return std::acos(cosine) * 57.29578f;
}

/// The object a car's collider belongs to: its body's object, else the collider's own.
engine::GameObject* CarObjectOf(const engine::RaycastHit& hit) {
  if (hit.collider)
    if (engine::Rigidbody* body = hit.collider->attached_rigidbody()) return &body->game_object();
  return hit.game_object();
}

bool HitsCar(const engine::RaycastHit& hit) {
  const engine::GameObject* o = hit.game_object();
  return o && o->tag == "Car";
}

}  // namespace

// ---------------------------------------------------------------- set-up

void CarAI::on_start() {
  const std::string who = "CarAI on '" + game_object().name + "'";
  carController = game_object().get_component<CarController>();
  if (!carController) {
    engine::log::error(who + ": field 'carController': the object carries no CarController; the car is not driven");
    return;
  }
  const std::string targetName = "P" + std::to_string(carController->playerNumber) + "_Target_Part2";
  Target = world().find(targetName);

  initRandomValue();

  ready_ = true;
  if (!Target) {
    engine::log::error(who + ": field 'Target': no scene object \"" + targetName + "\"; the car is not driven");
    ready_ = false;
  }
  const CarController& car = *carController;
  if (!car.frontCapsuleCollider) {
    engine::log::error(who + ": field 'carController.frontCapsuleCollider' names no object; the car is not driven");
    ready_ = false;
  }
  if (car.RayCastWheels.size() < 2 || !car.RayCastWheels[0] || !car.RayCastWheels[1]) {
    engine::log::error(who + ": field 'carController.RayCastWheels': the two front ray origins are missing; "
                             "the car is not driven");
    ready_ = false;
  }
  if (!obj_pivotCheckCarCollisionFrontRight || !obj_pivotCheckCarCollisionRearRight)
    engine::log::warning(who + ": fields 'obj_pivotCheckCarCollisionFrontRight'/'obj_pivotCheckCarCollisionRearRight' "
                               "name no object; the car does not look for cars alongside");
}

void CarAI::initRandomValue() {
  if (engine::GameObject* manager = world().find("Game_Manager"))
    difficultyManager = manager->get_component<DifficultyManager>();
  if (!difficultyManager || !carController || carController->playerNumber == 1) return;
  F_RandomCarValues();
}

void CarAI::ApplyDifficulty() {
  if (!difficultyManager || !carController || carController->playerNumber == 1) return;
  const std::string who = "CarAI on '" + game_object().name + "': field 'difficultyManager' (DifficultyManager on '" +
                          difficultyManager->game_object().name + "')";
  int choice = 0;
  try {
    choice = world().store().get_int(PrefKeys::DifficultyChoise);
  } catch (const engine::StoreError& e) {
    engine::log::error(who + ": stored " + std::string(PrefKeys::DifficultyChoise) + " is unreadable (" + e.what() +
                       "); the car keeps its own handicaps");
    return;
  }
  const auto& table = difficultyManager->difficulties;
  if (choice < 0 || static_cast<size_t>(choice) >= table.size()) {
    engine::log::error(who + ": stored " + std::string(PrefKeys::DifficultyChoise) + " " + std::to_string(choice) +
                       " is outside its 'difficulties' (" + std::to_string(table.size()) +
                       " entries); the car keeps its own handicaps");
    return;
  }
  const int k = carController->playerNumber - 2;
  const DifficultyManager::_difficulties& d = table[static_cast<size_t>(choice)];
  const std::pair<const char*, size_t> lists[] = {
      {"addGlobalSpeedOffset", d.addGlobalSpeedOffset.size()}, {"waypointSuccesRate", d.waypointSuccesRate.size()},
      {"waypointMinTarget", d.waypointMinTarget.size()},       {"waypointMaxTarget", d.waypointMaxTarget.size()},
      {"speedSuccesRate", d.speedSuccesRate.size()},           {"speedOffset", d.speedOffset.size()},
      {"rotationSuccesRate", d.rotationSuccesRate.size()},     {"rotationOffset", d.rotationOffset.size()}};
  for (const auto& [name, size] : lists)
    if (k < 0 || static_cast<size_t>(k) >= size) {
      engine::log::error(who + ": 'difficulties[" + std::to_string(choice) + "]." + name + "' has " +
                         std::to_string(size) + " entries, playerNumber " +
                         std::to_string(carController->playerNumber) + " needs entry " + std::to_string(k) +
                         "; the car keeps its own handicaps");
      return;
    }
  const auto i = static_cast<size_t>(k);
  carController->offsetSpeedDifficultyManager = d.addGlobalSpeedOffset[i];
  successRate_BestTargetPos = d.waypointSuccesRate[i];
  TargetPosMin = d.waypointMinTarget[i];
  TargetPosMax = d.waypointMaxTarget[i];
  successRate_BestOffsetSpeed = d.speedSuccesRate[i];
  offsetSpeedMin = d.speedOffset[i];
  successRate_BestOffsetRandomEulerAngle = d.rotationSuccesRate[i];
  offsetRandomEulerAngleMin = d.rotationOffset[i];
}

void CarAI::F_RandomCarValues() {
  ApplyDifficulty();
  if (!allowRandomValues) return;
  engine::Random& random = world().random();
  // A successful roll keeps the neutral value; each roll is drawn whether or not it succeeds.
  SetTargetOffset(PercentRoll(random, successRate_BestTargetPos) ? 0.0f
                                                                 : random.range_float(TargetPosMin, TargetPosMax));
  const float speedOffset =
      PercentRoll(random, successRate_BestOffsetSpeed) ? 0.0f : random.range_float(offsetSpeedMin, offsetSpeedMax);
  if (carController) carController->randomSpeedOffset = speedOffset;
  offsetRandomEulerAngle = PercentRoll(random, successRate_BestOffsetRandomEulerAngle)
                               ? 0.0f
                               : random.range_float(offsetRandomEulerAngleMin, offsetRandomEulerAngleMax);
}

void CarAI::SetTargetOffset(float x) {
  if (Target) Target->transform.set_local_position({x, 0.0f, 0.0f});
}

void CarAI::Pause() { b_Pause = !b_Pause; }

void CarAI::StopCo() {
  // A respawn stops the driver's sequences midway. Left as they were, a stopped coast after a
  // contact would keep the throttle off for good, and a stopped side-by-side move would keep
  // the car's force lowered and block the next one: put back what their ends put back.
  if (is_sequence_running("WaitAfterContact")) b_contactWithOtherCar = false;
  if (is_sequence_running("Take_Decision_Because_Car_Touch_Other_Car_On_His_Right")) {
    if (sideBySideForceLowered_)
      if (CarController* car = carController.get()) car->Force = sideBySideForce_;
    if (allowRandomValues) {
      SetTargetOffset(0.0f);
      MoveOtherCarTarget(0.0f);
    }
    WaitBeforeTakingDecision = 0.0f;
  }
  sideBySideForceLowered_ = false;
  stop_all_sequences();
}

float CarAI::AngleDir(const engine::Vector3& _forward, const engine::Vector3& _targetDir, const engine::Vector3& _up) {
  const float side = glm::dot(glm::cross(_forward, _targetDir), _up);
  if (side > 0.0f) return 1.0f;
  if (side < 0.0f) return -1.0f;
  return 0.0f;
}

// ---------------------------------------------------------------- driving loop

void CarAI::on_fixed_update() {
  if (b_Impact || !ready_) return;
  CarController* car = carController.get();
  if (!car || !Target || !car->frontCapsuleCollider || !car->RayCastWheels[0] || !car->RayCastWheels[1]) return;

  if (car->b_CarIsRespawning || car->b_CountdownActivate) {
    if (car->b_btn_Acce || car->b_btn_Break) {
      car->b_btn_Acce = false;
      car->b_btn_Break = false;
    }
    return;
  }
  WatchRollBack();
  ScanObstacles();
  CheckSideBySide();
  Steer();
  Throttle();
  DetectStuck();
}

void CarAI::ScanObstacles() {
  Obstacles = kNull;
  const CarController& car = *carController;
  const engine::Transform& front = car.frontCapsuleCollider->transform;
  const engine::Vector3 origin = front.position();
  const engine::Vector3 f = front.forward();
  const engine::Vector3 r = front.right();
  const engine::Vector3 w0 = car.RayCastWheels[0]->transform.position();
  const engine::Vector3 w1 = car.RayCastWheels[1]->transform.position();
  const float L = raycastLength;
  engine::RaycastHit hit;

  // Straight ahead from the nose; when it misses, straight ahead from each front wheel.
  if (CastPastOwnCar(origin, f, L, hit)) {
    ObstacleDistance = hit.distance;
    const engine::Vector3& n = hit.normal;
    const float unsignedAngle = HorizontalAngle(n, f);
    angleObstacle = n.x * f.z - n.z * f.x < 0.0f ? -unsignedAngle : unsignedAngle;
    Obstacles = angleObstacle < 0.0f ? kLeft : kRight;
  } else if (CastPastOwnCar(w1, f, kWheelRayShare * L, hit)) {
    ObstacleDistance = hit.distance;
    Obstacles = kLeft;
  } else if (CastPastOwnCar(w0, f, kWheelRayShare * L, hit)) {
    ObstacleDistance = hit.distance;
    Obstacles = kRight;
  }
  // The two diagonals are always cast; the last hit has the last word.
  if (CastPastOwnCar(w0, f + kDiagonalSide * r, kDiagonalRayShare * L, hit)) {
    ObstacleDistance = hit.distance;
    Obstacles = kRight;
  }
  if (CastPastOwnCar(w1, f - kDiagonalSide * r, kDiagonalRayShare * L, hit)) {
    ObstacleDistance = hit.distance;
    Obstacles = kLeft;
  }
}

bool CarAI::CastPastOwnCar(const engine::Vector3& origin, const engine::Vector3& direction, float length,
                           engine::RaycastHit& hit) {
  engine::Physics& physics = world().physics();
  const float dirLength = glm::length(direction);
  if (!(dirLength > 0.0f)) return false;
  const engine::Vector3 dir = direction / dirLength;
  const engine::Rigidbody* own = carController ? carController->rb.get() : nullptr;
  engine::Vector3 from = origin;
  float travelled = 0.0f;
  // A car is a few shapes deep at most; each pass starts just beyond the own shape it met.
  for (int pass = 0; pass < 8 && travelled < length; ++pass) {
    if (!physics.raycast(from, dir, hit, length - travelled, myLayerMask)) return false;
    const engine::Rigidbody* body = hit.collider ? hit.collider->attached_rigidbody() : nullptr;
    if (!own || body != own) {
      hit.distance += travelled;
      return true;
    }
    constexpr float kStepPastOwnShape = 0.02f;
    const float skip = hit.distance + kStepPastOwnShape;
    from += dir * skip;
    travelled += skip;
  }
  return false;
}

void CarAI::CheckSideBySide() {
  engine::GameObject* frontPivot = obj_pivotCheckCarCollisionFrontRight.get();
  engine::GameObject* rearPivot = obj_pivotCheckCarCollisionRearRight.get();
  if (!frontPivot || !rearPivot) {
    IsTouchingCar_OnHisRight = false;
    return;
  }
  engine::Physics& physics = world().physics();
  const engine::Transform& fr = frontPivot->transform;
  const engine::Transform& rr = rearPivot->transform;
  engine::RaycastHit hit;
  // The rear ray only matters when the front one already touches a car.
  const bool touching =
      physics.raycast(fr.position(), kSideRaySide * fr.right() - fr.forward(), hit, kSideRayLength,
                      engine::Physics::kDefaultRaycastLayers) &&
      HitsCar(hit) &&
      physics.raycast(rr.position(), rr.forward() + kSideRaySide * rr.right(), hit, kSideRayLength,
                      engine::Physics::kDefaultRaycastLayers) &&
      HitsCar(hit);
  IsTouchingCar_OnHisRight = touching;
  // Making room is a courtesy among computer drivers. Player 1's car on the autopilot stands in for a
  // human driver, who holds the line: yielding for three seconds to every car that draws alongside
  // cost it most races from the grid, where the car beside it starts level with it.
  const bool forAPlayer = carController->playerNumber == 1;
  if (touching && WaitBeforeTakingDecision == 0.0f && !forAPlayer) {
    SecondCarOnRight = CarObjectOf(hit);
    // While paused a running copy keeps its timer at 0, exactly as a fresh copy would:
    // it is kept instead of being replaced every step.
    constexpr std::string_view kDecision = "Take_Decision_Because_Car_Touch_Other_Car_On_His_Right";
    if (!b_Pause || !is_sequence_running(kDecision))
      start_sequence(kDecision, Take_Decision_Because_Car_Touch_Other_Car_On_His_Right());
  }
}

void CarAI::Steer() {
  CarController& car = *carController;
  const engine::Vector3 toTarget = Target->transform.position() - car.frontCapsuleCollider->transform.position();
  const engine::Transform& body = car.transform();
  const engine::Vector3 forward = body.forward();
  angle = HorizontalAngle(toTarget, forward);
  const float dir = AngleDir(forward, toTarget, body.up());
  if (b_contactWithOtherCar) return;

  float g;
  if (b_DisableRotation) {
    g = kReverseRateFactor;
    const bool right = Obstacles == kRight;
    car.b_btn_Right = right;
    car.b_btn_Left = !right;
  } else {
    g = angle / kSteerFullAngle;
    if (Obstacles == kNull) {
      const bool right = dir == 1.0f && angle > kSteerDeadZone;
      const bool left = dir == -1.0f && angle > kSteerDeadZone;
      car.b_btn_Right = right;
      car.b_btn_Left = left;
    } else {
      // Steer away from the obstacle's side.
      const bool right = Obstacles == kLeft;
      car.b_btn_Right = right;
      car.b_btn_Left = !right;
    }
  }

  const float R = static_cast<float>(CarAIEulerRotation) + offsetRandomEulerAngle;
  if (Obstacles == kNull) {
    smoothAvoid = MoveTowards(smoothAvoid, 1.0f, kSmoothAvoidRate * world().delta_time());
    car.eulerAngleVelocity.y = g * R * smoothAvoid;
  } else {
    smoothAvoid = 0.0f;
    const float h = car.b_UseSlidingSystem ? kAvoidSliding : kAvoidGrip;
    car.eulerAngleVelocity.y = R * h * curveOvaidObstacle.Evaluate(1.0f - ObstacleDistance / raycastLength);
  }
}

void CarAI::Throttle() {
  if (b_Pause || b_contactWithOtherCar) return;
  CarController& car = *carController;
  b_DisableRotation = !CarMoveForward;
  car.b_btn_Acce = CarMoveForward;
  car.b_btn_Break = !CarMoveForward;
}

void CarAI::WatchRollBack() {
  // Reversing on purpose (the stuck rule's reverse) does not count.
  constexpr float kBackwardSpeed = -0.1f;
  if (CarMoveForward && carController->_localVelovity() < kBackwardSpeed) {
    rollBack_ += world().fixed_delta_time();
    longestRollBack = std::max(longestRollBack, rollBack_);
  } else {
    rollBack_ = 0.0f;
  }
}

void CarAI::DetectStuck() {
  CarController& car = *carController;
  if (b_Pause || car.raceIsFinished) return;
  const float v = car._localVelovity();
  if (v < kStuckSpeed && !CheckCarVelocity && !b_endBackward && !car.b_CarIsRespawning) {
    start_sequence("WaitBeforeGoBackward", WaitBeforeGoBackward());
    return;
  }
  if (v < kStuckSpeed) return;
  if (CheckCarVelocity) {
    stop_sequence("WaitBeforeGoBackward");
    b_DisableRotation = false;
    CarMoveForward = true;
    b_endBackward = false;
  }
}

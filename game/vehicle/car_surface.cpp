// The car's surface check: the row of the track's surface table that the
// ground under the car names scales the car's own grip values.

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/common/math_helpers.h"
#include "game/vehicle/car_controller.h"

namespace {

/// Length of the ray that looks for the ground under the car.
constexpr float kSurfaceRayLength = 10.0f;
/// How fast the top speed follows the ground's share, per second: a car that runs onto grass
/// at full speed slows over a fraction of a second instead of being cut down in one step.
constexpr float kTopSpeedShareRate = 1.0f;

}  // namespace

void CarController::ApplySurfaceRow(const grip_Datas::_Surface& row) {
  const OwnGrip& own = ownGrip_;
  CoeffZWhenCarIsSlow = own.CoeffZWhenCarIsSlow * row.CoeffZWhenCarIsSlow;
  GripForward = own.GripForward * row.GripForward;
  BrakeForce = own.BrakeForce * row.BrakeForce;
  SlideCoeff = own.SlideCoeff * row.SlideCoeff;
  SlideEulerAngleY = own.SlideEulerAngleY * row.SlideEulerAngleY;
  refCoeffZ_Min = own.refCoeffZ_Min * row.CoeffZ;
  refCoeffZ_Max = own.refCoeffZ_Max * row.CoeffZ;
  Coeff = own.Coeff * row.Coeff;
  surfaceTopSpeedTarget_ = row.MaxSpeed;
}

void CarController::CheckSurface() {
  if (!gripSurface || gripSurface->listOfSurface.empty()) return;
  if (!ownGripKnown_) {
    ownGrip_ = {CoeffZWhenCarIsSlow, GripForward, BrakeForce, SlideCoeff, SlideEulerAngleY,
                refCoeffZ_Min,       refCoeffZ_Max, Coeff};
    ownGripKnown_ = true;
  }
  surfaceTopSpeedShare = MoveTowards(surfaceTopSpeedShare, surfaceTopSpeedTarget_,
                                     kTopSpeedShareRate * world().fixed_delta_time());

  // A car-to-car hit takes the grip away for its lock-out and then writes fixed values: leave
  // the lock-out alone, and at its end give the car its own values for the ground it is on.
  const bool lockOutEnded = surfaceLockOut_ && !b_AccelerationImpact;
  surfaceLockOut_ = b_AccelerationImpact;
  if (b_AccelerationImpact) return;

  engine::RaycastHit hit;
  const engine::GameObject* ground = nullptr;
  if (world().physics().raycast(transform().position(), engine::Vector3(0.0f, -1.0f, 0.0f), hit, kSurfaceRayLength,
                                engine::Physics::kDefaultRaycastLayers))
    ground = hit.game_object();
  if (!ground) {
    // In the air: the ground last driven on still counts.
    const size_t last = static_cast<size_t>(LastSuface);
    if (lockOutEnded && LastSuface >= 0 && last < gripSurface->listOfSurface.size())
      ApplySurfaceRow(gripSurface->listOfSurface[last]);
    return;
  }

  // Rows are applied on a change of row (and after a lock-out), so values that other parts
  // write in between stay until the car reaches ground of another row.
  const int found = gripSurface->find_row(ground->tag);
  const int row = found >= 0 ? found : 0;
  if (row != LastSuface || lockOutEnded) ApplySurfaceRow(gripSurface->listOfSurface[static_cast<size_t>(row)]);
  LastSuface = row;
}

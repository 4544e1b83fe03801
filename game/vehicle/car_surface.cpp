// The car's surface check: the row of the track's surface table that the
// ground under the car names is copied into the car's grip values.

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/vehicle/car_controller.h"

namespace {

/// Length of the ray that looks for the ground under the car.
constexpr float kSurfaceRayLength = 10.0f;

}  // namespace

void CarController::CheckSurface() {
  if (!gripSurface || gripSurface->listOfSurface.empty()) return;

  engine::RaycastHit hit;
  if (!world().physics().raycast(transform().position(), engine::Vector3(0.0f, -1.0f, 0.0f), hit, kSurfaceRayLength,
                                 engine::Physics::kDefaultRaycastLayers))
    return;
  const engine::GameObject* ground = hit.game_object();
  if (!ground) return;

  // Rows are copied only on a change of row, so values written in between (an impact's
  // restored grip) stay until the car reaches ground of another row.
  const auto apply = [this](const grip_Datas::_Surface& row) {
    CoeffZWhenCarIsSlow = row.CoeffZWhenCarIsSlow;
    GripForward = row.GripForward;
    BrakeForce = row.BrakeForce;
    SlideCoeff = row.SlideCoeff;
    SlideEulerAngleY = row.SlideEulerAngleY;
  };
  const int row = gripSurface->find_row(ground->tag);
  if (row >= 0) {
    if (row != LastSuface) apply(gripSurface->listOfSurface[static_cast<size_t>(row)]);
    LastSuface = row;
  } else if (LastSuface != 0) {
    apply(gripSurface->listOfSurface.front());
    LastSuface = 0;
  }
}

#include "game/track/car_path_follow.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/progress/lap_counter.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(CarPathFollow)

namespace engine {
template <>
RefInfo ref_info_for<::LapCounter>() {
  return {::LapCounter::kTypeName, [](GameObject& g) -> Object* { return g.get_component<::LapCounter>(); },
          [](Object* o) -> GameObject* { return &static_cast<Component*>(o)->game_object(); }};
}
}  // namespace engine

void CarPathFollow::on_start() {
  if (engine::GameObject* found = FindTarget()) target = found;

  if (engine::GameObject* path = world().find(WaypointCircuit::kObjectName))
    Track = path->get_component<WaypointCircuit>();

  if (Track && !Track->waypointList.items.empty()) pathExist = true;

  if (engine::GameObject* counter = world().find(LapCounter::kObjectName))
    sLapCounter = counter->get_component<LapCounter>();

  carPathFollow = this;

  // Without these the car's progress never advances: report the authoring fault.
  if (!target)
    engine::log::warning("CarPathFollow on '" + game_object().name +
                         "': field 'target': no target marker, so the car's progress will not advance");
  if (!pathExist)
    engine::log::warning("CarPathFollow on '" + game_object().name +
                         "': field 'Track': no circuit with waypoints (no '" +
                         std::string(WaypointCircuit::kObjectName) +
                         "' object and none set), so the car's progress will not advance");
}

void CarPathFollow::on_update() {
  WaypointCircuit* track = Track.get();
  engine::GameObject* marker = target.get();

  if (track && marker && pathExist) {
    // Only the position of the point ahead is needed, and one query at the
    // progress distance serves both the target's heading and the progress point:
    // three position look-ups a frame instead of six, with the same results.
    marker->transform.set_position(track->GetRoutePosition(progressDistance + kTargetAhead));
    const RoutePoint here = track->GetRoutePoint(progressDistance);
    marker->transform.set_rotation(
        engine::Transform::look_rotation(here.direction, engine::Vector3(0.0f, 1.0f, 0.0f)));
    progressPoint = here;

    const engine::Vector3 delta = progressPoint.position - transform().position();
    // The progress point lies behind the car along the line: close half the gap.
    if (glm::dot(delta, progressPoint.direction) < 0.0f) progressDistance += 0.5f * glm::length(delta);
  }

  // A circuit whose length is still unknown (or zero) cannot count a lap.
  if (track && track->Length > 0.0f && progressDistance / track->Length > 1.0f) {
    ++iLapCounter;
    if (LapCounter* counter = sLapCounter.get())
      if (CarPathFollow* self = carPathFollow.get()) counter->displayLap(*self);
    progressDistance = std::fmod(progressDistance, track->Length);
  }
}

void CarPathFollow::MultiplayerUpdateCarFollowtarget() {
  if (engine::GameObject* found = FindTarget()) target = found;
}

engine::GameObject* CarPathFollow::FindTarget() const {
  const CarController* car = game_object().get_component<CarController>();
  if (!car) {
    engine::log::warning("CarPathFollow on '" + game_object().name +
                         "': field 'target': the object has no CarController, so no player number to find "
                         "its target by; the target stays as set");
    return nullptr;
  }
  return world().find("P" + std::to_string(car->playerNumber) + "_Target");
}

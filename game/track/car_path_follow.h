#pragma once
// CarPathFollow: a car's progress along the racing line. Every car, human or
// computer driven, carries one. It keeps the car's progress point on the
// circuit as a chord distance (`progressDistance`), counts a lap each time
// that distance passes the loop length (`iLapCounter`, from 1), and every
// frame puts the car's target marker 1.45 units of chord distance ahead of
// the progress point, turned along the line.
//
// The progress point never moves backward: while the car is ahead of it along
// the line it closes half the remaining gap per frame, and it stops once it is
// level with or ahead of the car. A car driving backwards keeps its progress.
// A lap is counted when the progress point passes the first waypoint, not when
// the car crosses the start line.
//
// Readers: the computer driver steers toward a child of `target`; the lap
// counter reads `progressDistance` and `iLapCounter`; the car's respawn picks
// the checkpoint nearest to `target`.
//
// Scene objects found on start, by name: "P<n>_Target" for the car whose
// CarController.playerNumber is n, "Track_Path" (the circuit) and
// "StartLine_lapCounter" (the lap counter).

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "game/track/route_point.h"
#include "game/track/waypoint_circuit.h"

// The lap counter's header includes this one, so it is only declared here. The
// reference description that designer fields need is then given in
// car_path_follow.cpp, where the lap counter is complete.
class LapCounter;
namespace engine {
template <>
RefInfo ref_info_for<::LapCounter>();
}  // namespace engine

class CarPathFollow : public engine::Component {
  VEXO_COMPONENT(CarPathFollow)
 public:
  /// Chord distance between the progress point and the target.
  static constexpr float kTargetAhead = 1.45f;

  engine::Ref<engine::GameObject> target;  ///< the car's target marker, moved every frame
  float progressDistance = 0.0f;           ///< chord distance of the progress point within the current lap
  engine::Ref<WaypointCircuit> Track;      ///< the circuit followed; "Track_Path"'s on start when it exists
  RoutePoint progressPoint;                ///< the line at `progressDistance`, refreshed every frame
  int iLapCounter = 1;                     ///< the lap the car is on, from 1
  bool pathExist = false;                  ///< a circuit with waypoints is known
  engine::Ref<LapCounter> sLapCounter;     ///< the race's lap counter, told of every lap; found on start
  engine::Ref<CarPathFollow> carPathFollow;  ///< this component, taken on start (handed to the lap counter)

  template <class V>
  void fields(V& v) {
    v("target", target);
    v("progressDistance", progressDistance);
    v("Track", Track);
    v("progressPoint", progressPoint);
    v("iLapCounter", iLapCounter);
    v("pathExist", pathExist);
    v("sLapCounter", sLapCounter);
    v("carPathFollow", carPathFollow);
  }
  template <class R>
  void operations(R& r) {
    r("MultiplayerUpdateCarFollowtarget", &CarPathFollow::MultiplayerUpdateCarFollowtarget);
  }

  /// Finds the target, the circuit and the lap counter.
  void on_start() override;
  /// Moves the target, refreshes the progress point, advances progress, counts laps.
  void on_update() override;

  /// Looks "P<n>_Target" up again for the car's current player number and takes it as
  /// `target` when it exists (otherwise `target` stays). For the multiplayer mode.
  void MultiplayerUpdateCarFollowtarget();

 private:
  /// The target marker of player `playerNumber`, or nullptr when the scene has none.
  engine::GameObject* FindTarget() const;
};

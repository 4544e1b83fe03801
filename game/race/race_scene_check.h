#pragma once
// What a track scene must hold for a race to run, checked on the scene as it
// stands after its creation calls (the track builder has made its objects),
// before the first frame. Each fault is one line naming the file, the object
// and the field; the objects the race looks up by name are looked up the same
// way (active objects only):
//   * the race manager on the object "Game_Manager";
//   * "Start_Position_01" … for every grid slot (howManyCarsInRace), and
//     "Start_Position_04" for the time trial, unless test mode or the tuning
//     zone races with the cars placed in the scene;
//   * "P<n>_Target" and "P<n>_Target_Part2" for every car n, which the path
//     follower and the computer driver steer by;
//   * "Track_Path" with a WaypointCircuit of at least two waypoints, none empty;
//   * a lap counter (the manager's field or "StartLine_lapCounter") with at
//     least one lap, and the Countdown when the race starts with one;
//   * at least one checkpoint (tag "Checkpoint"), each named by its number, and
//     the respawn queue "RespawnOrderList";
//   * a difficulty table covering every opponent, a race configuration when
//     cars are spawned, and in test or tuning scenes cars numbered 1 … slots.
// `vexo validate` runs this check; the game does not. What the game must refuse
// when it opens a track (no lap counter, countdown or difficulty table, a grid
// slot whose car has no driver, numbers out of range) the loader checks as it
// reads the scene, in the game and in `vexo validate` alike (race_load_check.h,
// race_values_check.h).

#include <string>

#include "engine/core/world.h"
#include "game/tools/content_context.h"

/// Checks the track scene in `world`, read from `file`; false when the scene holds no race
/// manager (it is not a track, and nothing is checked).
bool check_race_scene(engine::World& world, const std::string& file, content_check::ContentContext& context);

#pragma once
// What a track scene must hold for its race to start and end, checked by the
// loader as the scene is read, in the game as in `vexo validate`: a scene
// that lacks one of them is refused (the current scene stays) with one line
// naming the file, the object and the field. A scene is a track when it holds
// a Game_Manager; it must then have:
//   * a lap counter: the manager's `lapcounter`, or an active object
//     "StartLine_lapCounter" with a LapCounter (else the race never ends);
//   * a Countdown, the manager's `countdown` or one on its own object, when
//     the race starts with one (InventoryCar.b_Countdown, or the manager's
//     b_UseCountdown without a race configuration; else it never starts);
//   * a DifficultyManager on the object "Game_Manager", where the computer
//     drivers look for it (else the menu's difficulty is ignored);
//   * a driver for every grid slot the race spawns (not in test mode or the
//     tuning zone): slot 0's car is player 1's; every car the other slots can
//     take (slot 1 races against the computer in one-player races) carries a
//     CarAI on its root, which the race switches on (else that car never
//     moves). Slots past the race configuration's list take slot 0's first car.
//   * in test mode and the tuning zone, where the cars placed in the scene
//     race as placed: every car numbered past the two players has an enabled
//     CarAI.
// The numbers' ranges are checked by race_values_check.h; what the creation
// calls build (the circuit's waypoints, checkpoints) by race_scene_check.h.

#include <string>

#include "engine/core/world.h"

/// Throws engine::DataError for the first fault of the track scene `tree` read from `file`;
/// nothing for a scene without a Game_Manager.
void check_race_scene_at_load(const engine::ObjectTree& tree, const std::string& file);

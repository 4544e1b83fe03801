#pragma once
// What a car template must carry to race, for `vexo validate`: its root is
// tagged "Car" (the race finds its cars by that tag) and carries the
// CarController, the CarAI (a computer-driven car is one whose CarAI is
// enabled), the CarPathFollow (progress and laps) and the
// CheckOtherCarCollision (the computer drivers' side-by-side moves); every
// collider tagged "Car" belongs to an object with the car's CarPathFollow (the
// start line reads it from whatever part crosses it).

#include <string>

#include "engine/core/game_object.h"
#include "game/tools/content_context.h"

/// Checks the car template `root`, read from `file`.
void check_car_template(const engine::GameObject& root, const std::string& file, content_check::ContentContext& context);

#pragma once
// How the race manager hands its car list to the track's AI trigger zones.
// A component on an object tagged "TriggerAI" that wants the list derives
// from RaceCarListReceiver as well as Component; once the grid is built the
// race manager calls InitTriggersAI on every such component.

#include <vector>

#include "engine/core/object.h"

class CarController;

class RaceCarListReceiver {
 public:
  virtual ~RaceCarListReceiver() = default;
  /// The race's cars, index playerNumber − 1; entries may be empty.
  virtual void InitTriggersAI(const std::vector<engine::Ref<CarController>>& cars) = 0;
};

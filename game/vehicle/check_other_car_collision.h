#pragma once
// CheckOtherCarCollision: lets the driver of another car push this car's
// steering target sideways (a computer driver making room for this car moves
// it, then puts it back).
//
// The target is the car's own "P<n>_Target_Part2" (n = the car's playerNumber,
// given by the race manager when it spawns the car). A template names no scene
// object, so a car without an authored CarTarget takes that one on start.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/track/car_ai.h"

class CheckOtherCarCollision : public engine::Component {
  VEXO_COMPONENT(CheckOtherCarCollision)
 public:
  engine::Ref<CarAI> car;                     ///< the car's computer driver (kept for the designers)
  engine::Ref<engine::GameObject> CarTarget;  ///< what the car's driver steers toward

  template <class V>
  void fields(V& v) {
    v("car", car);
    v("CarTarget", CarTarget);
  }
  template <class R>
  void operations(R& r) {
    r("ChangeCarTargetPosition", &CheckOtherCarCollision::ChangeCarTargetPosition);
  }

  /// Without an authored CarTarget, takes the scene object "P<n>_Target_Part2" of the car's
  /// playerNumber. In a race scene (one with "Game_Manager") a missing object is reported.
  void on_start() override;

  /// Puts the steering target at local (NewPosX, 0, 0); nothing without a target.
  void ChangeCarTargetPosition(float NewPosX);

  /// Name of the steering target of the car with `playerNumber`.
  static std::string TargetName(int playerNumber);
};

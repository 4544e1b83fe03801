#pragma once
// CheckOtherCarCollision: lets the driver of another car push this car's
// steering target sideways (a computer driver about to ram it moves it, then
// puts it back).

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

  /// Puts the steering target at local (NewPosX, 0, 0); nothing without a target.
  void ChangeCarTargetPosition(float NewPosX);
};

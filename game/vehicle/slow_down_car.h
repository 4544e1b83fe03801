#pragma once
// SlowDownCar: a short forward-looking ray on a child of the car (three levels
// below the object with the CarController). While the ray touches something
// and the car is driving forward, the car loses a tenth of its velocity every
// physics step; braking or reversing into it costs nothing.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "game/vehicle/car_controller.h"

class SlowDownCar : public engine::Component {
  VEXO_COMPONENT(SlowDownCar)
 public:
  engine::Ref<engine::GameObject> refObj;  ///< ray origin; the ray runs along its forward axis
  engine::Ref<CarController> carControl;   ///< the car, taken on start
  float rayDistance = 0.2f;                ///< ray length
  float force = -0.02f;                    ///< kept for the designers; the slow-down does not use it
  engine::LayerMask myLayer;               ///< what the ray hits

  template <class V>
  void fields(V& v) {
    v("refObj", refObj);
    v("carControl", carControl);
    v("rayDistance", rayDistance);
    v("force", force);
    v("myLayer", myLayer);
  }

  /// Takes the CarController three levels up (parent of the parent of the parent).
  void on_start() override;
  /// Slows a car driving forward into whatever the ray touches.
  void on_fixed_update() override;

  /// Share of the velocity a car keeps per step while slowed.
  static constexpr float kVelocityKept = 0.9f;
};

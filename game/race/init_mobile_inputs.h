#pragma once
// InitMobileInputs: the touch-control layer, on the scene object
// "Canvas_MobileButtons". Its buttons (MobileButtons, mobile_buttons.h) drive
// player 1's car, which registers itself here when it loads its bindings
// (CarController::UpdateCarInputs). The race manager hides the layer at the
// race end; MobileInitAfterPause brings it back after a pause.
//
// Touch controls are shown on a touch screen only. The application decides:
// it sets InitMobileInputs::b_TouchControls on a device with a touch screen,
// or on a desktop when the player asks for them (the command-line option
// --touch). While the setting is off, the layer hides itself as it is
// created, so no car registers on it and its buttons never show.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/vehicle/car_controller.h"

class InitMobileInputs : public engine::Component {
  VEXO_COMPONENT(InitMobileInputs)
 public:
  /// Name of the scene object that carries the touch-control layer.
  static constexpr std::string_view kObjectName = "Canvas_MobileButtons";

  /// Process-wide: whether touch controls are shown. Set by the application before a track
  /// scene loads (a touch screen, or the desktop option --touch); off by default.
  static inline bool b_TouchControls = false;

  engine::Ref<CarController> carController;  ///< the car the touch buttons drive (player 1's)

  template <class V>
  void fields(V& v) {
    v("carController", carController);
  }

  /// Hides the layer (deactivates its object) when touch controls are off.
  void on_create() override;

  /// carController = the CarController of `car` (a car object without one is reported and
  /// leaves the field as it was). Scene buttons cannot pass an object, so this is for code.
  void F_InitMobileButtons(engine::GameObject& car);
};

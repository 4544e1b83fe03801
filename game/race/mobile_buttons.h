#pragma once
// MobileButtons: one on-screen touch button of the touch-control layer
// (InitMobileInputs on "Canvas_MobileButtons"). While a finger (or the mouse)
// holds the button, the matching control flag of the driven car is on; when it
// lifts (anywhere on the screen) the flag goes off. The car's physics step reads
// the flags. Which action a button performs is set in the scene: normally exactly
// one of btn_Left, btn_Right, btn_Accelerate, btn_Break, btn_Respawn.
//
// The button hears the pointer through the interface's event system: its object
// needs a rectangle under a Canvas and something that stops pointers (an Image
// with raycastTarget), and the event system "EventSystem" in the scene. Each
// pointer is followed on its own, so two fingers can hold two buttons.
//
//   press                     release
//   Left: left on, right off   left off
//   Right: right on, left off  right off
//   Accelerate: accelerate on, brake off   accelerate and brake off
//   Brake: brake on            accelerate and brake off
//   Respawn: asks the car to respawn (not after the finish, while the countdown
//            holds the car or while it already respawns); nothing on release
//
// The driven car is taken from grpInputs on the first press or release and kept
// for the scene, so player 1's car must have registered on the layer before.
//
// In an online race ("OnlineMultiPlayer") no button touches a car: a car moves
// only on the frame every machine applies the same controls to it. The button
// then only remembers that it is held (Held(), and RespawnAsked() once per
// press of the respawn button), and the race samples that with the keys.

#include "engine/core/component.h"
#include "engine/ui/ui_events.h"
#include "game/race/init_mobile_inputs.h"
#include "game/vehicle/car_controller.h"

class MobileButtons : public engine::Component, public engine::UiEventHandler {
  VEXO_COMPONENT(MobileButtons)
 public:
  engine::Ref<InitMobileInputs> grpInputs;   ///< the touch layer this button belongs to (scene)
  engine::Ref<CarController> carController;  ///< the driven car; from grpInputs on first use
  bool btn_Left = false;
  bool btn_Right = false;
  bool btn_Accelerate = false;
  bool btn_Break = false;
  bool btn_Respawn = false;

  template <class V>
  void fields(V& v) {
    v("grpInputs", grpInputs);
    v("carController", carController);
    v("btn_Left", btn_Left);
    v("btn_Right", btn_Right);
    v("btn_Accelerate", btn_Accelerate);
    v("btn_Break", btn_Break);
    v("btn_Respawn", btn_Respawn);
  }

  /// The press: sets this button's control flags on the car.
  void OnPointerDownDelegate(const engine::UiEventData& data);
  /// The release: clears this button's control flags on the car.
  void OnPointerUpDelegate(const engine::UiEventData& data);

  void on_pointer_down(const engine::UiEventData& data) override { OnPointerDownDelegate(data); }
  void on_pointer_up(const engine::UiEventData& data) override { OnPointerUpDelegate(data); }

  /// Online: a pointer holds the button now.
  bool Held() const { return held_; }
  /// Online: the respawn button was pressed since the last call (the request is consumed).
  bool RespawnAsked() {
    const bool asked = respawnAsked_;
    respawnAsked_ = false;
    return asked;
  }

 private:
  bool held_ = false;
  bool respawnAsked_ = false;
  /// carController, taken from grpInputs while empty; nullptr (reported) when there is none yet.
  CarController* DrivenCar();
};

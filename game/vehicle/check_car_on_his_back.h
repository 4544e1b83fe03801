#pragma once
// CheckCarOnHisBack: the roof watch, on the car's roof trigger. When the roof
// touches something (other than the track's AI zones and the start line) for
// 2 seconds, the car is respawned. Leaving every contact cancels the count.
//
// Each qualifying contact starts one more "CarOnBackTimer"; any exit stops them
// all. While the car is deactivated (respawning) the roof's box collider is
// disabled and no timer starts.

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/sequence/sequence.h"
#include "game/vehicle/car_controller.h"

class CheckCarOnHisBack : public engine::Component {
  VEXO_COMPONENT(CheckCarOnHisBack)
 public:
  /// Seconds the roof must stay in contact.
  static constexpr float kRoofTime = 2.0f;

  engine::Ref<CarController> carController;  ///< the car to respawn (the one above, when not set)
  bool b_Pause = false;                      ///< the roof timers stand still; set by Pause() only
  engine::Ref<engine::BoxCollider> boxCollider;  ///< the roof trigger, from the same object on start

  template <class V>
  void fields(V& v) {
    v("carController", carController);
    v("b_Pause", b_Pause);
    v("boxCollider", boxCollider);
  }
  template <class R>
  void operations(R& r) {
    r("Pause", &CheckCarOnHisBack::Pause);
    r("CarOnBackTimer", &CheckCarOnHisBack::CarOnBackTimer);
  }

  /// Takes the box collider of its own object (and the car above when none is set).
  void on_start() override;
  /// Starts one more roof timer for a contact that counts.
  void on_trigger_enter(engine::Collider& other) override;
  /// Stops every roof timer.
  void on_trigger_exit(engine::Collider& other) override;

  /// Holds the roof timers (there is no resume).
  void Pause();
  /// Timed sequence: after kRoofTime seconds of unpaused frame time, respawns the car.
  engine::Sequence CarOnBackTimer();
};

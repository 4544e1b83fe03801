/*
 * Turns a pointer's press and release into control calls on one car, or in an online race into
 * state that Held and RespawnAsked hand out. Both handlers test for the online race first, so
 * DrivenCar is not reached there.
 */
#include "game/race/mobile_buttons.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(MobileButtons)

CarController* MobileButtons::DrivenCar() {
  // A car once found is kept. While the layer has none the field stays empty, so each press or
  // release looks again and logs the warning again.
  if (!carController) {
    if (!grpInputs) {
      engine::log::error("MobileButtons on '" + game_object().name +
                         "': field 'grpInputs': no touch layer is set; the button drives nothing");
      return nullptr;
    }
    carController = grpInputs->carController.get();
  }
  if (!carController)
    engine::log::warning("MobileButtons on '" + game_object().name +
                         "': field 'carController': no car has registered on the touch layer yet");
  return carController.get();
}

void MobileButtons::OnPointerDownDelegate(const engine::UiEventData&) {
  if (RacePrefs::IsOnline(*this)) {
    held_ = true;
    // Kept apart from held_ and not cleared on release, so a tap shorter than the sampling
    // interval still counts.
    if (btn_Respawn) respawnAsked_ = true;
    return;
  }
  CarController* car = DrivenCar();
  if (!car) return;
  if (btn_Left) car->Btn_LeftActivate();
  if (btn_Right) car->Btn_RightActivate();
  if (btn_Accelerate) car->Btn_AccelerationActivate();
  if (btn_Break) car->Btn_BreakActivate();
  // The car refuses the request after the finish, at the start and while it respawns.
  if (btn_Respawn) car->Btn_Respawn();
}

void MobileButtons::OnPointerUpDelegate(const engine::UiEventData&) {
  if (RacePrefs::IsOnline(*this)) {
    held_ = false;
    return;
  }
  CarController* car = DrivenCar();
  if (!car) return;
  if (btn_Left) car->Btn_LeftDeactivate();
  if (btn_Right) car->Btn_RightDeactivate();
  if (btn_Accelerate) car->Btn_AccelerationDeactivate();
  if (btn_Break) car->Btn_BreakDeactivate();
}

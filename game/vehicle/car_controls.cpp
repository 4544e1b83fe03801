// The car's controls: the player's stored bindings, the touch entry points
// and the raw reads of keys, pad axes and pad buttons that the physics step
// makes for a human car.

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/default_inputs.h"
#include "game/race/init_mobile_inputs.h"
#include "game/vehicle/car_controller.h"

namespace {

/// The stored string under `key`; a damaged value binds nothing and is reported once per run.
std::string StoredBinding(engine::Store& store, const std::string& key, const engine::GameObject& car) {
  try {
    return store.get_string(key);
  } catch (const engine::StoreError& e) {
    // The store keys this report by binding, so a damaged Left does not silence a damaged Right.
    if (store.first_report("unreadable " + key))
      engine::log::error("CarController on '" + car.name + "': binding " + key + " is unreadable (" + e.what() +
                         "); the action is not bound");
    return {};
  }
}

}  // namespace

void CarController::UpdateCarInputs() {
  // Online the method leaves at once: the binding fields keep whatever they held before, and the
  // touch layer is not pointed at this car.
  if (IsOnlineMode()) return;
  engine::Store& store = world().store();
  const engine::GameObject& car = game_object();
  const int n = playerNumber;
  // A stored key name that names no key falls back to its default, reported once per run.
  const std::string who = "CarController on '" + car.name + "'";

  // Pad bindings stay plain strings and get no default here, so an unreadable one ends up empty.
  // The desktop bindings below are turned into key codes, which do have a fallback.
  Input_Left = StoredBinding(store, PrefKeys::BindingPad(n, "Left"), car);
  Input_Right = StoredBinding(store, PrefKeys::BindingPad(n, "Right"), car);
  Input_Accelerator = StoredBinding(store, PrefKeys::BindingPad(n, "Acceleration"), car);
  Input_Break = StoredBinding(store, PrefKeys::BindingPad(n, "Break"), car);
  Respawn = StoredBinding(store, PrefKeys::BindingPad(n, "Respawn"), car);

  key_Left = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(n, "Left"), who);
  key_Right = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(n, "Right"), who);
  key_Up = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(n, "Acceleration"), who);
  key_Down = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(n, "Break"), who);
  key_Respawn = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(n, "Respawn"), who);

  // Player 1's car is the one the on-screen controls drive.
  if (playerNumber == 1)
    if (engine::GameObject* layer = world().find(InitMobileInputs::kObjectName)) {
      // A world without the touch object is accepted silently; only an object that exists but
      // lacks the component is reported.
      if (auto* touch = layer->get_component<InitMobileInputs>())
        touch->carController = this;
      else
        engine::log::error("CarController on '" + car.name + "': the object '" + layer->name +
                           "' has no InitMobileInputs; the touch controls drive no car");
    }
}

engine::KeyCode CarController::FindTheKeyCodeUpdate(const std::string& playerLoad) const {
  return engine::key_from_name(playerLoad);
}

// Overwrites the five pad bindings in memory only. Nothing is written to the store, so the next
// offline UpdateCarInputs replaces them with the stored ones.
void CarController::InitPlayerButton(const std::string& _Input_Left, const std::string& _Input_Right,
                                     const std::string& _Input_Accelerator, const std::string& _Input_Break,
                                     const std::string& _Respawn) {
  Input_Left = _Input_Left;
  Input_Right = _Input_Right;
  Input_Accelerator = _Input_Accelerator;
  Input_Break = _Input_Break;
  Respawn = _Respawn;
}

// Pressing accelerate cancels a brake that is still held, so the later press wins here.
void CarController::Btn_AccelerationActivate() {
  b_btn_Acce = true;
  b_btn_Break = false;
}

void CarController::Btn_AccelerationDeactivate() {
  b_btn_Acce = false;
  b_btn_Break = false;
}

// Unlike accelerate, this leaves the other pedal's flag alone: accelerate followed by brake leaves
// both flags true.
void CarController::Btn_BreakActivate() { b_btn_Break = true; }

// Releasing either pedal clears both flags, so a pedal still held under another finger counts
// again only after a new activate call.
void CarController::Btn_BreakDeactivate() {
  b_btn_Acce = false;
  b_btn_Break = false;
}

void CarController::Btn_LeftActivate() {
  b_btn_Left = true;
  b_btn_Right = false;
}

// Clears its own side only. After left, then right, then releasing left, b_btn_Right is still true
// and the car keeps its newer direction.
void CarController::Btn_LeftDeactivate() { b_btn_Left = false; }

void CarController::Btn_RightActivate() {
  b_btn_Left = false;
  b_btn_Right = true;
}

void CarController::Btn_RightDeactivate() { b_btn_Right = false; }

// Only raises a request flag, and drops the tap when the race is over, the countdown runs or a
// respawn is already under way. A dropped tap is not remembered for later.
void CarController::Btn_Respawn() {
  if (!raceIsFinished && !b_CountdownActivate && !b_CarIsRespawning) b_RespawnMobile = true;
}

// This read and the two below ask the world's input at the moment of the call and keep no state in
// the car.
bool CarController::KeyHeld(engine::KeyCode code) const { return world().input().get_key(code); }

float CarController::Axis(const std::string& name) const { return world().input().get_axis_raw(name); }

bool CarController::PadButtonHeld(const std::string& name) const { return world().input().get_button(name); }

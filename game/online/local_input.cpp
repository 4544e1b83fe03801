/*
 * Turns the current keyboard, pad and touch state into one byte of InputBits. LoadBindings fills a
 * LocalBindings from the store, and SampleLocalInput combines the keys of two such sets, the pad
 * of the first and the touch buttons in the scene. Sources are joined with OR, so each can add a
 * bit and none can clear one. The overload without bindings reads both players' entries from the
 * store on every call.
 */
#include "game/online/local_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/online/race_link.h"
#include "game/race/default_inputs.h"
#include "game/race/init_mobile_inputs.h"
#include "game/race/mobile_buttons.h"

namespace online {

namespace {

std::string StoredPadName(engine::Store& store, const std::string& key) {
  try {
    return store.has_key(key) ? store.get_string(key) : std::string();
  } catch (const engine::StoreError&) {
    return {};  // the car reports an unreadable binding; online it binds nothing as well
  }
}

// KeyCode::None stands for an unbound control and is filtered out before the input system is
// asked.
bool Held(engine::Input& input, engine::KeyCode code) { return code != engine::KeyCode::None && input.get_key(code); }

/// The touch buttons under `o` (the layer and its children).
void AddTouch(engine::GameObject& o, uint8_t& bits) {
  // The cast passes over other component types, and the is_destroyed test leaves out buttons that
  // are destroyed but still listed.
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<MobileButtons*>(c.get()); b && !c->is_destroyed()) {
      if (b->Held()) {
        if (b->btn_Accelerate) bits |= InputBits::Accelerate;
        if (b->btn_Break) bits |= InputBits::Brake;
        if (b->btn_Left) bits |= InputBits::Left;
        if (b->btn_Right) bits |= InputBits::Right;
      }
      // Respawn follows RespawnAsked() instead of Held(), so it sits outside the block above.
      if (b->btn_Respawn && b->RespawnAsked()) bits |= InputBits::Respawn;
    }
  // An inactive child is skipped together with everything below it; the object the walk starts
  // from is not tested.
  for (const auto& child : o.children())
    if (child->active_self()) AddTouch(*child, bits);
}

}  // namespace

LocalBindings LoadBindings(engine::World& world, int player) {
  engine::Store& store = world.store();
  const std::string who = "online race, player " + std::to_string(player) + "'s controls";
  LocalBindings b;
  b.left = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(player, "Left"), who);
  b.right = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(player, "Right"), who);
  b.up = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(player, "Acceleration"), who);
  b.down = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(player, "Break"), who);
  b.respawn = DefaultInputs::StoredKeyCode(store, PrefKeys::BindingDesktop(player, "Respawn"), who);
  b.padLeft = StoredPadName(store, PrefKeys::BindingPad(player, "Left"));
  b.padRight = StoredPadName(store, PrefKeys::BindingPad(player, "Right"));
  b.padAccelerator = StoredPadName(store, PrefKeys::BindingPad(player, "Acceleration"));
  b.padBreak = StoredPadName(store, PrefKeys::BindingPad(player, "Break"));
  b.padRespawn = StoredPadName(store, PrefKeys::BindingPad(player, "Respawn"));
  return b;
}

uint8_t SampleLocalInput(engine::World& world, const LocalBindings& b, const LocalBindings& also) {
  engine::Input& in = world.input();
  uint8_t bits = 0;
  for (const LocalBindings* keys : {&b, &also}) {
    if (Held(in, keys->up)) bits |= InputBits::Accelerate;
    if (Held(in, keys->down)) bits |= InputBits::Brake;
    if (Held(in, keys->left)) bits |= InputBits::Left;
    if (Held(in, keys->right)) bits |= InputBits::Right;
    if (Held(in, keys->respawn)) bits |= InputBits::Respawn;
  }

  // The pad, read as the car reads it (car_physics.cpp): separate pedal axes or one shared
  // axis, separate steering axes or one.
  if (b.padAccelerator != b.padBreak) {
    // Two different names mean two pedal axes. The accelerator counts only at exactly 1.0, the
    // brake at anything above 0: readings of 0.9 and 0.1 set Brake alone.
    if (in.get_axis_raw(b.padAccelerator) == 1.0f) bits |= InputBits::Accelerate;
    if (in.get_axis_raw(b.padBreak) > 0.0f) bits |= InputBits::Brake;
  } else {
    // Equal names, which includes both being empty, mean one shared axis: -0.8 sets Accelerate,
    // 0.8 sets Brake, and from -0.5 to 0.5 neither is set.
    const float shared = in.get_axis_raw(b.padAccelerator);
    if (shared < -0.5f) bits |= InputBits::Accelerate;
    if (shared > 0.5f) bits |= InputBits::Brake;
  }
  const bool separateAxes = b.padLeft != b.padRight;
  const float axisLeft = in.get_axis_raw(b.padLeft);
  // On a single axis both sides read the same value and left is its negative half: -0.6 gives
  // Left, 0.6 gives Right. On separate axes each side counts from 0.4 up, so both bits can be set
  // at once.
  const float axisRight = separateAxes ? in.get_axis_raw(b.padRight) : axisLeft;
  if (separateAxes ? axisLeft >= 0.4f : axisLeft <= -0.4f) bits |= InputBits::Left;
  if (axisRight >= 0.4f) bits |= InputBits::Right;
  if (in.get_button(b.padRespawn)) bits |= InputBits::Respawn;

  if (engine::GameObject* touch = world.find(InitMobileInputs::kObjectName)) AddTouch(*touch, bits);
  return bits;
}

uint8_t SampleLocalInput(engine::World& world) {
  return SampleLocalInput(world, LoadBindings(world, 1), LoadBindings(world, 2));
}

}  // namespace online

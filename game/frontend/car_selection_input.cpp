// CarSelection's keys and pad axes: each connected pad of the first two steers
// its own slot with its bound axis, and the keys of the frame step the human
// players' slots.
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/frontend/car_selection.h"

namespace {

/// Pads that steer a slot: pad 1 steers slot 0, pad 2 slot 1.
constexpr int kSteeringPads = 2;
/// Axis numbers looked at on each pad ("Joystick"p"Axis1" … "Axis10").
constexpr int kAxes = 10;
constexpr float kPush = 0.5f;

/// Bit p − 1 set for every connected pad p.
uint32_t ConnectedPads(const engine::Input& input) {
  uint32_t mask = 0;
  for (int p = 1; p <= engine::kMaxPads; ++p)
    if (input.pad_connected(p)) mask |= 1u << (p - 1);
  return mask;
}

}  // namespace

void CarSelection::on_update() {
  FollowConnectedPads();
  if (!parentMenu || !parentMenu->active_in_hierarchy()) return;
  ReadPadAxes();
  ReadKeys();
}

// One guard per pad slot up to the highest connected pad, so pad j always owns entry j
// (a pad unplugged below it keeps its place, as the pad names list does).
void CarSelection::updateInputs() {
  const uint32_t mask = ConnectedPads(world().input());
  int slots = 0;
  for (int p = 1; p <= engine::kMaxPads; ++p)
    if (mask & (1u << (p - 1))) slots = p;
  l_gamepadActivateJoystick.assign(static_cast<size_t>(slots), false);
  guardAxis_.assign(static_cast<size_t>(slots), std::string());
  padsSeen_.assign(static_cast<size_t>(engine::kMaxPads), false);
  for (int p = 1; p <= engine::kMaxPads; ++p) padsSeen_[static_cast<size_t>(p - 1)] = (mask >> (p - 1)) & 1u;
}

void CarSelection::FollowConnectedPads() {
  const uint32_t mask = ConnectedPads(world().input());
  bool changed = padsSeen_.size() != static_cast<size_t>(engine::kMaxPads);
  for (int p = 1; !changed && p <= engine::kMaxPads; ++p)
    changed = padsSeen_[static_cast<size_t>(p - 1)] != static_cast<bool>((mask >> (p - 1)) & 1u);
  if (changed) updateInputs();
}

void CarSelection::ReadPadAxes() {
  const engine::Input& input = world().input();
  engine::Store& store = world().store();
  for (int j = 0; j < kSteeringPads; ++j) {
    const int pad = j + 1;
    if (!input.pad_connected(pad) || j >= static_cast<int>(l_gamepadActivateJoystick.size())) continue;
    const std::string right = store.get_string(PrefKeys::BindingPad(pad, "Right"));
    const std::string left = store.get_string(PrefKeys::BindingPad(pad, "Left"));
    for (int a = 1; a <= kAxes; ++a) {
      char name[32];
      std::snprintf(name, sizeof name, "Joystick%dAxis%d", pad, a);
      // The input layer has no smoothing of its own: the raw value is the stick's value.
      const float v = input.get_axis_raw(name);
      const bool guarded = l_gamepadActivateJoystick[static_cast<size_t>(j)];
      std::string& guardAxis = guardAxis_[static_cast<size_t>(j)];
      if (v > kPush && !guarded && right == name) {
        l_gamepadActivateJoystick[static_cast<size_t>(j)] = true;
        guardAxis = name;
        Step(j, true);
      } else if (v < -kPush && !guarded && left == name) {
        l_gamepadActivateJoystick[static_cast<size_t>(j)] = true;
        guardAxis = name;
        Step(j, false);
      } else if (v > -kPush && v < kPush && guarded && guardAxis == name) {
        // Only the axis whose push set the guard frees it: another axis resting says nothing
        // about the stick that is still held.
        l_gamepadActivateJoystick[static_cast<size_t>(j)] = false;
        guardAxis.clear();
      }
    }
  }
}

engine::KeyCode CarSelection::FindTheKeyCodeUpdate() const {
  const engine::Input& input = world().input();
  for (int i = 0; i < engine::kKeyCodeCount; ++i) {
    const auto code = static_cast<engine::KeyCode>(i);
    // "JoystickButtonN" (any pad) would shadow every pad's own "JoystickPButtonN", which is
    // what bindings store; the pad's own code comes later in the walk.
    if (engine::pad_of_key(code) == 0 || !input.get_key_down(code)) continue;
    const std::string_view name = engine::key_name(code);
    if (name == "LeftArrow" || name == "RightArrow") return code;
    const engine::Store& store = world().store();
    for (int p = 1; p <= 2; ++p)
      for (const char* action : {"Left", "Right"})
        if (store.get_string(PrefKeys::BindingDesktop(p, action)) == name ||
            store.get_string(PrefKeys::BindingPad(p, action)) == name)
          return code;
    return engine::KeyCode::None;
  }
  return engine::KeyCode::None;
}

void CarSelection::ReadKeys() {
  const engine::Input& input = world().input();
  if (!input.any_key_down()) return;
  const engine::KeyCode key = FindTheKeyCodeUpdate();

  l_gamepadNames.clear();
  const std::vector<std::string> pads = input.joystick_names();
  for (size_t i = 0; i < pads.size(); ++i)
    if (input.pad_connected(static_cast<int>(i) + 1)) l_gamepadNames.push_back(pads[i] + " : " + std::to_string(i));

  if (key == engine::KeyCode::None) return;
  const std::string_view k = engine::key_name(key);
  engine::Store& store = world().store();
  const int humans = store.get_int(PrefKeys::HowManyPlayers) == 2 ? 2 : 1;
  for (int slot = 0; slot < humans; ++slot) {
    const int n = slot + 1;
    const std::string desktopLeft = store.get_string(PrefKeys::BindingDesktop(n, "Left"));
    const std::string desktopRight = store.get_string(PrefKeys::BindingDesktop(n, "Right"));
    // Player 1 keeps the arrow keys whatever keys they bound.
    if (k == desktopLeft || (slot == 0 && k == "LeftArrow" && desktopLeft != "LeftArrow")) Step(slot, false);
    if (k == desktopRight || (slot == 0 && k == "RightArrow" && desktopRight != "RightArrow")) Step(slot, true);
    if (k == store.get_string(PrefKeys::BindingPad(n, "Left"))) Step(slot, false);
    if (k == store.get_string(PrefKeys::BindingPad(n, "Right"))) Step(slot, true);
  }
}

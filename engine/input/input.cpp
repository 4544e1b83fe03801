/*
 * Keeps the current state of keys, pads and pointers, fed by setters and read by per-frame
 * queries. Setters compare with the held state and record an edge only on a real change, so
 * repeated reports of the same state add nothing. begin_frame() has to run before a frame's new
 * events are fed in, since it wipes the edges and pointer events. Joystick key codes and virtual
 * button names both end up reading the same pad state.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool valid_pad(int pad) { return pad >= 1 && pad <= kMaxPads; }

}  // namespace

// Drops only what lasts one frame. Held keys and buttons, axis values and the pointers that are
// down carry over until an event changes them.
void Input::begin_frame() {
  for (auto& bits : keys_) bits &= kHeld;
  for (auto& pad : pads_) pad.went_down = pad.went_up = 0;
  pointer_events_.clear();
}

// A press and release within one frame leaves both edge bits set and the held bit clear, so a
// quick tap is still seen by get_key_down() and get_key_up(). The range test repeats the assert
// because asserts vanish in release builds.
void Input::set_key(KeyCode code, bool down) {
  const int index = static_cast<int>(code);
  assert(index >= 0 && index < kKeyCodeCount && "not a key code");
  if (code == KeyCode::None || index < 0 || index >= kKeyCodeCount) return;
  // A negative pad means an ordinary key. Pad 0 stands for any pad, which can be queried but not
  // set, as there is no single pad to change.
  if (const int pad = pad_of_key(code); pad >= 0) {
    assert(pad != 0 && "JoystickButtonN names no single pad");
    if (pad != 0) set_pad_button(pad, pad_button_of_key(code), down);
    return;
  }
  auto& bits = keys_[index];
  const bool held = bits & kHeld;
  if (down && !held) bits |= kHeld | kWentDown;
  if (!down && held) bits = static_cast<std::uint8_t>((bits & ~kHeld) | kWentUp);
}

void Input::set_axis(int pad, int axis, float value) {
  assert(valid_pad(pad) && axis >= 1 && axis <= kPadAxes && !std::isnan(value));
  // Pads and axes count from 1, buttons from 0. NaN is refused here because clamp would let it
  // through.
  if (!valid_pad(pad) || axis < 1 || axis > kPadAxes || std::isnan(value)) return;
  pads_[pad - 1].axes[axis - 1] = std::clamp(value, -1.0f, 1.0f);
}

void Input::set_pad_button(int pad, int button, bool down) {
  assert(valid_pad(pad) && button >= 0 && button < kPadButtons);
  if (!valid_pad(pad) || button < 0 || button >= kPadButtons) return;
  Pad& p = pads_[pad - 1];
  const std::uint32_t bit = 1u << button;
  const bool held = p.held & bit;
  if (down && !held) {
    p.held |= bit;
    p.went_down |= bit;
  }
  if (!down && held) {
    p.held &= ~bit;
    p.went_up |= bit;
  }
}

void Input::connect_pad(int pad, std::string name) {
  assert(valid_pad(pad));
  if (!valid_pad(pad)) return;
  pads_[pad - 1].connected = true;
  pads_[pad - 1].name = std::move(name);
  // This count only grows, so a pad's place in joystick_names() stays the same after other pads
  // leave.
  pad_slots_used_ = std::max(pad_slots_used_, pad);
}

void Input::disconnect_pad(int pad) {
  assert(valid_pad(pad));
  if (!valid_pad(pad)) return;
  Pad& p = pads_[pad - 1];
  // Held buttons are reported as released, so code waiting for a button-up is not left hanging
  // when a pad is unplugged. Axes return to rest for the same reason.
  p.went_up |= p.held;
  p.held = 0;
  p.axes.fill(0.0f);
  p.connected = false;
  p.name.clear();
}

void Input::pointer_down(PointerId id, float x, float y) {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [id](const Pointer& p) { return p.id == id; });
  // A second down for a pointer already down counts as a move, which keeps each id in the list
  // once and its Down event unrepeated.
  if (it != pointers_.end()) {
    pointer_move(id, x, y);
    return;
  }
  pointers_.push_back({id, x, y});
  pointer_events_.push_back({PointerPhase::Down, id, x, y});
}

void Input::pointer_move(PointerId id, float x, float y) {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [id](const Pointer& p) { return p.id == id; });
  if (it != pointers_.end()) {
    it->x = x;
    it->y = y;
  }
  // The event is recorded even when the pointer is not down, so movement without a press is
  // reported too; only a pointer that is down has a stored position to update.
  pointer_events_.push_back({PointerPhase::Move, id, x, y});
}

void Input::pointer_up(PointerId id, float x, float y) {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [id](const Pointer& p) { return p.id == id; });
  // An up without a matching down produces no event.
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  pointer_events_.push_back({PointerPhase::Up, id, x, y});
}

// Packs the pad's three masks into the same bit layout as a keyboard key, so the callers test both
// alike. Pad 0 merges all pads: if pad 1 holds a button while pad 2 releases it, the result says
// both held and went up.
std::uint8_t Input::pad_button_bits(int pad, int button) const {
  const std::uint32_t bit = 1u << button;
  const auto bits_of = [bit](const Pad& p) {
    return static_cast<std::uint8_t>(((p.held & bit) ? kHeld : 0) |
                                     ((p.went_down & bit) ? kWentDown : 0) |
                                     ((p.went_up & bit) ? kWentUp : 0));
  };
  if (pad != 0) return bits_of(pads_[pad - 1]);
  std::uint8_t any = 0;
  for (const Pad& p : pads_) any |= bits_of(p);
  return any;
}

std::uint8_t Input::key_bits(KeyCode code) const {
  const int index = static_cast<int>(code);
  assert(index >= 0 && index < kKeyCodeCount && "not a key code");
  if (index < 0 || index >= kKeyCodeCount) return 0;
  if (const int pad = pad_of_key(code); pad >= 0) return pad_button_bits(pad, pad_button_of_key(code));
  return keys_[index];
}

std::uint8_t Input::named_button_bits(std::string_view virtual_name) const {
  const PadControl control = parse_pad_control(virtual_name);
  // An axis name or an unrecognised one reads as a button that is not held and has no edges.
  if (control.kind != PadControl::Kind::Button) return 0;
  return pad_button_bits(control.pad, control.index);
}

bool Input::get_key(KeyCode code) const { return key_bits(code) & kHeld; }
bool Input::get_key_down(KeyCode code) const { return key_bits(code) & kWentDown; }
bool Input::get_key_up(KeyCode code) const { return key_bits(code) & kWentUp; }
bool Input::get_key(std::string_view name) const { return get_key(key_from_name(name)); }
bool Input::get_key_down(std::string_view name) const { return get_key_down(key_from_name(name)); }
bool Input::get_key_up(std::string_view name) const { return get_key_up(key_from_name(name)); }

// Counts keys and pad buttons; axes and pointers do not take part.
bool Input::any_key() const {
  return std::any_of(keys_.begin(), keys_.end(), [](std::uint8_t b) { return b & kHeld; }) ||
         std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.held != 0; });
}

// Tests the edge rather than the held state, so a key tapped and released within the frame still
// counts.
bool Input::any_key_down() const {
  return std::any_of(keys_.begin(), keys_.end(), [](std::uint8_t b) { return b & kWentDown; }) ||
         std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.went_down != 0; });
}

float Input::get_axis_raw(std::string_view virtual_name) const {
  const PadControl control = parse_pad_control(virtual_name);
  switch (control.kind) {
    case PadControl::Kind::Axis:
      return pads_[control.pad - 1].axes[control.index - 1];
    case PadControl::Kind::Button:
      // A button read as an axis gives 1 while held and 0 otherwise.
      return (pads_[control.pad - 1].held >> control.index) & 1u ? 1.0f : 0.0f;
    case PadControl::Kind::None:
      break;
  }
  return 0.0f;
}

bool Input::get_button(std::string_view virtual_name) const {
  return named_button_bits(virtual_name) & kHeld;
}
bool Input::get_button_down(std::string_view virtual_name) const {
  return named_button_bits(virtual_name) & kWentDown;
}
bool Input::get_button_up(std::string_view virtual_name) const {
  return named_button_bits(virtual_name) & kWentUp;
}

// Entry i belongs to pad i + 1. A disconnected pad leaves an empty string: with pad 1 gone and pad
// 2 present, the list has an empty entry followed by pad 2's name.
std::vector<std::string> Input::joystick_names() const {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(pad_slots_used_));
  for (int i = 0; i < pad_slots_used_; ++i) names.push_back(pads_[i].connected ? pads_[i].name : std::string());
  return names;
}

// A pad number out of range simply answers false here, without the assert the setters have.
bool Input::pad_connected(int pad) const { return valid_pad(pad) && pads_[pad - 1].connected; }

}  // namespace engine

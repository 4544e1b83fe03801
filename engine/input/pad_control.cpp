#include "engine/input/pad_control.h"

#include <cassert>

namespace engine {
namespace {

// Takes a decimal number off the front of `text`. At least one digit, no
// leading zero (so that each control has one spelling), and at most four
// digits: anything longer is out of range anyway.
bool take_number(std::string_view& text, int& value) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 4 || (digits > 1 && text[0] == '0')) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  return true;
}

bool take_word(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

}  // namespace

PadControl parse_pad_control(std::string_view name) {
  int pad = 0;
  int index = 0;
  if (!take_word(name, "Joystick") || !take_number(name, pad)) return {};
  PadControl::Kind kind = PadControl::Kind::None;
  if (take_word(name, "Axis")) {
    kind = PadControl::Kind::Axis;
  } else if (take_word(name, "Button")) {
    kind = PadControl::Kind::Button;
  } else {
    return {};
  }
  if (!take_number(name, index) || !name.empty()) return {};
  if (pad < 1 || pad > kMaxPads) return {};
  if (kind == PadControl::Kind::Axis && (index < 1 || index > kPadAxes)) return {};
  if (kind == PadControl::Kind::Button && index >= kPadButtons) return {};
  return {kind, pad, index};
}

std::string pad_axis_name(int pad, int axis) {
  assert(pad >= 1 && pad <= kMaxPads && axis >= 1 && axis <= kPadAxes);
  return "Joystick" + std::to_string(pad) + "Axis" + std::to_string(axis);
}

std::string pad_button_name(int pad, int button) {
  assert(pad >= 1 && pad <= kMaxPads && button >= 0 && button < kPadButtons);
  return "Joystick" + std::to_string(pad) + "Button" + std::to_string(button);
}

}  // namespace engine

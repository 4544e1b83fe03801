#pragma once
// Game-pad controls by virtual name.
//
// Bindings name a pad control as "Joystick" + pad + "Axis" + n or
// "Joystick" + pad + "Button" + n, for example "Joystick1Axis6" (the first
// pad's right trigger) or "Joystick2Button16" (the second pad's south face
// button). Pads are numbered from 1, axes from 1 and buttons from 0. Names are
// parsed in place, so reading a control by name every physics step costs no
// allocation. The standard layout that the SDL backend produces is tabled in
// engine/input/sdl_input.h.

#include <string>
#include <string_view>

namespace engine {

/// Number of game-pad slots ("Joystick1" … "Joystick8").
inline constexpr int kMaxPads = 8;
/// Axes per pad, "Axis1" … "Axis8".
inline constexpr int kPadAxes = 8;
/// Buttons per pad, "Button0" … "Button19".
inline constexpr int kPadButtons = 20;

/// One pad control picked out of a virtual name.
struct PadControl {
  enum class Kind { None, Axis, Button };
  Kind kind = Kind::None;  ///< None for an empty, malformed or out-of-range name
  int pad = 0;             ///< 1 … kMaxPads
  int index = 0;           ///< axis 1 … kPadAxes, or button 0 … kPadButtons − 1
};

/// Parses "JoystickPAxisN" / "JoystickPButtonN" exactly (case-sensitive, decimal
/// without sign or leading zeros); anything else, or a number out of range, gives Kind::None.
PadControl parse_pad_control(std::string_view name);

/// The virtual name of axis `axis` (1-based) of pad `pad` (1-based): "Joystick1Axis6".
std::string pad_axis_name(int pad, int axis);

/// The virtual name of button `button` (0-based) of pad `pad` (1-based): "Joystick2Button16".
std::string pad_button_name(int pad, int button);

}  // namespace engine

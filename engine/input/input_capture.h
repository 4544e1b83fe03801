#pragma once
// "Which control went down this frame" questions, for screens that take the
// next key or pad control as a new binding.

#include "engine/input/input.h"
#include "engine/input/key_code.h"

namespace engine {

/// The first key code, in declared order, that went down this frame: keys, then mouse
/// buttons, then pad buttons (a pad button answers as "JoystickButtonN", of any pad, before
/// its own pad's code); KeyCode::None when nothing went down.
KeyCode first_key_down(const Input& input);

/// True for the mouse button codes (Mouse0 … Mouse6).
bool is_mouse_key(KeyCode code);

/// The lowest button number (0 … kPadButtons − 1) of pad `pad` (1-based) that went down this
/// frame, or −1.
int first_pad_button_down(const Input& input, int pad);

/// The lowest axis number (1 … kPadAxes) of pad `pad` (1-based) that is pushed fully to
/// either end (raw value exactly −1 or +1), or 0. A half-pushed stick is not a choice.
int first_pad_axis_at_end(const Input& input, int pad);

}  // namespace engine

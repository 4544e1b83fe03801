/*
 * The scans walk codes, buttons or axes in ascending order and return the first match, so
 * simultaneous presses resolve to the lowest number.
 */
#include "engine/input/input_capture.h"

#include "engine/input/pad_control.h"

namespace engine {

KeyCode first_key_down(const Input& input) {
  for (int c = 1; c < kKeyCodeCount; ++c) {
    const auto code = static_cast<KeyCode>(c);
    if (input.get_key_down(code)) return code;
  }
  return KeyCode::None;
}

bool is_mouse_key(KeyCode code) {
  return static_cast<int>(code) >= static_cast<int>(KeyCode::Mouse0) &&
         static_cast<int>(code) <= static_cast<int>(KeyCode::Mouse6);
}

int first_pad_button_down(const Input& input, int pad) {
  // Pad 0 has to be stopped here, because pad_button_key accepts it as "any pad".
  if (pad < 1 || pad > kMaxPads) return -1;
  for (int b = 0; b < kPadButtons; ++b)
    if (input.get_key_down(pad_button_key(pad, b))) return b;
  return -1;
}

int first_pad_axis_at_end(const Input& input, int pad) {
  if (pad < 1 || pad > kMaxPads) return 0;
  for (int a = 1; a <= kPadAxes; ++a) {
    const float v = input.get_axis_raw(pad_axis_name(pad, a));
    // Exact comparison works because set_axis clamps: a written 1.2 is stored as 1 and matches,
    // while 0.99 does not.
    if (v == 1.0f || v == -1.0f) return a;
  }
  return 0;
}

}  // namespace engine

#pragma once
// The input state that the game reads: keys, mouse buttons, game pads and
// pointers.
//
// Backends (the SDL event translation in sdl_input.h, the scripted input in
// scripted_input.h, or a test) write to it through the set_/connect_/pointer_
// calls; game code only reads. Once per frame the frame loop calls
// begin_frame(), then lets the backends deliver that frame's events, then runs
// the game, so that a "went down" or "went up" flag is seen for exactly one
// frame. A press and a release inside the same frame leave both flags set, so
// that a quick tap is never lost.
//
// Game pads are read by virtual name ("Joystick1Axis6", "Joystick2Button16",
// see pad_control.h). An empty, malformed or out-of-range name reads as
// released: 0 and false. Reading by name does not allocate.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/pad_control.h"
#include "engine/input/pointer.h"

namespace engine {

class Input {
 public:
  // --- Frame ---------------------------------------------------------------

  /// Starts a frame: clears the went-down/went-up flags and this frame's pointer events.
  void begin_frame();

  // --- Writing (backends) --------------------------------------------------

  /// Presses or releases a key; a press of a held key or a release of a free one changes
  /// nothing. A "JoystickPButtonN" code sets that pad button; "JoystickButtonN" names no
  /// single pad and must not be set.
  void set_key(KeyCode code, bool down);
  /// Sets axis `axis` (1 … kPadAxes) of pad `pad` (1 … kMaxPads), clamped to [−1, 1].
  void set_axis(int pad, int axis, float value);
  /// Presses or releases button `button` (0 … kPadButtons − 1) of pad `pad` (1 … kMaxPads).
  void set_pad_button(int pad, int button, bool down);
  /// Marks pad slot `pad` connected under `name` (replacing the name if already connected).
  void connect_pad(int pad, std::string name);
  /// Marks pad slot `pad` free: its held buttons are released (went-up flags set) and its
  /// axes return to 0. The slot stays listed in joystick_names() with an empty name.
  void disconnect_pad(int pad);

  /// A pointer touches down at (x, y); a second down of a pointer that is down is a move.
  void pointer_down(PointerId id, float x, float y);
  /// A pointer moves; recorded as an event even when the pointer is not down (mouse hover).
  void pointer_move(PointerId id, float x, float y);
  /// A pointer lifts at (x, y); ignored for a pointer that is not down.
  void pointer_up(PointerId id, float x, float y);

  // --- Keys ----------------------------------------------------------------

  /// True while the key is held. KeyCode::None is never held.
  bool get_key(KeyCode code) const;
  /// True in the frame the key went down.
  bool get_key_down(KeyCode code) const;
  /// True in the frame the key went up.
  bool get_key_up(KeyCode code) const;
  /// get_key by key name ("LeftArrow"); an unknown or empty name is never held.
  bool get_key(std::string_view name) const;
  /// get_key_down by key name.
  bool get_key_down(std::string_view name) const;
  /// get_key_up by key name.
  bool get_key_up(std::string_view name) const;

  /// True while any key, mouse button or pad button is held (for "press any key" screens).
  bool any_key() const;
  /// True in a frame in which any key, mouse button or pad button went down.
  bool any_key_down() const;

  // --- Game pads -----------------------------------------------------------

  /// The raw value of a pad control by virtual name: an axis in [−1, 1], a button 0 or 1;
  /// 0 for an empty or unknown name.
  float get_axis_raw(std::string_view virtual_name) const;
  /// True while the named pad button is held; false for axes and unknown names.
  bool get_button(std::string_view virtual_name) const;
  /// True in the frame the named pad button went down.
  bool get_button_down(std::string_view virtual_name) const;
  /// True in the frame the named pad button went up.
  bool get_button_up(std::string_view virtual_name) const;

  /// Names of the pad slots, index = pad − 1, up to the highest slot ever connected; a slot
  /// whose pad is disconnected holds an empty string.
  std::vector<std::string> joystick_names() const;
  /// True while pad slot `pad` (1 … kMaxPads) is connected.
  bool pad_connected(int pad) const;

  // --- Pointers (user interface) -------------------------------------------

  /// This frame's pointer events in arrival order.
  std::span<const PointerEvent> pointer_events() const { return pointer_events_; }
  /// The pointers that are down now, in the order they went down.
  std::span<const Pointer> pointers() const { return pointers_; }

 private:
  enum KeyBits : std::uint8_t { kHeld = 1, kWentDown = 2, kWentUp = 4 };

  struct Pad {
    bool connected = false;
    std::string name;
    std::array<float, kPadAxes> axes{};
    std::uint32_t held = 0;  // bit n = button n
    std::uint32_t went_down = 0;
    std::uint32_t went_up = 0;
  };

  // Bits of key `code`; pad button codes are answered from the pads.
  std::uint8_t key_bits(KeyCode code) const;
  std::uint8_t pad_button_bits(int pad, int button) const;
  std::uint8_t named_button_bits(std::string_view virtual_name) const;

  std::array<std::uint8_t, kKeyCodeCount> keys_{};
  std::array<Pad, kMaxPads> pads_{};
  int pad_slots_used_ = 0;
  std::vector<PointerEvent> pointer_events_;
  std::vector<Pointer> pointers_;
};

}  // namespace engine

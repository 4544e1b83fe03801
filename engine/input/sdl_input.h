#pragma once
// The SDL backend: turns SDL events into calls on an Input.
//
// The frame loop calls Input::begin_frame(), then passes every SDL event it
// polls to SdlInput::handle_sdl_event(). Key state is kept from the events
// alone (SDL's keyboard state array does not see pushed events).
//
// Keyboard: a key is named by the character it types in the current layout
// (SDL keycode), so "A" is the key labelled A; keys whose layout character has
// no key code (a Cyrillic letter, say) fall back to the key at that position on
// a US keyboard (SDL scancode). A key is released under the code it was pressed
// with, even if the layout changed in between. Auto-repeat is ignored.
//
// Mouse: buttons are the keys "Mouse0" (left), "Mouse1" (right), "Mouse2"
// (middle), "Mouse3" and "Mouse4" (side buttons). The left button and motion
// are also the pointer kMousePointer. Touch: each finger is a pointer with its
// SDL finger id; SDL's mouse events emulated from touch, and touch events
// emulated from the mouse, are dropped so that one contact is one pointer.
//
// Game pads: every device SDL recognises as a game controller takes the lowest
// free pad slot (1 … kMaxPads) when it is added and frees it when removed. Its
// controls appear under the virtual numbering below, chosen so that the
// default bindings do the obvious thing on any standard pad:
//
//   | Virtual control | Standard pad control            | Range / notes                      |
//   |-----------------|---------------------------------|------------------------------------|
//   | Axis1           | left stick x                    | -1 left … +1 right (steering)      |
//   | Axis2           | left stick y                    | -1 up … +1 down                    |
//   | Axis3           | right stick x                   | -1 left … +1 right                 |
//   | Axis4           | right stick y                   | -1 up … +1 down                    |
//   | Axis5           | left trigger                    | 0 released … 1 fully pressed (brake) |
//   | Axis6           | right trigger                   | 0 released … 1 fully pressed (accelerate) |
//   | Axis7           | d-pad x (from its buttons)      | -1 left, 0, +1 right               |
//   | Axis8           | d-pad y (from its buttons)      | -1 up, 0, +1 down                  |
//   | Button0 … 3     | back paddles 1 … 4              | where the pad has them             |
//   | Button4         | left shoulder                   |                                    |
//   | Button5         | right shoulder                  |                                    |
//   | Button6         | guide (home)                    |                                    |
//   | Button7         | misc (share / capture / mic)    |                                    |
//   | Button8         | back / select                   |                                    |
//   | Button9         | start                           | pause                              |
//   | Button10        | left stick click                |                                    |
//   | Button11        | right stick click               |                                    |
//   | Button12 … 15   | d-pad up, down, left, right     |                                    |
//   | Button16        | south face button (A / cross)   | confirm                            |
//   | Button17        | east face button (B / circle)   | back                               |
//   | Button18        | west face button (X / square)   |                                    |
//   | Button19        | north face button (Y / triangle)| respawn                            |
//
// Values are raw: no dead zone. The touchpad click has no virtual button.
// Requires SDL's game-controller subsystem to be initialised for as long as
// the SdlInput lives (it opens and closes the controllers).

#include <cstdint>
#include <memory>

#include "engine/input/input.h"

namespace engine {

/// The key code of an SDL keycode (SDL_Keycode), or KeyCode::None if it has none.
KeyCode key_from_sdl_keycode(std::int32_t sdl_keycode);
/// The key code of the key at an SDL scancode's position on a US keyboard, or KeyCode::None.
KeyCode key_from_sdl_scancode(int sdl_scancode);
/// The mouse button key ("Mouse0" …) of an SDL mouse button number, or KeyCode::None.
KeyCode key_from_sdl_mouse_button(int sdl_button);
/// The virtual axis (1 … kPadAxes) of an SDL_GameControllerAxis, or 0 for none.
int pad_axis_from_sdl(int sdl_controller_axis);
/// The virtual button (0 … kPadButtons − 1) of an SDL_GameControllerButton, or −1 for none.
int pad_button_from_sdl(int sdl_controller_button);
/// An SDL controller axis value (−32768 … 32767) as a raw value in [−1, 1]; 32767 is exactly 1.
float pad_axis_value_from_sdl(int sdl_axis_value);

class SdlInput {
 public:
  /// Feeds `input`, which must outlive this object.
  explicit SdlInput(Input& input);
  /// Closes the game controllers it opened.
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Translates one event; `sdl_event` points to an SDL_Event. Events that are not input are ignored.
  void handle_sdl_event(const void* sdl_event);
  /// The window size in pixels, used to place touch points (SDL reports them in 0 … 1).
  /// Also followed from the window's size-changed events.
  void set_window_size(int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

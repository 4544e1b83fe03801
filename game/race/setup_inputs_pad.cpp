// SetupInputs' game-pad capture: the next pad axis pushed to its end or pad button pressed
// on one of the first two pads becomes the binding, if it is the rebinding player's pad and
// the action takes that kind of control (Respawn, Validate, Back and Pause need a button).
#include "engine/core/world.h"
#include "engine/input/input_capture.h"
#include "engine/input/pad_control.h"
#include "game/race/setup_inputs.h"

namespace {

/// Pads that can be bound: player 1's is the first, player 2's the second.
constexpr int kBindablePads = 2;
/// Actions from Respawn on are presses, not steering or pedals.
constexpr int kFirstButtonOnlyAction = 5;

}  // namespace

engine::Sequence SetupInputs::New_Input_Gamepad() {
  const CaptureGuard guard{this, captureId_};
  const Target target = target_;
  // The press that chose the action (the pad's south button, say) is still down in this frame.
  co_await engine::NextFrame{};
  const engine::Input& input = world().input();
  while (b_WaitForInputs) {
    l_gamepadNames.clear();
    const std::vector<std::string> names = input.joystick_names();
    for (size_t i = 0; i < names.size(); ++i)
      if (!names[i].empty()) l_gamepadNames.push_back(names[i] + " : " + std::to_string(i));

    int pad = 0;
    std::string control;
    bool axis = false;
    for (int p = 1; p <= kBindablePads && control.empty(); ++p)
      if (input.pad_connected(p))
        if (const int a = engine::first_pad_axis_at_end(input, p)) {
          pad = p;
          control = engine::pad_axis_name(p, a);
          axis = true;
        }
    // Escape cancels even with no pad connected (there would be no way out otherwise).
    if (control.empty() && input.get_key_down(engine::KeyCode::Escape)) {
      b_WaitForInputs = false;
      ShowMessage(target.player, "Input canceled");
      break;
    }
    for (int p = 1; p <= kBindablePads && control.empty(); ++p)
      if (input.pad_connected(p))
        if (const int b = engine::first_pad_button_down(input, p); b >= 0) {
          pad = p;
          control = engine::pad_button_name(p, b);
        }
    if (control.empty()) {
      for (int m = static_cast<int>(engine::KeyCode::Mouse0); m <= static_cast<int>(engine::KeyCode::Mouse6); ++m)
        if (input.get_key_down(static_cast<engine::KeyCode>(m))) {
          ShowMessage(target.player, "Mouse button is not allowed");
          break;
        }
      co_await engine::NextFrame{};
      continue;
    }

    b_WaitForInputs = false;
    if (pad != target.player)
      ShowMessage(target.player, "You need to use Joystick " + std::to_string(target.player));
    else if (axis && target.action >= kFirstButtonOnlyAction)
      ShowMessage(target.player, "You need to use a Joystick button");
    else
      StoreBinding(target, /*pad=*/true, control, axis);
  }
  EndCapture();
  ShowAllBindings();
}

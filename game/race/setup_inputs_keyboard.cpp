// SetupInputs' keyboard capture: the next key that goes down becomes the binding, unless
// it is already bound (to any action of either player), is not a keyboard key, or is
// Escape (which cancels).
#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input_capture.h"
#include "game/race/setup_inputs.h"

engine::Sequence SetupInputs::New_Input_Keyboard() {
  const CaptureGuard guard{this, captureId_};
  const Target target = target_;
  // The press that chose the action (Return on its button) is still down in this frame.
  co_await engine::NextFrame{};
  engine::KeyCode code = engine::KeyCode::None;
  while ((code = engine::first_key_down(world().input())) == engine::KeyCode::None) co_await engine::NextFrame{};

  b_WaitForInputs = false;
  const std::string name(engine::key_name(code));
  const bool used = std::any_of(ListOfInputs.begin(), ListOfInputs.end(), [&](const _ListOfInputs& l) {
    return std::find(l.Desktop.begin(), l.Desktop.end(), name) != l.Desktop.end();
  });
  if (used)
    ShowMessage(target.player, "Key is already used");
  else if (engine::pad_of_key(code) >= 0)
    ShowMessage(target.player, "Joystick button is not allowed");
  else if (engine::is_mouse_key(code))
    ShowMessage(target.player, "Mouse button is not allowed");
  else if (code == engine::KeyCode::Escape)
    ShowMessage(target.player, "Input canceled");
  else
    StoreBinding(target, /*pad=*/false, name, /*isAxis=*/false);
  EndCapture();
  ShowAllBindings();  // a refused key leaves the old binding on the label
}

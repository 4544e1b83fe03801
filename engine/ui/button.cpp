#include "engine/ui/button.h"

namespace engine {

VEXO_REGISTER_COMPONENT(Button)

void Button::press() {
  if (!is_interactable()) return;
  invoke_actions(onClick, OpArg{}, *this, "onClick");
}

}  // namespace engine

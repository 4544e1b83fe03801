/*
 * Clicks, submits and direct calls all meet in press(), which checks is_interactable() before
 * running onClick.
 */
#include "engine/ui/button.h"

#include "engine/ui/event_system.h"

namespace engine {

VEXO_REGISTER_COMPONENT(Button)

void Button::press() {
  if (!is_interactable()) return;
  invoke_actions(onClick, OpArg{}, *this, "onClick");
}

void Button::select() {
  if (EventSystem* es = EventSystem::current(world())) es->SetSelectedGameObject(&game_object());
}

}  // namespace engine

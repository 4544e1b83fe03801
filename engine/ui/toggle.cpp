/*
 * Keeps the graphic's active flag equal to the on/off state. Clicks and submits go through
 * set_is_on, which runs the actions last, so they see the new state and graphic.
 */
#include "engine/ui/toggle.h"

namespace engine {

VEXO_REGISTER_COMPONENT(Toggle)

void Toggle::show_graphic() {
  if (GameObject* g = graphic.get(); g && g->active_self() != isOn) g->set_active(isOn);
}

void Toggle::set_is_on_without_notify(bool on) {
  isOn = on;
  show_graphic();
}

void Toggle::set_is_on(bool on) {
  if (on == isOn) return;
  set_is_on_without_notify(on);
  invoke_actions(onValueChanged, OpArg{isOn}, *this, "onValueChanged");
}

void Toggle::on_pointer_click(const UiEventData&) {
  if (is_interactable()) set_is_on(!isOn);
}

void Toggle::on_submit(const UiEventData&) {
  if (is_interactable()) set_is_on(!isOn);
}

}  // namespace engine

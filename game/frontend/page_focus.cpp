/*
 * Each update hands the selection to firstSelected only when the current selection is missing,
 * inactive or destroyed, so a player's own move to another live button is left alone.
 */
#include "game/frontend/page_focus.h"

#include "engine/ui/event_system.h"

VEXO_REGISTER_COMPONENT(PageFocus)

void PageFocus::on_update() {
  engine::GameObject* first = firstSelected.get();
  if (!first || !first->active_in_hierarchy()) return;
  engine::EventSystem* es = engine::EventSystem::current(world());
  if (!es) return;
  engine::GameObject* selected = es->currentSelectedGameObject();
  if (selected && selected->active_in_hierarchy() && !selected->is_destroyed()) return;
  es->SetSelectedGameObject(first);
}

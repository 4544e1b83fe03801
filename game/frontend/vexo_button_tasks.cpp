/*
 * Three arrow objects are switched as a group so that only the one matching slotNumber is on; a
 * slot outside 0 to 2 changes nothing, and an arrow reference that is not set is skipped.
 */
#include "game/frontend/vexo_button_tasks.h"

VEXO_REGISTER_COMPONENT(Vexo_ButtonTasks)

namespace {

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

bool IsSlot(int slot) { return slot >= 0 && slot <= 2; }

}  // namespace

void Vexo_ButtonTasks::SetArrows(bool a1, bool a2, bool a3) {
  SetActiveIfSet(objArrow_01, a1);
  SetActiveIfSet(objArrow_02, a2);
  SetActiveIfSet(objArrow_03, a3);
}

void Vexo_ButtonTasks::ShowArrow() {
  if (!IsSlot(slotNumber)) return;
  SetArrows(slotNumber == 0, slotNumber == 1, slotNumber == 2);
}

void Vexo_ButtonTasks::HideArrows() {
  if (!IsSlot(slotNumber)) return;
  SetArrows(false, false, false);
}

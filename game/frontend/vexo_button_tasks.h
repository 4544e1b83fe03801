#pragma once
// Vexo_ButtonTasks: the selection arrow of a row of up to three slot buttons.
// While a pointer is over the button or the button holds the keyboard and pad
// focus, the arrow of its slot is shown and the other two are hidden; when
// the pointer leaves or the focus moves away, all three are hidden. Every
// button of the row carries one, with the same three arrows and its own
// slotNumber.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_events.h"

class Vexo_ButtonTasks : public engine::Component, public engine::UiEventHandler {
  VEXO_COMPONENT(Vexo_ButtonTasks)
 public:
  engine::Ref<engine::GameObject> objArrow_01;  ///< arrow of slot 0
  engine::Ref<engine::GameObject> objArrow_02;  ///< arrow of slot 1
  engine::Ref<engine::GameObject> objArrow_03;  ///< arrow of slot 2
  int slotNumber = 0;  ///< 0, 1 or 2; any other value leaves the arrows alone

  template <class V>
  void fields(V& v) {
    v("objArrow_01", objArrow_01);
    v("objArrow_02", objArrow_02);
    v("objArrow_03", objArrow_03);
    v("slotNumber", slotNumber);
  }

  void on_pointer_enter(const engine::UiEventData&) override { ShowArrow(); }
  void on_select(const engine::UiEventData&) override { ShowArrow(); }
  void on_pointer_exit(const engine::UiEventData&) override { HideArrows(); }
  void on_deselect(const engine::UiEventData&) override { HideArrows(); }

  /// Shows this slot's arrow only (arrows set in the order 01, 02, 03).
  void ShowArrow();
  /// Hides all three arrows (for slots 0…2).
  void HideArrows();

 private:
  void SetArrows(bool a1, bool a2, bool a3);
};

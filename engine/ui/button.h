#pragma once
// Button: runs its onClick actions when it is clicked (a pointer goes down and
// up on it), when the submit input goes down while it is selected, or when
// game code calls press(). A button that does not react (see
// Selectable::is_interactable) does nothing. "Select" (for scene bindings)
// gives it the working event system's selection, so a page that opens can put
// the keyboard and pad focus on its first button.

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_action.h"

namespace engine {

class Button : public Selectable {
  VEXO_COMPONENT(Button)
 public:
  std::vector<UiAction> onClick;

  template <class V>
  void fields(V& v) {
    selectable_fields(v);
    v("onClick", onClick);
  }
  template <class R>
  void operations(R& r) {
    r("Press", &Button::press);
    r("Select", &Button::select);
  }

  /// Runs onClick when the button reacts; nothing otherwise.
  void press();
  /// Makes this button the selected object of the working event system (nothing without one).
  void select();

  void on_pointer_click(const UiEventData&) override { press(); }
  void on_submit(const UiEventData&) override { press(); }
};

}  // namespace engine

#pragma once
// Toggle: an on/off switch. A click, a submit while selected, or set_is_on()
// with a new state flips it, shows or hides `graphic` (the check mark) and
// runs onValueChanged with the new state (a bool).

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_action.h"

namespace engine {

class Toggle : public Selectable {
  VEXO_COMPONENT(Toggle)
 public:
  bool isOn = true;
  Ref<GameObject> graphic;  ///< active exactly while the toggle is on
  std::vector<UiAction> onValueChanged;

  template <class V>
  void fields(V& v) {
    selectable_fields(v);
    v("isOn", isOn);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
  }
  template <class R>
  void operations(R& r) {
    r("SetIsOn", &Toggle::set_is_on);
  }

  void on_create() override { show_graphic(); }

  /// Sets the state; a change shows the graphic and runs onValueChanged.
  void set_is_on(bool on);
  /// Sets the state and the graphic without running onValueChanged.
  void set_is_on_without_notify(bool on);

  void on_pointer_click(const UiEventData&) override;
  void on_submit(const UiEventData&) override;

 private:
  void show_graphic();
};

}  // namespace engine

#pragma once
// UpdateCarSettingInUI: after the rebinding page closes, every car of the scene takes its
// new bindings. The page's Back button calls "updateAllCarInputsWhenExitInputMenu".

#include "engine/core/component.h"

class UpdateCarSettingInUI : public engine::Component {
  VEXO_COMPONENT(UpdateCarSettingInUI)
 public:
  template <class R>
  void operations(R& r) {
    r("updateAllCarInputsWhenExitInputMenu", &UpdateCarSettingInUI::updateAllCarInputsWhenExitInputMenu);
  }

  /// Every active object tagged "Car" that carries a CarController reloads its bindings
  /// (CarController.UpdateCarInputs); a scene without cars (the menu) has nothing to do.
  void updateAllCarInputsWhenExitInputMenu();
};

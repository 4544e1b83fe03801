#pragma once
// ActiveSwitch: lets scene bindings show and hide the object it sits on
// ("Show", "Hide", "SetActive" with a flag), so a button can open a panel or
// hide a control without a component of its own. It works on an inactive
// object too: that is how a hidden panel is shown.

#include "engine/core/component.h"

namespace engine {

class ActiveSwitch : public Component {
  VEXO_COMPONENT(ActiveSwitch)
 public:
  template <class R>
  void operations(R& r) {
    r("Show", &ActiveSwitch::Show);
    r("Hide", &ActiveSwitch::Hide);
    r("SetActive", &ActiveSwitch::SetActive);
  }

  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
  void SetActive(bool active);
};

}  // namespace engine

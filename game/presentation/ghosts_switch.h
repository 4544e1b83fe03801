#pragma once
// GhostsSwitch: the options page's switch for time-trial ghosts. It shows the
// stored choice ("GhostsOn", on unless turned off) when the page starts, and
// SetGhostsOn — bound to the toggle's value change — stores a new one.

#include "engine/core/component.h"
#include "engine/ui/toggle.h"

class GhostsSwitch : public engine::Component {
  VEXO_COMPONENT(GhostsSwitch)
 public:
  engine::Ref<engine::Toggle> toggle;

  template <class V>
  void fields(V& v) {
    v("toggle", toggle);
  }
  template <class R>
  void operations(R& r) {
    r("SetGhostsOn", &GhostsSwitch::SetGhostsOn);
  }

  void on_start() override;
  void SetGhostsOn(bool on);
};

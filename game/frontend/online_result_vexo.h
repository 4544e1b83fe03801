#pragma once
// OnlineResult_Vexo: the four texts of one row of an online race's results
// (place, name, time, points). A data holder for the online multi-player
// mode, which this game does not serve: nothing reads or writes it at run time.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class OnlineResult_Vexo : public engine::Component {
  VEXO_COMPONENT(OnlineResult_Vexo)
 public:
  engine::Ref<engine::Text> txtPos;
  engine::Ref<engine::Text> txtName;
  engine::Ref<engine::Text> txtTime;
  engine::Ref<engine::Text> txtPoints;

  template <class V>
  void fields(V& v) {
    v("txtPos", txtPos);
    v("txtName", txtName);
    v("txtTime", txtTime);
    v("txtPoints", txtPoints);
  }
};

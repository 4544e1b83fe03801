#pragma once
// ChangeModels: on the car template, names the parents of the body model and
// of the four wheel models, so that a designer (or a tool) can swap a car's
// look. The game itself never reads it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class ChangeModels : public engine::Component {
  VEXO_COMPONENT(ChangeModels)
 public:
  bool SeeInspector = false;  ///< editor display switch
  engine::Ref<engine::GameObject> carBodyParent;
  engine::Ref<engine::GameObject> wheel_FL_Parent;  ///< front left
  engine::Ref<engine::GameObject> wheel_FR_Parent;  ///< front right
  engine::Ref<engine::GameObject> wheel_RL_Parent;  ///< rear left
  engine::Ref<engine::GameObject> wheel_RR_Parent;  ///< rear right

  template <class V>
  void fields(V& v) {
    v("SeeInspector", SeeInspector);
    v("carBodyParent", carBodyParent);
    v("wheel_FL_Parent", wheel_FL_Parent);
    v("wheel_FR_Parent", wheel_FR_Parent);
    v("wheel_RL_Parent", wheel_RL_Parent);
    v("wheel_RR_Parent", wheel_RR_Parent);
  }
};

#pragma once
// objRef_MainMenu: references to the car-selection panels of the menu scene,
// on the scene object named "ObjectsReference". The mode choice and the track
// page read showMoreThan4Cars to decide which player panels to show.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class objRef_MainMenu : public engine::Component {
  VEXO_COMPONENT(objRef_MainMenu)
 public:
  /// Name of the scene object that carries the references.
  static constexpr std::string_view kObjectName = "ObjectsReference";

  engine::Ref<engine::GameObject> carSelection_J1;
  engine::Ref<engine::GameObject> carSelection_J2;
  engine::Ref<engine::GameObject> carSelection_J3;
  engine::Ref<engine::GameObject> carSelection_J4;
  engine::Ref<engine::GameObject> carSelection_J4Plus;
  engine::Ref<engine::GameObject> J4Plus_J2_Camera3D;  ///< a preview camera object
  bool showOnlyP1andP2 = false;   ///< authoring only
  bool showMoreThan4Cars = true;

  template <class V>
  void fields(V& v) {
    v("carSelection_J1", carSelection_J1);
    v("carSelection_J2", carSelection_J2);
    v("carSelection_J3", carSelection_J3);
    v("carSelection_J4", carSelection_J4);
    v("carSelection_J4Plus", carSelection_J4Plus);
    v("J4Plus_J2_Camera3D", J4Plus_J2_Camera3D);
    v("showOnlyP1andP2", showOnlyP1andP2);
    v("showMoreThan4Cars", showMoreThan4Cars);
  }
};

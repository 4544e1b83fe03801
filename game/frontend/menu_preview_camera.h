#pragma once
// MenuPreviewCamera: the car page's camera glides sideways when a second
// display stand appears (two players), so both cars stay framed; with one
// player it frames the first stand alone.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class MenuPreviewCamera : public engine::Component {
  VEXO_COMPONENT(MenuPreviewCamera)
 public:
  engine::Ref<engine::GameObject> companion;     ///< the second stand; the camera shifts while it is shown
  engine::Vector3 shiftWithCompanion{0.0f, 0.0f, 0.0f};  ///< local offset while the companion is shown
  float glideSpeed = 6.0f;                       ///< how fast the camera reaches its place (1/s)

  template <class V>
  void fields(V& v) {
    v("companion", companion);
    v("shiftWithCompanion", shiftWithCompanion);
    v("glideSpeed", glideSpeed);
  }

  void on_start() override;
  void on_update() override;

 private:
  engine::Vector3 base_{0.0f, 0.0f, 0.0f};
};

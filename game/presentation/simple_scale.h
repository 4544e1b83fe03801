#pragma once
// SimpleScale: a one-shot pop of an interface element, drawn by two curves.
// While startAnimation is set, tmpTime runs toward 1 at `speed` a second and
// the element's local scale follows (curveX(tmpTime), curveY(tmpTime), 1);
// on reaching 1 the flag clears itself. Whoever sets startAnimation (an
// animation or widget event) also resets tmpTime for a second run: the
// component never rewinds it. An empty rectTransform scales this object.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/common/curve.h"

class SimpleScale : public engine::Component {
  VEXO_COMPONENT(SimpleScale)
 public:
  int speed = 2;                          ///< tmpTime units per second
  engine::Vector3 dir{0.0f, 1.0f, 0.0f};  ///< not read
  AnimationCurve curveX;                  ///< x scale over tmpTime 0…1
  AnimationCurve curveY;                  ///< y scale over tmpTime 0…1
  float tmpTime = 0.0f;
  engine::Ref<engine::RectTransform> rectTransform;  ///< the element scaled; empty: this object
  bool startAnimation = false;

  template <class V>
  void fields(V& v) {
    v("speed", speed);
    v("dir", dir);
    v("curveX", curveX);
    v("curveY", curveY);
    v("tmpTime", tmpTime);
    v("rectTransform", rectTransform);
    v("startAnimation", startAnimation);
  }

  void on_update() override;
};

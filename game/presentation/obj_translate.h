#pragma once
// objTranslate: a looping bounce along chosen local axes. Every frame t
// advances by frame time × speed; each axis whose flag is set takes
// startPosition × curve(t mod 1) on that axis, and the other axes keep
// whatever other code or the scene gave them. startPosition is the object's
// local position when the component starts.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/common/curve.h"

class objTranslate : public engine::Component {
  VEXO_COMPONENT(objTranslate)
 public:
  AnimationCurve curve;  ///< position factor over one period, 0…1
  float t = 0.0f;
  float speed = 0.5f;    ///< periods per second
  engine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
  bool AxisX = false;
  bool AxisY = false;
  bool AxisZ = false;

  template <class V>
  void fields(V& v) {
    v("curve", curve);
    v("t", t);
    v("speed", speed);
    v("startPosition", startPosition);
    v("AxisX", AxisX);
    v("AxisY", AxisY);
    v("AxisZ", AxisZ);
  }

  void on_start() override;
  void on_update() override;
};

#pragma once
// objGrow: a looping pulse. Every frame t advances by frame time × speed and
// the object's local scale becomes startScale × curve(t mod 1) in x and y
// (z stays 1), so the pulse repeats every 1/speed seconds. startScale is the
// object's local scale when the component starts.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/common/curve.h"

class objGrow : public engine::Component {
  VEXO_COMPONENT(objGrow)
 public:
  AnimationCurve curve;  ///< scale factor over one period, 0…1
  float t = 0.0f;
  float speed = 0.5f;    ///< periods per second
  engine::Vector3 startScale{0.0f, 0.0f, 0.0f};

  template <class V>
  void fields(V& v) {
    v("curve", curve);
    v("t", t);
    v("speed", speed);
    v("startScale", startScale);
  }

  void on_start() override;
  void on_update() override;
};

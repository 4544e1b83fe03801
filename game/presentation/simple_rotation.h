#pragma once
// SimpleRotation: spins a decoration (a menu prop, a trophy) steadily about
// the world axes: every frame by dir × frame time × speed degrees, per axis.
// With the defaults it turns 10° a second about the world vertical.

#include "engine/core/component.h"
#include "engine/core/math.h"

class SimpleRotation : public engine::Component {
  VEXO_COMPONENT(SimpleRotation)
 public:
  int speed = 10;                             ///< degrees per second per unit of dir
  engine::Vector3 dir{0.0f, 1.0f, 0.0f};      ///< turn per axis, as Euler angles

  template <class V>
  void fields(V& v) {
    v("speed", speed);
    v("dir", dir);
  }

  void on_update() override;
};

#pragma once
// Environment: the light, sky and air of a scene. The renderer uses the first
// active, enabled Environment it finds (a track gives each of its scenes its
// own); without one it keeps its RenderSettings.
//
// The sky is drawn behind everything, per camera: a gradient from `skyHorizon`
// at the horizon to `skyTop` overhead, a sun disc of `sunSize` degrees in the
// direction the light comes from, and clouds covering `clouds` of the sky.
// Surfaces get the sun's light from `sunDirection` plus a hemisphere light:
// `ambientSky` from above, blending to `ambientGround` from below. Fog fades
// towards the horizon colour between `fogStart` and `fogEnd` (not more than
// fogStart: no fog).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Environment : public Component {
  VEXO_COMPONENT(Environment)
 public:
  Vector3 sunDirection{0.35f, -1.0f, 0.45f};  ///< the way sunlight travels (need not be unit length)
  Color sunColor{1.0f, 0.95f, 0.85f, 1.0f};
  Color skyTop{0.28f, 0.5f, 0.85f, 1.0f};
  Color skyHorizon{0.72f, 0.83f, 0.95f, 1.0f};
  Color ambientSky{0.5f, 0.56f, 0.65f, 1.0f};
  Color ambientGround{0.3f, 0.28f, 0.22f, 1.0f};
  float sunSize = 3.0f;   ///< degrees across
  float clouds = 0.35f;   ///< 0 … 1
  float fogStart = 60.0f;
  float fogEnd = 220.0f;

  template <class V>
  void fields(V& v) {
    v("sunDirection", sunDirection);
    v("sunColor", sunColor);
    v("skyTop", skyTop);
    v("skyHorizon", skyHorizon);
    v("ambientSky", ambientSky);
    v("ambientGround", ambientGround);
    v("sunSize", sunSize);
    v("clouds", clouds);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
  }
  bool check_fields(std::string& field, std::string& problem) const override;
};

}  // namespace engine

#pragma once
// Private to the renderer: the light, sky and air one frame is drawn with,
// taken from the World's first active, enabled Environment or, without one,
// from the renderer's RenderSettings (no sky picture then: each camera's
// background colour is its sky and its fog colour).

#include "engine/core/math.h"

namespace engine {

class Environment;
struct RenderSettings;

struct SceneLight {
  Vector3 toSun{0.0f, 1.0f, 0.0f};  ///< unit vector towards the sun
  Color sunColor;
  Color ambientSky;                 ///< light from straight above
  Color ambientGround;              ///< light from straight below
  float fogStart = 0.0f;
  float fogEnd = 0.0f;              ///< not more than fogStart: no fog
  bool sky = false;                 ///< draw the sky picture below (else the camera's background colour)
  Color skyTop;
  Color skyHorizon;                 ///< also the fog colour when the sky is drawn
  float sunSize = 3.0f;             ///< degrees across
  float clouds = 0.0f;              ///< share of the sky covered, 0 … 1
};

/// The light of `env` (the World's first active, enabled Environment), or of `fallback` when null.
SceneLight scene_light(const Environment* env, const RenderSettings& fallback);

}  // namespace engine

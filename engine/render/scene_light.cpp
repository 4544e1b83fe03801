/*
 * Copies the frame's light, sky and fog out of an Environment, or out of the fallback settings
 * when there is none, into one plain SceneLight, turning the sun's travel direction round.
 */
#include "engine/render/scene_light.h"

#include <cmath>

#include "engine/render/environment.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

Vector3 towards_light(const Vector3& travel) {
  const float len = glm::length(travel);
  // Travel (0, -2, 0) gives (0, 1, 0). A zero, tiny or non-finite direction can't be normalised,
  // so it counts as a sun straight overhead.
  return len > 1e-6f && std::isfinite(len) ? -travel / len : Vector3(0.0f, 1.0f, 0.0f);
}

}  // namespace

SceneLight scene_light(const Environment* env, const RenderSettings& fallback) {
  SceneLight l;
  if (env) {
    l.toSun = towards_light(env->sunDirection);
    l.sunColor = env->sunColor;
    l.ambientSky = env->ambientSky;
    l.ambientGround = env->ambientGround;
    l.fogStart = env->fogStart;
    l.fogEnd = env->fogEnd;
    l.sky = true;
    l.skyTop = env->skyTop;
    l.skyHorizon = env->skyHorizon;
    l.sunSize = env->sunSize;
    l.clouds = env->clouds;
    return l;
  }
  l.toSun = towards_light(fallback.sunDirection);
  l.sunColor = fallback.sunColor;
  l.ambientSky = l.ambientGround = fallback.ambientColor;
  l.fogStart = fallback.fogStart;
  l.fogEnd = fallback.fogEnd;
  return l;
}

}  // namespace engine

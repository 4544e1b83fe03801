#pragma once
// Private to the renderer: the sky behind a camera's scene. Drawn after the
// solid shapes, at the far plane, so only the pixels nothing covers are
// shaded (the cheap order on a software rasteriser): a gradient from the
// horizon colour to the top colour, a sun disc with a soft glow where the
// light comes from, and clouds drifting over it from a small tiling noise
// picture made once at start-up.

#include "engine/core/math.h"
#include "engine/render/gl/gl_objects.h"

namespace engine {
struct SceneLight;
}

namespace engine::gl {

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  /// Draws the sky over the bound viewport where the depth is still the far plane's.
  /// `clouds`: whether the level shows clouds; `seconds` moves them.
  void draw(const Matrix4& view_proj, const Vector3& eye, const SceneLight& light, bool clouds, float seconds);

 private:
  Program program_;
  GLuint vao_ = 0;
  GLuint noise_ = 0;
  struct {
    GLint inverse, camera, top, horizon, to_sun, sun_color, sun, cover, drift, noise;
  } u_{};
};

}  // namespace engine::gl

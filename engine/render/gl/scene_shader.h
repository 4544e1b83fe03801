#pragma once
// Private to the renderer: the program every shape of the 3D scene is drawn
// with. Lit per pixel: the sun's diffuse light (darkened where the shadow map
// says the sun is hidden), a hemisphere ambient blending from the ground's
// colour below to the sky's above, a little sun highlight on shiny shapes,
// then fog towards the horizon colour with distance. The vertex colour times
// the tint times the texture gives the surface colour. Both faces of a
// triangle are lit alike (track meshes come in either winding).

#include "engine/core/math.h"
#include "engine/render/gl/gl_objects.h"

namespace engine {
struct SceneLight;
}

namespace engine::gl {

class SceneShader {
 public:
  /// Texture units: the surface picture, and the shadow map.
  static constexpr int kTextureUnit = 0;
  static constexpr int kShadowUnit = 1;

  SceneShader();

  /// Uses the program and sets what holds for one camera. `fog_scale` multiplies the fog distances.
  void begin(const Matrix4& view_proj, const Vector3& eye, const SceneLight& light, const Color& fog_color,
             float fog_scale);
  /// Shadows from the map bound on kShadowUnit through `world_to_map` (world → map texture space),
  /// read only where u lies inside `region`; `texel`: one map texel, `bias`: the depth a lit
  /// surface facing the sun is lifted by. Or none.
  void set_shadows(bool on, const Matrix4& world_to_map = Matrix4(1.0f), const Vector2& region = Vector2(0, 1),
                   float texel = 0.0f, float bias = 0.0f);
  /// Per shape.
  void set_shape(const Matrix4& model, const glm::mat3& normal, const Color& tint, bool lit, float specular);

 private:
  Program program_;
  struct {
    GLint model, normal_matrix, view_proj, camera, tint, lit, specular, to_sun, sun_color, ambient_sky,
        ambient_ground, fog_color, fog, texture, shadow_map, shadow_matrix, shadows, shadow_texel, shadow_region, shadow_bias;
  } u_{};
};

}  // namespace engine::gl

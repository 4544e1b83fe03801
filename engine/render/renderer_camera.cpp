// One camera's picture: the shadow map around what it looks at (levels with
// real shadows), the solid shapes, the sky where nothing covers it, then the
// see-through shapes and effects, farthest first.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/renderer_impl.h"

namespace engine {
namespace {

/// Side of the square of ground the shadow map covers, and how far ahead of the camera its
/// centre lies (the camera's target: the car it follows).
constexpr float kShadowExtent = 14.0f;  // at 256 texels; more texels cover more ground
constexpr float kShadowAhead = 3.0f;

/// The six planes of a view's frustum (inside: dot(plane.xyz, p) + plane.w >= 0).
std::array<glm::vec4, 6> frustum_planes(const Matrix4& m) {
  // glm indexes columns, so the transpose makes t[i] a row of the matrix. Clip space keeps −w <= x
  // <= w, so t[3] + t[0] is the left plane and t[3] − t[0] the right; y and z follow the same way.
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // With unit normals the plane equation gives a true distance, which draw_camera() compares with
  // a shape's radius.
  for (glm::vec4& p : planes) p /= glm::length(Vector3(p));
  return planes;
}

}  // namespace

void Renderer::Impl::bind_texture(GLuint texture) {
  // Skips redundant binds. Code that touches this texture unit by other means must set
  // bound_texture to 0 afterwards, or a stale match would leave the wrong picture bound.
  if (texture == bound_texture) return;
  glActiveTexture(GL_TEXTURE0 + gl::SceneShader::kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, texture);
  bound_texture = texture;
}

void Renderer::Impl::draw(const gl::MeshBuffer& mesh, const DrawItem& item) {
  // The shader multiplies picture and colour, so plain white leaves an untextured shape's colour
  // unchanged.
  bind_texture(item.texture ? item.texture : textures.white());
  scene.set_shape(item.model, item.normal, item.color, item.lit, item.specular);
  mesh.draw();
  ++stats.draw_calls;
  stats.triangles += mesh.vertex_count() / 3;
}

void Renderer::Impl::shadow_pass() {
  // Decided once per frame and read by every draw_camera(). The last test rules out a sun below or
  // barely above the horizon.
  frame_shadows = level().shadowMapSize > 0 && any_caster && !shadows_failed && light.toSun.y > 0.05f;
  if (!frame_shadows || cameras.empty()) return;
  GLint destination = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
  try {
    shadow_map.begin_frame(level().shadowMapSize, static_cast<int>(cameras.size()));
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      const Camera& cam = *cameras[i];
      // In the inverse view matrix column 2 points backwards from the camera and column 3 is its
      // position.
      const Matrix4 to_world = glm::inverse(cam.view_matrix());
      Vector3 ahead = -Vector3(to_world[2]);
      ahead.y = 0.0f;
      const float len = glm::length(ahead);
      const Vector3 eye(to_world[3]);
      // Steps along the ground only: an eye at (0, 5, 0) looking along (0, −0.6, −0.8) focuses on
      // (0, 5, −3). A camera looking straight down has no ground direction, so its own position
      // serves instead of a division by zero.
      const Vector3 focus = eye + (len > 1e-4f ? ahead / len * kShadowAhead : Vector3(0.0f));
      // The side grows with the square root of the map size: 1024 texels give 14 × 2 = 28 units,
      // so four times the texels cover twice the ground at half the texel size.
      shadow_map.begin_view(static_cast<int>(i), focus, light.toSun,
                            kShadowExtent * std::sqrt(static_cast<float>(level().shadowMapSize) / 256.0f));
      for (const DrawItem& item : opaque)
        if (item.castShadow) {
          shadow_map.draw(*item.mesh, item.model);
          ++stats.draw_calls;
        }
    }
  } catch (const std::exception& e) {
    log::warning(std::string("Renderer: ") + e.what() + "; blob shadows from now on");
    // Lasts for later frames too, while clearing frame_shadows lets this frame's blobs be drawn.
    shadows_failed = true;
    frame_shadows = false;
  }
  // Reached after success and failure alike, so the cameras draw into the earlier framebuffer
  // without a depth offset.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));
}

void Renderer::Impl::draw_camera(Camera& cam, int index) {
  const PixelRect r = cam.pixel_rect(scene_width, scene_height);
  if (r.empty()) return;
  ++stats.cameras;
  const Matrix4 view = cam.view_matrix();
  const float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
  const float distance = level().drawDistance;
  const bool shortened = distance < 1.0f;
  // Keeps the far plane beyond the near one: near 1 and far 1.5 at half distance would give 0.75,
  // which is raised to 1.01.
  const float far_plane = std::max(cam.farClipPlane * distance, cam.nearClipPlane * 1.01f);
  const Matrix4 projection =
      shortened ? glm::perspective(glm::radians(cam.fieldOfView), aspect, cam.nearClipPlane, far_plane)
                : cam.projection_matrix(aspect);
  const Matrix4 view_proj = projection * view;
  const Vector3 eye = cam.transform().position();
  const std::array<glm::vec4, 6> planes = frustum_planes(view_proj);
  // Shapes wholly outside the view are left out rather than sent to be clipped.
  const auto hidden = [&](const DrawItem& item) {
    // A negative radius marks a shape that is never culled.
    if (item.radius < 0.0f) return false;
    // The bounding sphere must lie wholly behind one plane: with radius 2, a centre 3 units
    // outside is hidden and one 1 unit outside is kept.
    for (const glm::vec4& p : planes)
      if (glm::dot(Vector3(p), item.center) + p.w < -item.radius) return true;
    return false;
  };

  const bool real_shadows = frame_shadows;
  glViewport(r.x, r.y, r.width, r.height);
  // The viewport does not limit glClear; the scissor box keeps it from wiping other cameras'
  // parts.
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x, r.y, r.width, r.height);
  const Color& fog_color = light.sky ? light.skyHorizon : cam.backgroundColor;
  glClearColor(fog_color.r, fog_color.g, fog_color.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  scene.begin(view_proj, eye, light, fog_color, distance);
  glActiveTexture(GL_TEXTURE0 + gl::SceneShader::kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_map.texture());
  glActiveTexture(GL_TEXTURE0 + gl::SceneShader::kTextureUnit);
  bound_texture = 0;
  const auto shadows = [&] {
    scene.set_shadows(real_shadows, shadow_map.world_to_map(index), shadow_map.region(index), shadow_map.texel(),
                      shadow_map.depth_bias());
  };
  shadows();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const Color white;
  for (const render_detail::StaticRange& range : static_ranges) {
    bind_texture(range.texture);
    scene.set_shape(Matrix4(1.0f), glm::mat3(1.0f), white, true, 0.0f);  // in world space already
    static_batch.draw_range(range.first, range.count);
    ++stats.draw_calls;
    stats.triangles += range.count / 3;
  }
  for (const DrawItem& item : opaque)
    if (!hidden(item)) draw(*item.mesh, item);

  if (light.sky) {
    // Drawn after the solid shapes so that their depth hides it, and without writing depth of its
    // own.
    glDepthMask(GL_FALSE);
    sky.draw(view_proj, eye, light, level().clouds, seconds);
    ++stats.draw_calls;
    ++stats.triangles;
    // The sky draws by its own means, so the cached binding is dropped and the scene shader's
    // inputs are set again before the see-through shapes.
    bound_texture = 0;
    scene.begin(view_proj, eye, light, fog_color, distance);
    shadows();
  }

  // See-through things: farthest first, not hiding what lies behind, pulled towards the camera
  // so that marks on a surface win over it.
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  // Distances depend on the eye, so the shared list is measured and sorted again for each camera.
  for (DrawItem& item : see_through) item.distance = glm::distance(Vector3(item.model[3]), eye);
  std::sort(see_through.begin(), see_through.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  // Where the real shadows fall, the blobs under the casters would darken the ground twice.
  const Matrix4 to_map = shadow_map.world_to_map(index);
  const Vector2 region = shadow_map.region(index);
  const auto in_real_shadows = [&](const DrawItem& item) {
    if (!real_shadows || !item.blob) return false;
    const glm::vec4 m = to_map * glm::vec4(item.center, 1.0f);
    // Rescales x to this camera's own strip of the map: for a strip from 0.5 to 1, 0.75 becomes
    // 0.5. The outer tenth on each side does not count, so a blob at 0.95 is still drawn.
    const float u = (m.x - region.x) / (region.y - region.x);
    return u > 0.1f && u < 0.9f && m.y > 0.1f && m.y < 0.9f;
  };
  for (const DrawItem& item : see_through)
    if (!hidden(item) && !in_real_shadows(item)) draw(*item.mesh, item);

  // Starts again from the trails, which drops the particles the previous camera added; those are
  // built from each camera's own right and up axes.
  effect_mesh.vertices.assign(trail_mesh.vertices.begin(), trail_mesh.vertices.end());
  const glm::mat3 inv(glm::inverse(view));
  const Vector3 right = glm::normalize(inv[0]), up = glm::normalize(inv[1]);
  for (const ParticleSystem* ps : particles) add_particles(effect_mesh, *ps, right, up, level().particles);
  if (!effect_mesh.vertices.empty()) {
    effects.upload(effect_mesh.vertices, true);
    DrawItem plain;
    plain.lit = false;
    draw(effects, plain);
  }
  // Restores what the next camera and the interface rely on.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine


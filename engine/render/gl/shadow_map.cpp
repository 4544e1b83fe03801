/*
 * Depth seen from the sun is drawn into one texture holding a row of squares, and matrices are
 * handed out for looking it up. A frame runs begin_frame, then begin_view and its draw calls for
 * each square; world_to_map gives a square's real matrix only once begin_view has stored it. The
 * texture is remade only when the size or the count changes it. Framebuffer, viewport, polygon
 * offset and program stay set afterwards.
 */
#include "engine/render/gl/shadow_map.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); }
)";

// The colour goes nowhere, as the framebuffer's draw buffer is GL_NONE; the depth comes from
// rasterising.
constexpr const char* kFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

/// How far above the focus the sun's view starts, and how deep it reaches: casters are cars and
/// scenery near the ground.
constexpr float kLightHeight = 30.0f;
constexpr float kLightDepth = 50.0f;

}  // namespace

ShadowMap::ShadowMap() : program_("shadow", kVertex, kFragment) {
  u_mvp_ = program_.uniform("u_mvp");
  make(1, 1);  // a map always exists, so the scene shader's sampler always has a depth texture
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
}

void ShadowMap::make(int width, int height) {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now compares instead of returning depth: 1 where the reference is no deeper than the
  // stored value, so lit. Linear filtering then blends the results of neighbouring texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // Depth only: no colour is written (ES 3.0 and 3.3 core both allow a framebuffer without one).
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("cannot make a shadow map of " + std::to_string(width) + " x " + std::to_string(height) +
                             " texels");
  width_ = width;
  height_ = height;
}

void ShadowMap::begin_frame(int size, int count) {
  if (size * count != width_ || size != height_) make(size * count, size);
  size_ = size;
  count_ = count;
  views_.assign(static_cast<std::size_t>(count), Matrix4(1.0f));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  // glClear obeys the depth mask and the scissor, so both are opened before it; otherwise old
  // depths could remain.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the sun, further on steep slopes.
  glPolygonOffset(1.5f, 2.0f);
  program_.use();
}

Matrix4 ShadowMap::world_to_map(int index) const {
  const Matrix4 to_unit = glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
  // The square's 0…1 across u, moved to its place in the texture.
  const float share = count_ > 0 ? 1.0f / static_cast<float>(count_) : 1.0f;
  // With two squares, index 1 takes clip x 0 to 0.5 and then to 0.75.
  const Matrix4 place = glm::translate(Matrix4(1.0f), Vector3(share * static_cast<float>(index), 0.0f, 0.0f)) *
                        glm::scale(Matrix4(1.0f), Vector3(share, 1.0f, 1.0f));
  // The zero matrix sends each point to 0, 0, 0, which the scene shader treats as outside the map
  // and so as lit.
  return index >= 0 && index < count_ ? place * to_unit * views_[static_cast<std::size_t>(index)] : Matrix4(0.0f);
}

Vector2 ShadowMap::region(int index) const {
  const float share = count_ > 0 ? 1.0f / static_cast<float>(count_) : 1.0f;
  return Vector2(share * static_cast<float>(index), share * static_cast<float>(index + 1));
}

void ShadowMap::begin_view(int index, const Vector3& focus, const Vector3& to_sun, float extent) {
  // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun uses z.
  const Vector3 up = std::abs(to_sun.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  // The view turns but never moves with the focus, which keeps the texel grid fixed in the world
  // for the snapping below.
  const Matrix4 view = glm::lookAt(Vector3(0.0f), -to_sun, up);
  // The focus in the sun's frame, snapped to whole texels.
  const float half = 0.5f * extent, step = extent / static_cast<float>(size_);
  Vector3 c = Vector3(view * glm::vec4(focus, 1.0f));
  // For extent 64 and size 1024 a step is 0.0625, so 10.10 becomes 161 steps, or 10.0625.
  c.x = std::floor(c.x / step) * step;
  c.y = std::floor(c.y / step) * step;
  const Matrix4 projection =
      glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - kLightHeight, -c.z + kLightDepth);
  light_view_proj_ = projection * view;
  views_[static_cast<std::size_t>(index)] = light_view_proj_;
  // Orthographic depth is linear, so dividing by the full 80 units turns a world distance into map
  // depth: a step of 0.0625 gives 0.04625 / 80, about 0.00058.
  bias_ = (0.015f + 0.5f * step) / (kLightHeight + kLightDepth);
  glViewport(size_ * index, 0, size_, size_);
}

// Writes to the current program, so the one begin_frame chose must still be in use.
void ShadowMap::draw(const MeshBuffer& mesh, const Matrix4& model) {
  const Matrix4 mvp = light_view_proj_ * model;
  glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
  mesh.draw();
}

}  // namespace engine::gl

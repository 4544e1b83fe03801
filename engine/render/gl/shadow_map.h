#pragma once
// Private to the renderer: real shadows. The shapes that cast shadows are
// drawn, seen from the sun, into a depth picture covering a square of ground
// around what a camera looks at; the scene shader then darkens every point
// the sun does not reach (four filtered taps: soft, not blocky, edges). The
// square follows the camera in steps of one texel, so the shadows' edges do
// not crawl as it moves.
//
// Every camera has its own square side by side in one texture, all drawn
// before the first camera's scene: a software rasteriser pays for each
// switch of a texture between being drawn into and being read (it converts
// the whole texture), so one switch a frame is kept however many players.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_objects.h"

namespace engine::gl {

class ShadowMap {
 public:
  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Starts a frame's maps: `count` squares of `size` texels a side. Binds the map's framebuffer
  /// and clears it.
  void begin_frame(int size, int count);
  /// Starts drawing casters into square `index`, covering `extent` units across centred on
  /// `focus`, lit along `to_sun`.
  void begin_view(int index, const Vector3& focus, const Vector3& to_sun, float extent);
  /// Draws one caster (its vertices through `model`) into the square begun last.
  void draw(const MeshBuffer& mesh, const Matrix4& model);
  /// World → map space of square `index` (x, y in 0…1 across the square, z the depth to compare).
  Matrix4 world_to_map(int index) const;
  /// Where square `index` lies in the texture: u from .x to .y (v spans all).
  Vector2 region(int index) const;
  /// One texel's size across a square, in its map space.
  float texel() const { return size_ > 0 ? 1.0f / static_cast<float>(size_) : 0.0f; }
  /// How much nearer the sun a receiver is taken to be (in map depth), so that lit surfaces do
  /// not shadow themselves: a couple of centimetres plus half a texel of the square begun last.
  float depth_bias() const { return bias_; }
  /// The depth texture (comparing), for the scene shader.
  GLuint texture() const { return depth_; }

 private:
  void make(int width, int height);

  Program program_;
  GLint u_mvp_ = -1;
  GLuint fbo_ = 0, depth_ = 0;
  int size_ = 0, count_ = 0;
  int width_ = 0, height_ = 0;
  float bias_ = 0.0f;
  Matrix4 light_view_proj_{1.0f};
  std::vector<Matrix4> views_;  // each square's light view-projection
};

}  // namespace engine::gl

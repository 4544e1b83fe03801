#pragma once
// Private to the renderer: what Renderer keeps between frames and what it
// gathers in each one. renderer.cpp has the frame's outline and the public
// calls, renderer_shapes.cpp turns the World into things to draw (the static
// batch, collider, model and code-made shapes), renderer_camera.cpp draws one
// camera's picture (shadow map, solid shapes, sky, see-through shapes).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/gl/frame_target.h"
#include "engine/render/gl/gl_objects.h"
#include "engine/render/gl/scene_shader.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/gl/sky_pass.h"
#include "engine/render/gl/texture_cache.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model_cache.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_light.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class World;

namespace render_detail {

/// What identifies a collider's drawn shape: when any of it changes, the shape is built again.
struct ShapeKey {
  const Collider* collider = nullptr;
  physics_detail::ShapeDesc desc;
  Vector3 center{0.0f};
  Matrix4 pose{1.0f};  // object → world (static batch only)
  int paint = 0;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

/// A MeshRenderer's "Collider" shape in its object's frame.
struct ColliderShape {
  std::vector<ShapeKey> keys;
  float textureScale = 1.0f;
  std::unique_ptr<gl::MeshBuffer> buffer;
  uint64_t seen = 0;  // frame it was last drawn in
};

/// Triangles uploaded once, with a sphere round them in their own frame (for culling).
struct BoundedBuffer {
  gl::MeshBuffer buffer;
  Vector3 center{0.0f};
  float radius = 0.0f;
  void upload(const MeshData& mesh);
};

/// A MeshRenderer's "Mesh" shape: uploaded again when the renderer hands over new triangles.
struct CodeMesh {
  const MeshData* data = nullptr;
  uint64_t version = 0;
  std::unique_ptr<BoundedBuffer> shape;
  uint64_t seen = 0;
};

struct DrawItem {
  const gl::MeshBuffer* mesh = nullptr;
  GLuint texture = 0;
  Matrix4 model{1.0f};
  glm::mat3 normal{1.0f};
  Color color;
  bool lit = true;
  bool castShadow = false;
  bool blob = false;  // a blob shadow: left out where real shadows fall
  float specular = 0.0f;
  float distance = 0.0f;  // to the camera, for see-through items
  Vector3 center{0.0f};   // of a sphere round the shape, in the world
  float radius = -1.0f;   // negative: unknown (never culled)
};

/// How static colliders with a tag are painted.
struct TagPaint {
  std::string tag;
  SurfacePaint paint;
  std::string texture;
  float textureScale = 1.0f;
};

/// A run of the static batch sharing one texture.
struct StaticRange {
  GLint first = 0;
  GLsizei count = 0;
  GLuint texture = 0;
};

/// Blob shadows as the car templates draw them: see-through, unlit, dark Quads.
bool is_blob_shadow(const MeshRenderer& mr);

}  // namespace render_detail

struct Renderer::Impl {
  using ShapeKey = render_detail::ShapeKey;
  using DrawItem = render_detail::DrawItem;

  gl::SceneShader scene;
  gl::SkyPass sky;
  gl::ShadowMap shadow_map;
  gl::TextureCache textures;
  gl::MeshBuffer box, cylinder, sphere, quad;
  gl::MeshBuffer static_batch;
  gl::MeshBuffer effects;
  gl::OffscreenTarget offscreen;
  gl::FrameTarget scene_target;  // the 3D scene's own picture, for levels that need one
  int quality = kDefaultQualityLevel;
  bool scene_target_failed = false;
  bool shadows_failed = false;
  gl::UiPass ui;
  const FontAtlas* font = nullptr;
  SpriteCache* sprites = nullptr;
  std::function<void(Renderer&, int, int)> overlay;
  bool drawing = false;
  int target_width = 0, target_height = 0;
  int scene_width = 0, scene_height = 0;  // the cameras' picture: the target's size unless scaled

  std::vector<render_detail::TagPaint> paints;  // index 0: tags not listed
  std::vector<ShapeKey> static_keys, gathered_keys;
  std::vector<render_detail::StaticRange> static_ranges;
  std::unordered_map<const MeshRenderer*, render_detail::ColliderShape> collider_shapes;
  std::unordered_map<const MeshRenderer*, render_detail::CodeMesh> code_meshes;
  std::unique_ptr<ModelCache> models;
  std::unordered_map<std::string, std::unique_ptr<render_detail::BoundedBuffer>> model_buffers;  // null: unreadable
  uint64_t frame = 0;

  // Gathered once per frame.
  SceneLight light;
  float seconds = 0.0f;
  std::vector<Camera*> cameras;
  std::vector<DrawItem> opaque, see_through, blobs;
  bool any_caster = false;
  bool frame_shadows = false;  // real shadows drawn this frame
  std::vector<const TrailRenderer*> trails;
  std::vector<const ParticleSystem*> particles;
  MeshData trail_mesh, effect_mesh, scratch;
  RenderStats stats;
  GLuint bound_texture = 0;

  Impl();
  const QualityLevel& level() const { return quality_levels()[static_cast<std::size_t>(quality)]; }
  int paint_index(std::string_view tag) const;

  // renderer_shapes.cpp
  void gather(World& world, const RenderSettings& settings);
  void add_item(const MeshRenderer& mr);
  const gl::MeshBuffer* collider_shape(const MeshRenderer& mr);
  const render_detail::BoundedBuffer* model_shape(const MeshRenderer& mr);
  const render_detail::BoundedBuffer* code_mesh(const MeshRenderer& mr);
  void rebuild_static();
  void forget_scene();

  // renderer_camera.cpp
  /// Every camera's square of the shadow map, when the level draws real shadows.
  void shadow_pass();
  void draw_camera(Camera& cam, int index);
  void bind_texture(GLuint texture);
  void draw(const gl::MeshBuffer& mesh, const DrawItem& item);
};

}  // namespace engine

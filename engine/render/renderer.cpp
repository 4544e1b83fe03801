#include "engine/render/renderer.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/gl/frame_target.h"
#include "engine/render/gl/gl_objects.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec3 u_camera;
uniform vec4 u_tint;
uniform float u_lit;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
out vec4 v_color;
out float v_distance;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec4 base = a_color * u_tint;
  vec3 rgb = base.rgb;
  vec3 to_eye = u_camera - world.xyz;
  if (u_lit > 0.5) {
    vec3 n = u_normal_matrix * a_normal;
    float len2 = dot(n, n);
    n = len2 > 1e-12 ? n * inversesqrt(len2) : vec3(0.0, 1.0, 0.0);
    if (dot(n, to_eye) < 0.0) n = -n;  // both faces lit alike
    rgb *= u_ambient + u_sun_color * max(dot(n, u_to_sun), 0.0);
  }
  v_color = vec4(rgb, base.a);
  v_distance = length(to_eye);
  gl_Position = u_view_proj * world;
}
)";

constexpr const char* kSceneFragment = R"(
in vec4 v_color;
in float v_distance;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 o_color;
void main() {
  vec3 rgb = v_color.rgb;
  if (u_fog.y > 0.0) rgb = mix(rgb, u_fog_color, clamp((v_distance - u_fog.x) * u_fog.y, 0.0, 1.0));
  o_color = vec4(rgb, v_color.a);
}
)";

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
  std::unique_ptr<gl::MeshBuffer> buffer;
  uint64_t seen = 0;  // frame it was last drawn in
};

struct DrawItem {
  const gl::MeshBuffer* mesh = nullptr;
  Matrix4 model{1.0f};
  glm::mat3 normal{1.0f};
  Color color;
  bool lit = true;
  float distance = 0.0f;  // to the camera, for see-through items
  float radius = -1.0f;   // of a sphere around the shape; negative: unknown (never culled)
};

/// Blob shadows as the car templates draw them: see-through, unlit, dark Quads.
bool is_blob_shadow(const MeshRenderer& mr) {
  return mr.primitive == Primitive::Quad && mr.transparent() && !mr.lit &&
         std::max({mr.color.r, mr.color.g, mr.color.b}) < 0.1f;
}

}  // namespace

struct Renderer::Impl {
  gl::Program scene{"scene", kSceneVertex, kSceneFragment};
  struct {
    GLint model, normal_matrix, view_proj, camera, tint, lit, to_sun, sun_color, ambient, fog_color, fog;
  } u{};
  gl::MeshBuffer box, cylinder, sphere, quad;
  gl::MeshBuffer static_batch;
  gl::MeshBuffer effects;
  gl::OffscreenTarget offscreen;
  gl::FrameTarget scene_target;  // the 3D scene's own picture, for levels that need one
  int quality = kDefaultQualityLevel;
  bool scene_target_failed = false;
  gl::UiPass ui;
  const FontAtlas* font = nullptr;
  SpriteCache* sprites = nullptr;
  std::function<void(Renderer&, int, int)> overlay;
  bool drawing = false;
  int target_width = 0, target_height = 0;
  int scene_width = 0, scene_height = 0;  // the cameras' picture: the target's size unless scaled

  struct Paint {
    std::string tag;
    SurfacePaint paint;
  };
  std::vector<Paint> paints;  // index 0: tags not listed
  std::vector<ShapeKey> static_keys, gathered_keys;
  std::unordered_map<const MeshRenderer*, ColliderShape> collider_shapes;
  uint64_t frame = 0;

  // Gathered once per frame.
  std::vector<Camera*> cameras;
  std::vector<DrawItem> opaque, see_through;
  std::vector<const TrailRenderer*> trails;
  std::vector<const ParticleSystem*> particles;
  MeshData trail_mesh, effect_mesh, scratch;
  RenderStats stats;

  Impl() {
    u.model = scene.uniform("u_model");
    u.normal_matrix = scene.uniform("u_normal_matrix");
    u.view_proj = scene.uniform("u_view_proj");
    u.camera = scene.uniform("u_camera");
    u.tint = scene.uniform("u_tint");
    u.lit = scene.uniform("u_lit");
    u.to_sun = scene.uniform("u_to_sun");
    u.sun_color = scene.uniform("u_sun_color");
    u.ambient = scene.uniform("u_ambient");
    u.fog_color = scene.uniform("u_fog_color");
    u.fog = scene.uniform("u_fog");
    const Color white;
    MeshData m;
    m.add_box(Matrix4(1.0f), SurfacePaint{white, white, 0.0f});
    box.upload(m.vertices, false);
    m.clear();
    m.add_cylinder(Matrix4(1.0f), white, 20);
    cylinder.upload(m.vertices, false);
    m.clear();
    m.add_sphere(Matrix4(1.0f), white, 10, 16);
    sphere.upload(m.vertices, false);
    m.clear();
    m.add_quad(Matrix4(1.0f), white);
    quad.upload(m.vertices, false);

    paints.push_back({"", {{0.72f, 0.66f, 0.5f, 1.0f}, {}, 0.0f}});
    const Color road{0.36f, 0.36f, 0.38f, 1.0f};
    paints.push_back({"Road", {road, {}, 0.0f}});
    paints.push_back({"Asphalt", {road, {}, 0.0f}});
    paints.push_back({"Grass", {{0.3f, 0.56f, 0.22f, 1.0f}, {}, 0.0f}});
    paints.push_back({"Wall", {{0.8f, 0.12f, 0.1f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f}, 1.0f}});
  }

  int paint_index(std::string_view tag) const {
    for (std::size_t i = 1; i < paints.size(); ++i)
      if (paints[i].tag == tag) return static_cast<int>(i);
    return 0;
  }

  const gl::MeshBuffer* primitive_mesh(Primitive p) const {
    switch (p) {
      case Primitive::Box: return &box;
      case Primitive::Cylinder: return &cylinder;
      case Primitive::Sphere: return &sphere;
      case Primitive::Quad: return &quad;
      case Primitive::Collider: return nullptr;
    }
    return nullptr;
  }

  static ShapeKey key_of(const Collider& c, const Matrix4& pose, int paint) {
    return ShapeKey{&c, c.shape_desc(), c.center, pose, paint};
  }

  static bool drawn_collider(const Component& c, const Collider*& out) {
    const auto* col = dynamic_cast<const Collider*>(&c);
    if (!col || !col->enabled() || col->isTrigger) return false;
    out = col;
    return true;
  }

  /// The buffer of a MeshRenderer's "Collider" shape, rebuilt when its colliders changed.
  const gl::MeshBuffer* collider_shape(const MeshRenderer& mr) {
    ColliderShape& shape = collider_shapes[&mr];
    shape.seen = frame;
    std::vector<ShapeKey> keys;
    for (const auto& c : mr.game_object().components()) {
      const Collider* col = nullptr;
      if (!c->is_destroyed() && drawn_collider(*c, col)) keys.push_back(key_of(*col, Matrix4(1.0f), 0));
    }
    if (!shape.buffer || keys != shape.keys) {
      if (!shape.buffer) shape.buffer = std::make_unique<gl::MeshBuffer>();
      scratch.clear();
      const Color white;
      for (const ShapeKey& k : keys) scratch.add_collider(*k.collider, Matrix4(1.0f), SurfacePaint{white, white, 0.0f});
      shape.buffer->upload(scratch.vertices, false);
      shape.keys = std::move(keys);
    }
    return shape.buffer.get();
  }

  const QualityLevel& level() const { return quality_levels()[static_cast<std::size_t>(quality)]; }

  void add_item(const MeshRenderer& mr) {
    if (!level().shadows && is_blob_shadow(mr)) return;
    DrawItem item;
    const Matrix4 pose = mr.transform().local_to_world();
    if (mr.primitive == Primitive::Collider) {
      item.mesh = collider_shape(mr);
      item.model = pose;
    } else {
      item.mesh = primitive_mesh(mr.primitive);
      item.model = pose * mr.shape_matrix();
      // The primitives fit in a unit cube around their centre.
      item.radius = 0.87f * std::max({glm::length(Vector3(item.model[0])), glm::length(Vector3(item.model[1])),
                                      glm::length(Vector3(item.model[2]))});
    }
    if (!item.mesh || item.mesh->vertex_count() == 0) return;
    item.normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    item.color = mr.color;
    item.lit = mr.lit;
    (mr.transparent() ? see_through : opaque).push_back(item);
  }

  /// Every camera, shape and effect of the frame; the static batch rebuilt if its colliders changed.
  void gather(World& world) {
    ++frame;
    cameras.clear();
    opaque.clear();
    see_through.clear();
    trails.clear();
    particles.clear();
    gathered_keys.clear();
    for (const auto& o : world.objects()) {
      if (!o->active_in_hierarchy() || o->is_destroyed()) continue;
      bool has_renderer = false;
      for (const auto& c : o->components()) {
        if (c->is_destroyed()) continue;
        Component* comp = c.get();
        if (auto* cam = dynamic_cast<Camera*>(comp)) {
          if (cam->enabled()) cameras.push_back(cam);
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
          has_renderer = true;
          if (mr->enabled()) add_item(*mr);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(comp)) {
          if (trail->enabled()) trails.push_back(trail);
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
          if (ps->enabled() && (ps->is_playing() || ps->is_paused())) particles.push_back(ps);
        }
      }
      if (has_renderer) continue;
      const Collider* col = nullptr;
      bool posed = false;
      Matrix4 pose{1.0f};
      for (const auto& c : o->components()) {
        if (c->is_destroyed() || !drawn_collider(*c, col) || col->attached_rigidbody()) continue;
        if (!posed) {
          pose = o->transform.local_to_world();
          posed = true;
        }
        gathered_keys.push_back(key_of(*col, pose, paint_index(o->tag)));
      }
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (gathered_keys != static_keys) rebuild_static();
    for (auto it = collider_shapes.begin(); it != collider_shapes.end();)
      it = it->second.seen == frame ? std::next(it) : collider_shapes.erase(it);
    trail_mesh.clear();
    for (const TrailRenderer* t : trails) add_trail(trail_mesh, *t, world.time());
  }

  void rebuild_static() {
    static_keys.swap(gathered_keys);
    scratch.clear();
    for (const ShapeKey& k : static_keys) scratch.add_collider(*k.collider, k.pose, paints[k.paint].paint);
    static_batch.upload(scratch.vertices, false);
    stats.static_triangles = static_cast<int64_t>(scratch.triangle_count());
    ++stats.static_rebuilds;
  }

  void set_light(const RenderSettings& s, float distance) {
    const float len = glm::length(s.sunDirection);
    const Vector3 to_sun = len > 1e-6f ? -s.sunDirection / len : Vector3(0, 1, 0);
    glUniform3fv(u.to_sun, 1, glm::value_ptr(to_sun));
    glUniform3f(u.sun_color, s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glUniform3f(u.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    const bool fog = s.fogEnd > s.fogStart;
    const float start = s.fogStart * distance, end = s.fogEnd * distance;
    glUniform2f(u.fog, start, fog ? 1.0f / (end - start) : 0.0f);
  }

  void draw(const gl::MeshBuffer& mesh, const Matrix4& model, const glm::mat3& normal, const Color& tint, bool lit) {
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(u.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(u.lit, lit ? 1.0f : 0.0f);
    mesh.draw();
    ++stats.draw_calls;
    stats.triangles += mesh.vertex_count() / 3;
  }

  void draw_camera(Camera& cam, const RenderSettings& settings) {
    const PixelRect r = cam.pixel_rect(scene_width, scene_height);
    if (r.empty()) return;
    ++stats.cameras;
    glViewport(r.x, r.y, r.width, r.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    const Color& sky = cam.backgroundColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Matrix4 view = cam.view_matrix();
    const float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
    const float distance = level().drawDistance;
    const bool shortened = distance < 1.0f;
    const float far_plane = std::max(cam.farClipPlane * distance, cam.nearClipPlane * 1.01f);
    const Matrix4 projection =
        shortened ? glm::perspective(glm::radians(cam.fieldOfView), aspect, cam.nearClipPlane, far_plane)
                  : cam.projection_matrix(aspect);
    const Matrix4 view_proj = projection * view;
    const Vector3 eye = cam.transform().position();
    // Shapes wholly beyond a shortened far plane are left out rather than sent to be clipped.
    const auto beyond = [&](const DrawItem& item) {
      return shortened && item.radius >= 0.0f && glm::distance(Vector3(item.model[3]), eye) - item.radius > far_plane;
    };
    scene.use();
    set_light(settings, distance);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(u.camera, 1, glm::value_ptr(eye));
    glUniform3f(u.fog_color, sky.r, sky.g, sky.b);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const Matrix4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    const Color white;
    draw(static_batch, identity, identity3, white, true);
    for (const DrawItem& item : opaque)
      if (!beyond(item)) draw(*item.mesh, item.model, item.normal, item.color, item.lit);

    // See-through things: farthest first, not hiding what lies behind, pulled towards the camera
    // so that marks on a surface win over it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    for (DrawItem& item : see_through) item.distance = glm::distance(Vector3(item.model[3]), eye);
    std::sort(see_through.begin(), see_through.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    for (const DrawItem& item : see_through)
      if (!beyond(item)) draw(*item.mesh, item.model, item.normal, item.color, item.lit);

    effect_mesh.vertices.assign(trail_mesh.vertices.begin(), trail_mesh.vertices.end());
    const glm::mat3 inv(glm::inverse(view));
    const Vector3 right = glm::normalize(inv[0]), up = glm::normalize(inv[1]);
    for (const ParticleSystem* ps : particles) add_particles(effect_mesh, *ps, right, up, level().particles);
    if (!effect_mesh.vertices.empty()) {
      effects.upload(effect_mesh.vertices, true);
      draw(effects, identity, identity3, white, false);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

Renderer::Renderer() {
  if (!epoxy_is_desktop_gl() && epoxy_gl_version() < 30)
    throw std::runtime_error("the renderer needs OpenGL ES 3.0, the context has " +
                             std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
  if (epoxy_is_desktop_gl() && epoxy_gl_version() < 33)
    throw std::runtime_error("the renderer needs OpenGL 3.3, the context has " +
                             std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
  impl_ = std::make_unique<Impl>();
  gl::report_errors("renderer set-up");
}

Renderer::~Renderer() = default;

void Renderer::end_frame(World& world) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  render(world, Screen::width(), Screen::height());
}

void Renderer::scene_unloading(World&) {
  impl_->collider_shapes.clear();
  impl_->static_keys.clear();
  impl_->static_batch.upload({}, false);
}

void Renderer::render(World& world, int width, int height) {
  assert(!impl_->drawing && "render() does not nest");
  Impl& m = *impl_;
  const int64_t static_triangles = m.stats.static_triangles;
  const int rebuilds = m.stats.static_rebuilds;
  m.stats = RenderStats{};
  m.stats.static_triangles = static_triangles;
  m.stats.static_rebuilds = rebuilds;
  m.gather(world);
  m.target_width = std::max(width, 1);
  m.target_height = std::max(height, 1);
  m.drawing = true;

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, m.target_width, m.target_height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // what no camera covers stays black
  const QualityLevel& level = m.level();
  bool own_picture = (level.renderScale < 1.0f || level.antiAliasing > 0) && !m.scene_target_failed;
  m.scene_width = m.target_width;
  m.scene_height = m.target_height;
  GLint destination = 0;
  if (own_picture) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    m.scene_width = std::max(1, static_cast<int>(static_cast<float>(m.target_width) * level.renderScale + 0.5f));
    m.scene_height = std::max(1, static_cast<int>(static_cast<float>(m.target_height) * level.renderScale + 0.5f));
    try {
      m.scene_target.bind(m.scene_width, m.scene_height, level.antiAliasing);
    } catch (const std::exception& e) {
      // A driver without the picture: every level then draws as the default one does.
      log::warning(std::string("Renderer: ") + e.what() + "; drawing the scene at full resolution from now on");
      m.scene_target_failed = true;
      own_picture = false;
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));
      m.scene_width = m.target_width;
      m.scene_height = m.target_height;
    }
  }
  if (own_picture) {
    glViewport(0, 0, m.scene_width, m.scene_height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* cam : m.cameras) m.draw_camera(*cam, settings_);
    m.scene_target.present_to(static_cast<GLuint>(destination), m.target_width, m.target_height);
  } else {
    for (Camera* cam : m.cameras) m.draw_camera(*cam, settings_);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, m.target_width, m.target_height);
  if (m.font) draw_ui(build_ui_batch(world, Vector2(m.target_width, m.target_height), *m.font, m.sprites));
  if (m.overlay) m.overlay(*this, m.target_width, m.target_height);
  m.drawing = false;
}

RgbaImage Renderer::capture(World& world, int width, int height) {
  assert(width > 0 && height > 0 && "a picture has at least one pixel");
  impl_->offscreen.bind(width, height);
  render(world, width, height);
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  flip_rows(image);
  return image;
}

bool Renderer::save_screenshot(World& world, const std::string& path) {
  RgbaImage image;
  try {
    image = capture(world, Screen::width(), Screen::height());
  } catch (const std::exception& e) {
    log::error(path + ": " + e.what());
    return false;
  }
  return write_png(path, image);
}

void Renderer::set_tag_color(std::string tag, const Color& color) { set_tag_stripes(std::move(tag), color, color, 0.0f); }

void Renderer::set_tag_stripes(std::string tag, const Color& color, const Color& stripe, float length) {
  Impl& m = *impl_;
  const SurfacePaint paint{color, stripe, length};
  const int i = m.paint_index(tag);
  if (i == 0 && !tag.empty())
    m.paints.push_back({std::move(tag), paint});
  else
    m.paints[i].paint = paint;
  m.static_keys.clear();  // repaint at the next frame
}

Color Renderer::tag_color(std::string_view tag) const { return impl_->paints[impl_->paint_index(tag)].paint.color; }

void Renderer::set_interface(const FontAtlas* font, SpriteCache* sprites) {
  impl_->font = font;
  impl_->sprites = sprites;
  impl_->ui.set_sources(font, sprites);
}

void Renderer::set_overlay(std::function<void(Renderer&, int, int)> overlay) { impl_->overlay = std::move(overlay); }

void Renderer::draw_ui(const UiBatch& batch) {
  assert(impl_->drawing && "draw_ui() draws only while a frame is drawn");
  if (!impl_->drawing) return;
  impl_->stats.draw_calls += impl_->ui.draw(batch, impl_->target_width, impl_->target_height);
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::set_quality_level(int level) {
  if (!valid_quality_level(level)) {
    log::warning("Renderer: quality level " + std::to_string(level) + " does not exist (0 to " +
                 std::to_string(quality_level_count() - 1) + "); keeping " + impl_->level().name);
    return;
  }
  impl_->quality = level;
}

int Renderer::quality_level() const { return impl_->quality; }

const QualityLevel& Renderer::quality() const { return impl_->level(); }

}  // namespace engine

// The renderer's view of the World: which cameras, shapes and effects a frame
// draws, and the GPU copies of the shapes that are built once (the static
// batch of track colliders, collider shapes, models, code-made meshes).
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace render_detail {

// Each test must hold, and the brightest channel has to be under 0.1: a colour of (0.05, 0.05,
// 0.05) passes, (0, 0, 0.1) does not. add_item asks twice, first to skip such quads, later to
// choose their list.
bool is_blob_shadow(const MeshRenderer& mr) {
  return mr.primitive == Primitive::Quad && mr.transparent() && !mr.lit &&
         std::max({mr.color.r, mr.color.g, mr.color.b}) < 0.1f;
}

// The sphere's centre is the middle of the bounding box, and its radius reaches the farthest
// vertex, so it holds every vertex but need not be the tightest sphere.
void BoundedBuffer::upload(const MeshData& mesh) {
  buffer.upload(mesh.vertices, false);
  // An empty mesh leaves center and radius as they were; add_item drops a shape without vertices
  // before they are used for drawing.
  if (mesh.vertices.empty()) return;
  // Both corners start at a real vertex, not at the origin: a mesh from x = 5 to x = 7 must get
  // centre 6, not 3.5.
  Vector3 lo(mesh.vertices[0].position), hi(lo);
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  center = 0.5f * (lo + hi);
  radius = 0.0f;
  for (const MeshVertex& v : mesh.vertices) radius = std::max(radius, glm::distance(v.position, center));
}

}  // namespace render_detail

using render_detail::ShapeKey;

namespace {

// The pose is part of the key, so a caller that wants a shape to survive movement passes the
// identity, as collider_shape does.
ShapeKey key_of(const Collider& c, const Matrix4& pose, int paint) {
  return ShapeKey{&c, c.shape_desc(), c.center, pose, paint};
}

// Sets `out` only when the answer is true; after a false answer it still holds whatever the caller
// had there.
bool drawn_collider(const Component& c, const Collider*& out) {
  const auto* col = dynamic_cast<const Collider*>(&c);
  if (!col || !col->enabled() || col->isTrigger) return false;
  out = col;
  return true;
}

// The lengths of the first three columns are the scales along the axes. The largest one is used so
// that a sphere still covers an unevenly scaled shape: scales (1, 3, 2) give 3.
float largest_axis(const Matrix4& m) {
  return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

std::string field_of(const MeshRenderer& mr, const char* field) {
  return "MeshRenderer on '" + mr.game_object().name + "', field '" + field + "'";
}

}  // namespace

// The four primitives are uploaded once and shared by all items; size and place come from each
// item's matrix. `m` is cleared between them because the add functions append to it.
Renderer::Impl::Impl() {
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

  // Textured tags are white: the picture carries the colour (a missing picture is reported).
  paints.push_back({"", {{0.72f, 0.66f, 0.5f, 1.0f}, {}, 0.0f}, "", 1.0f});
  // A row's position is its paint index and so decides its place in the static batch: Road is 1,
  // Wall is 6. Road and Asphalt name the same picture but still form two runs.
  paints.push_back({"Road", {white, {}, 0.0f}, "textures/asphalt.png", 8.0f});
  paints.push_back({"Asphalt", {white, {}, 0.0f}, "textures/asphalt.png", 8.0f});
  paints.push_back({"Grass", {white, {}, 0.0f}, "textures/grass.png", 6.0f});
  paints.push_back({"Dirt", {white, {}, 0.0f}, "textures/dirt.png", 5.0f});
  paints.push_back({"Sand", {white, {}, 0.0f}, "textures/sand.png", 6.0f});
  paints.push_back({"Wall", {{0.8f, 0.12f, 0.1f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f}, 1.0f}, "textures/barrier.png", 2.0f});
}

// Starts at 1 because row 0 is the answer for a tag that matches nothing. The first matching row
// wins.
int Renderer::Impl::paint_index(std::string_view tag) const {
  for (std::size_t i = 1; i < paints.size(); ++i)
    if (paints[i].tag == tag) return static_cast<int>(i);
  return 0;
}

const gl::MeshBuffer* Renderer::Impl::collider_shape(const MeshRenderer& mr) {
  render_detail::ColliderShape& shape = collider_shapes[&mr];
  // Marks the entry as used; gather erases those whose mark is not the current frame.
  shape.seen = frame;
  std::vector<ShapeKey> keys;
  for (const auto& c : mr.game_object().components()) {
    const Collider* col = nullptr;
    if (!c->is_destroyed() && drawn_collider(*c, col)) keys.push_back(key_of(*col, Matrix4(1.0f), 0));
  }
  // The texture scale is baked into the vertices' coordinates but is not part of ShapeKey, so it
  // needs its own comparison.
  if (!shape.buffer || keys != shape.keys || shape.textureScale != mr.textureScale) {
    if (!shape.buffer) shape.buffer = std::make_unique<gl::MeshBuffer>();
    // `scratch` is shared with rebuild_static; each use clears it first and uploads the result
    // before leaving.
    scratch.clear();
    const Color white;
    for (const ShapeKey& k : keys) scratch.add_collider(*k.collider, Matrix4(1.0f), SurfacePaint{white, white, 0.0f});
    scratch.set_planar_uv(0, mr.textureScale);
    shape.buffer->upload(scratch.vertices, false);
    shape.keys = std::move(keys);
    shape.textureScale = mr.textureScale;
  }
  return shape.buffer.get();
}

// Buffers are kept by model path, so renderers naming the same model share one. A model that gave
// no triangles is stored as null and not asked for again until gather drops the table.
const render_detail::BoundedBuffer* Renderer::Impl::model_shape(const MeshRenderer& mr) {
  if (mr.model.empty()) return nullptr;
  if (auto it = model_buffers.find(mr.model); it != model_buffers.end()) return it->second.get();
  const MeshData* data = models ? models->get(mr.model) : nullptr;
  std::unique_ptr<render_detail::BoundedBuffer> shape;
  if (data && !data->vertices.empty()) {
    shape = std::make_unique<render_detail::BoundedBuffer>();
    shape->upload(*data);
  }
  return model_buffers.emplace(mr.model, std::move(shape)).first->second.get();
}

// The address notices a different mesh, the version notices new contents at the same address:
// going from version 3 to 4 uploads again even if the pointer is unchanged.
const render_detail::BoundedBuffer* Renderer::Impl::code_mesh(const MeshRenderer& mr) {
  render_detail::CodeMesh& m = code_meshes[&mr];
  // Marked before the null check, so a renderer without a mesh for a while keeps its entry and its
  // buffer.
  m.seen = frame;
  const MeshData* data = mr.mesh().get();
  if (!data) return nullptr;
  if (!m.shape || m.data != data || m.version != mr.mesh_version()) {
    if (!m.shape) m.shape = std::make_unique<render_detail::BoundedBuffer>();
    m.shape->upload(*data);
    m.data = data;
    m.version = mr.mesh_version();
  }
  return m.shape.get();
}

// Picks the buffer and matrix for one renderer, works out its culling sphere, then puts the
// finished item into the opaque, see-through or blob list. An early return means nothing is drawn
// for it.
void Renderer::Impl::add_item(const MeshRenderer& mr) {
  if (!level().shadows && render_detail::is_blob_shadow(mr)) return;
  DrawItem item;
  const Matrix4 pose = mr.transform().local_to_world();
  const render_detail::BoundedBuffer* bounded = nullptr;
  switch (mr.primitive) {
    case Primitive::Collider:
      // Center and radius keep their defaults here, and the negative radius exempts the shape from
      // culling.
      item.mesh = collider_shape(mr);
      item.model = pose;
      break;
    case Primitive::Model:
    case Primitive::Mesh:
      bounded = mr.primitive == Primitive::Model ? model_shape(mr) : code_mesh(mr);
      if (!bounded) return;
      item.mesh = &bounded->buffer;
      item.model = pose * mr.shape_matrix();
      item.center = Vector3(item.model * glm::vec4(bounded->center, 1.0f));
      // The sphere grows with the largest scale: radius 2 under scales (1, 3, 1) becomes 6.
      item.radius = bounded->radius * largest_axis(item.model);
      break;
    default:
      item.mesh = mr.primitive == Primitive::Box        ? &box
                  : mr.primitive == Primitive::Cylinder ? &cylinder
                  : mr.primitive == Primitive::Sphere   ? &sphere
                                                        : &quad;
      item.model = pose * mr.shape_matrix();
      // The primitives fit in a unit cube around their centre.
      item.center = Vector3(item.model[3]);
      // Half the diagonal of a unit cube is √3 / 2, about 0.866, rounded up. Scales (4, 1, 2) give
      // 3.48, more than the 2.29 really needed.
      item.radius = 0.87f * largest_axis(item.model);
      break;
  }
  if (!item.mesh || item.mesh->vertex_count() == 0) return;
  // The inverse transpose keeps normals at right angles to their surface when the axes are scaled
  // differently.
  item.normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  item.texture = textures.get(mr.texture, field_of(mr, "texture"));
  item.color = mr.color;
  item.lit = mr.lit;
  item.castShadow = mr.castShadow && !mr.transparent();
  // Models are the cars and props modelled as such: they take a little of the sun's highlight.
  item.specular = mr.primitive == Primitive::Model && mr.lit ? 0.35f : 0.0f;
  any_caster = any_caster || item.castShadow;
  // A blob is also transparent, so this test has to come before the choice between the other two
  // lists.
  if (render_detail::is_blob_shadow(mr)) {
    item.blob = true;
    blobs.push_back(item);
  }
  else
    (mr.transparent() ? see_through : opaque).push_back(item);
}

// Rebuilds the frame's lists from the World in one walk, then refreshes the static batch and drops
// buffers that went unused.
void Renderer::Impl::gather(World& world, const RenderSettings& settings) {
  // Has to come before any add_item call, since the shape caches stamp their entries with this
  // number and the sweep below compares against it.
  ++frame;
  cameras.clear();
  opaque.clear();
  see_through.clear();
  blobs.clear();
  any_caster = false;
  trails.clear();
  particles.clear();
  gathered_keys.clear();
  textures.set_content_dir(world.content_dir());
  // Model paths are relative to the content folder, so in another folder the same path names
  // another file and both caches must go.
  if (!models || models->content_dir() != world.content_dir()) {
    models = std::make_unique<ModelCache>(world.content_dir());
    model_buffers.clear();
  }
  const Environment* environment = nullptr;
  for (const auto& o : world.objects()) {
    if (!o->active_in_hierarchy() || o->is_destroyed()) continue;
    bool has_renderer = false;
    for (const auto& c : o->components()) {
      if (c->is_destroyed()) continue;
      Component* comp = c.get();
      if (auto* cam = dynamic_cast<Camera*>(comp)) {
        if (cam->enabled()) cameras.push_back(cam);
      } else if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
        // Set even for a disabled renderer: hiding it must not make the object's colliders appear
        // in the static batch.
        has_renderer = true;
        if (mr->enabled()) add_item(*mr);
      } else if (auto* trail = dynamic_cast<TrailRenderer*>(comp)) {
        if (trail->enabled()) trails.push_back(trail);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        if (ps->enabled() && (ps->is_playing() || ps->is_paused())) particles.push_back(ps);
      } else if (auto* env = dynamic_cast<Environment*>(comp)) {
        if (!environment && env->enabled()) environment = env;
      }
    }
    if (has_renderer) continue;
    const Collider* col = nullptr;
    bool posed = false;
    Matrix4 pose{1.0f};
    for (const auto& c : o->components()) {
      // Colliders attached to a rigidbody stay out, because each change of pose would rebuild the
      // whole batch.
      if (c->is_destroyed() || !drawn_collider(*c, col) || col->attached_rigidbody()) continue;
      if (!posed) {
        pose = o->transform.local_to_world();
        posed = true;
      }
      gathered_keys.push_back(key_of(*col, pose, paint_index(o->tag)));
    }
  }
  light = scene_light(environment, settings);
  seconds = world.time();
  // Blobs go with the see-through shapes; a camera with real shadows leaves out those inside its map.
  see_through.insert(see_through.end(), blobs.begin(), blobs.end());
  // Lower depth is drawn first; cameras of equal depth keep the World's order.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The comparison covers order as well as content, so one moved, added or removed collider
  // rebuilds the batch, and an unchanged set costs no upload.
  if (gathered_keys != static_keys) rebuild_static();
  // Missing a single frame, by being disabled for example, is enough to lose the buffer; it is
  // built again on return.
  for (auto it = collider_shapes.begin(); it != collider_shapes.end();)
    it = it->second.seen == frame ? std::next(it) : collider_shapes.erase(it);
  for (auto it = code_meshes.begin(); it != code_meshes.end();)
    it = it->second.seen == frame ? std::next(it) : code_meshes.erase(it);
  trail_mesh.clear();
  for (const TrailRenderer* t : trails) add_trail(trail_mesh, *t, world.time());
}

void Renderer::Impl::rebuild_static() {
  // After the swap gathered_keys holds the previous frame's keys until gather clears it.
  static_keys.swap(gathered_keys);
  // One run per paint, so each texture is bound once; the keys stay in the World's order to
  // compare with the next frame's.
  std::vector<const ShapeKey*> order;
  order.reserve(static_keys.size());
  for (const ShapeKey& k : static_keys) order.push_back(&k);
  std::stable_sort(order.begin(), order.end(), [](const ShapeKey* a, const ShapeKey* b) { return a->paint < b->paint; });
  scratch.clear();
  static_ranges.clear();
  // The inner loop advances `i` past a whole paint: paints 0, 1, 1, 3 give three runs. A run
  // starting at vertex 36 and ending at 108 gets count 72.
  for (std::size_t i = 0; i < order.size();) {
    const int paint = order[i]->paint;
    const render_detail::TagPaint& p = paints[static_cast<std::size_t>(paint)];
    const std::size_t first = scratch.vertices.size();
    for (; i < order.size() && order[i]->paint == paint; ++i)
      scratch.add_collider(*order[i]->collider, order[i]->pose, p.paint);
    scratch.set_planar_uv(first, p.textureScale);
    const std::string who = "Renderer: tag '" + (p.tag.empty() ? std::string("(any other)") : p.tag) + "'";
    static_ranges.push_back({static_cast<GLint>(first), static_cast<GLsizei>(scratch.vertices.size() - first),
                             textures.get(p.texture, who)});
  }
  static_batch.upload(scratch.vertices, false);
  stats.static_triangles = static_cast<int64_t>(scratch.triangle_count());
  ++stats.static_rebuilds;
}

// The shape maps and keys hold addresses that later objects may reuse, so they can't outlive their
// World. The batch is emptied here too, because a next World without static colliders has equal,
// empty keys and triggers no rebuild. Model buffers stay, being keyed by path.
void Renderer::Impl::forget_scene() {
  collider_shapes.clear();
  code_meshes.clear();
  static_keys.clear();
  static_ranges.clear();
  static_batch.upload({}, false);
}

}  // namespace engine

/*
 * Collects scenery triangles into one mesh per key and later turns the non-empty meshes into scene
 * objects. A caller fetches a mesh with list(), appends shapes to it, and calls emit() when the
 * shapes are in. The shape functions push a unit shape through a matrix and write separate
 * triangles with flat normals. Corner order decides which way a normal points, so reordering
 * corners turns a face inside out.
 */
#include "game/track/scenery_batch.h"

#include <cmath>
#include <numbers>

#include "engine/render/mesh_renderer.h"

// A new key first gets a null pointer from the map and is given a mesh at once, so the other
// methods may dereference each entry. The mesh lives on the heap, so the returned reference
// survives later insertions.
engine::MeshData& SceneryBatch::list(const Key& key) {
  std::shared_ptr<engine::MeshData>& m = lists_[key];
  if (!m) m = std::make_shared<engine::MeshData>();
  return *m;
}

size_t SceneryBatch::triangle_count() const {
  size_t n = 0;
  for (const auto& [key, m] : lists_) n += m->triangle_count();
  return n;
}

size_t SceneryBatch::list_count() const {
  size_t n = 0;
  // The comparison adds 0 or 1, so a list that was requested but never filled is not counted, just
  // as emit() skips it.
  for (const auto& [key, m] : lists_) n += m->triangle_count() > 0;
  return n;
}

void SceneryBatch::emit(engine::World& world, engine::GameObject& parent, const std::string& prefix) const {
  for (const auto& [key, m] : lists_) {
    if (m->triangle_count() == 0) continue;
    std::string stem = key.texture.empty() ? "Plain" : key.texture;
    // The folder goes before the extension, so a dot in a folder name cannot cut the stem short:
    // "textures/grass.png" becomes "grass.png", then "grass".
    if (const size_t slash = stem.rfind('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos) stem = stem.substr(0, dot);
    std::string name = prefix + "_" + stem;
    // Region 0 adds no suffix; region 2 with shadows gives a name such as
    // "Prefix_grass_2_Shadowed".
    if (key.region > 0) name += "_" + std::to_string(key.region);
    if (key.shadow) name += "_Shadowed";
    engine::GameObject& o = world.create_object(name, &parent);
    auto& mr = o.add_component<engine::MeshRenderer>();
    mr.primitive = engine::Primitive::Mesh;
    mr.texture = key.texture;
    mr.castShadow = key.shadow;
    mr.set_mesh(m);
  }
}

namespace scenery_shapes {

namespace {

// The w of 1 makes the matrix's translation count; the resulting w is dropped, so the matrix must
// be affine.
Vector3 Apply(const engine::Matrix4& m, const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); }

void Triangle(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua, const Vector2& ub,
              const Vector2& uc, uint32_t color) {
  // The cross product points toward the side from which a, b, c run counter-clockwise. Its length
  // is twice the triangle's area.
  Vector3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // Written as a negated test so that a NaN length is rejected too, before the division.
  if (!(len > 1e-12f)) return;  // a sliver with no area draws nothing
  n /= len;
  // The three vertices are not shared with neighbouring triangles, which lets each face keep its
  // own normal.
  m.vertices.push_back({a, n, color, ua});
  m.vertices.push_back({b, n, color, ub});
  m.vertices.push_back({c, n, color, uc});
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

}  // namespace

void Quad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& ua,
          const Vector2& ub, const Vector2& uc, const Vector2& ud, const Color& color) {
  const uint32_t packed = engine::pack_color(color);
  // The quad is split along a–c, and each half computes its own normal, so a quad that is not flat
  // shows a crease there.
  Triangle(m, a, b, c, ua, ub, uc, packed);
  Triangle(m, a, c, d, ua, uc, ud, packed);
}

void Quad(MeshData& m, const Vector3 (&corners)[4], const Vector2 (&uv)[4], const Color (&colors)[4]) {
  static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& t : kTriangles) {
    const Vector3 &a = corners[t[0]], &b = corners[t[1]], &c = corners[t[2]];
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Skips just this half: if corners 0 and 1 coincide, the triangle 0, 2, 3 is still drawn.
    if (!(len > 1e-12f)) continue;
    n /= len;
    for (int k : t) m.vertices.push_back({corners[k], n, engine::pack_color(colors[k]), uv[k]});
  }
}

void Box(MeshData& m, const engine::Matrix4& shape, const Color& color, float repeat) {
  // The matrix columns are the images of the unit axes, so their lengths are the box's edge
  // lengths in the target space.
  const float edge[3] = {glm::length(Vector3(shape[0])), glm::length(Vector3(shape[1])),
                         glm::length(Vector3(shape[2]))};
  // Each face: the axis it faces along and the two it spans (u, v), counter-clockwise seen from outside.
  struct Face {
    int n, u, v;
  };
  static constexpr Face kFaces[3] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}};
  for (const Face& f : kFaces) {
    for (float side : {-1.0f, 1.0f}) {
      Vector3 corner[4];
      // The four pairs walk around the face without crossing, as Quad needs.
      const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
      for (int i = 0; i < 4; ++i) {
        Vector3 p(0.0f);
        p[f.n] = 0.5f * side;
        p[f.u] = us[i];
        p[f.v] = vs[i];
        corner[i] = Apply(shape, p);
      }
      // Dividing by the real edge length keeps the texture's scale constant: a face 4 by 1 with
      // repeat 2 gets uv up to 2 by 0.5.
      const float su = edge[f.u] / repeat, sv = edge[f.v] / repeat;
      const Vector2 uv[4] = {{0, 0}, {su, 0}, {su, sv}, {0, sv}};
      // The winding follows the outward normal: flip it on one side.
      const Vector3 outward = Apply(shape, [&] { Vector3 p(0.0f); p[f.n] = side; return p; }()) - Apply(shape, Vector3(0.0f));
      // The test uses transformed corners, so a mirroring matrix also ends up with outward faces.
      // Swapping corners 1 and 3, with their uv, reverses the winding but keeps the texture in
      // place.
      const bool forward = glm::dot(glm::cross(corner[1] - corner[0], corner[2] - corner[0]), outward) > 0.0f;
      if (forward)
        Quad(m, corner[0], corner[1], corner[2], corner[3], uv[0], uv[1], uv[2], uv[3], color);
      else
        Quad(m, corner[0], corner[3], corner[2], corner[1], uv[0], uv[3], uv[2], uv[1], color);
    }
  }
}

void Cylinder(MeshData& m, const engine::Matrix4& shape, const Color& color, int segments, float repeat) {
  // Pi times the mean of the two diameters: exact for a round cylinder, an approximation for an
  // oval one. Diameters 2 and 2 give about 6.28.
  const float around = kTau * 0.5f * 0.5f * (glm::length(Vector3(shape[0])) + glm::length(Vector3(shape[2])));
  const float height = glm::length(Vector3(shape[1]));
  const uint32_t packed = engine::pack_color(color);
  const Vector3 top = Apply(shape, {0.0f, 0.5f, 0.0f}), bottom = Apply(shape, {0.0f, -0.5f, 0.0f});
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    // On the last segment this is a full turn rather than 0, and u1 likewise reaches the full
    // length, so the texture does not run backwards across the closing strip.
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0(0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1));
    const Vector3 b0 = Apply(shape, p0 - Vector3(0, 0.5f, 0)), b1 = Apply(shape, p1 - Vector3(0, 0.5f, 0));
    const Vector3 t0 = Apply(shape, p0 + Vector3(0, 0.5f, 0)), t1 = Apply(shape, p1 + Vector3(0, 0.5f, 0));
    const float u0 = around * static_cast<float>(i) / static_cast<float>(segments) / repeat;
    const float u1 = around * static_cast<float>(i + 1) / static_cast<float>(segments) / repeat;
    const float v1 = height / repeat;
    Quad(m, b0, t0, t1, b1, {u0, 0}, {u0, v1}, {u1, v1}, {u1, 0}, color);
    // The caps are fans around their centres. Their corner orders are opposite, so one faces up
    // and the other down, and their uv circle shows the texture once whatever repeat is.
    Triangle(m, top, t1, t0, {0.5f, 0.5f}, {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)},
             {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)}, packed);
    Triangle(m, bottom, b0, b1, {0.5f, 0.5f}, {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)},
             {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)}, packed);
  }
}

void Sphere(MeshData& m, const engine::Matrix4& shape, const Color& color, int rings, int segments, bool upper_only,
            float repeat) {
  const auto point = [&](int ring, int seg) {
    // Ring 0 is the top pole and ring number rings the bottom one; with 4 rings, ring 2 lies on
    // the equator.
    const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    const float az = kTau * static_cast<float>(seg) / static_cast<float>(segments);
    return Apply(shape, {0.5f * std::sin(polar) * std::cos(az), 0.5f * std::cos(polar), 0.5f * std::sin(polar) * std::sin(az)});
  };
  const auto uv = [&](int ring, int seg) {
    // The doubled u matches a sphere's girth, which is twice the distance from pole to pole.
    return Vector2(repeat * static_cast<float>(seg) / static_cast<float>(segments) * 2.0f,
                   repeat * static_cast<float>(ring) / static_cast<float>(rings));
  };
  // Integer division: a dome reaches the equator only with an even ring count. With 5 rings it
  // stops after 2, at 72 degrees from the top.
  const int last = upper_only ? rings / 2 : rings;
  const uint32_t packed = engine::pack_color(color);
  for (int r = 0; r < last; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vector3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      // Counter-clockwise seen from outside: a (top left), d (top right) …
      if (r > 0) Triangle(m, a, d, c, uv(r, s), uv(r, s + 1), uv(r + 1, s + 1), packed);
      // At a pole two corners meet, so the top ring draws this triangle alone and the bottom ring
      // only the other. The test uses rings, not last, because a dome's lowest ring still has
      // width and needs both.
      if (r + 1 < rings) Triangle(m, a, c, b, uv(r, s), uv(r + 1, s + 1), uv(r + 1, s), packed);
    }
}

void Cone(MeshData& m, const engine::Matrix4& shape, const Color& color, int segments, float repeat) {
  const uint32_t packed = engine::pack_color(color);
  const Vector3 tip = Apply(shape, {0.0f, 0.5f, 0.0f}), centre = Apply(shape, {0.0f, -0.5f, 0.0f});
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 b0 = Apply(shape, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)});
    const Vector3 b1 = Apply(shape, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)});
    const float u0 = repeat * static_cast<float>(i) / static_cast<float>(segments) * 2.0f;
    const float u1 = repeat * static_cast<float>(i + 1) / static_cast<float>(segments) * 2.0f;
    // The tip takes the u midway between the base corners, so the texture is not skewed. With 8
    // segments and repeat 1, the first side spans 0 to 0.25 and its tip sits at 0.125.
    Triangle(m, b0, tip, b1, {u0, 0.0f}, {0.5f * (u0 + u1), repeat}, {u1, 0.0f}, packed);
    Triangle(m, centre, b0, b1, {0.5f, 0.5f}, {u0, 0.0f}, {u1, 0.0f}, packed);
  }
}

}  // namespace scenery_shapes

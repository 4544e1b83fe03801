/*
 * Builds triangle lists from simple shapes by sending the points of a unit shape, or of an indexed
 * mesh, through a matrix and appending three unshared vertices per triangle. add_collider()
 * reduces a collider to these shapes by extending the matrix with its centre and size. Stripes are
 * evaluated in the list's frame after the transform, and only boxes and meshes have them;
 * cylinders, spheres and quads take one colour. Each call appends, so earlier shapes stay
 * untouched.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/collider.h"

namespace engine {
namespace {

// Bounds the work for long walls with short stripes: one face has at most 64 × 64 pieces, and past
// that a piece can be longer than a stripe.
constexpr int kMaxStripeCuts = 64;

Vector3 apply(const Matrix4& m, const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); }

// The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where the
// plain matrix would tilt them.
glm::mat3 normal_matrix(const Matrix4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

// A triangle without area has a zero cross product, and dividing by its length would give NaN; it
// gets +y instead.
Vector3 safe_normal(const Vector3& n) {
  const float len2 = glm::dot(n, n);
  return len2 > 1e-20f ? n / std::sqrt(len2) : Vector3(0.0f, 1.0f, 0.0f);
}

}  // namespace

// Rounds to the nearest step, so 0.5 becomes 128, and opaque red packs to 0xff0000ff. NaN and
// infinite channels become 0, which also keeps them away from lround().
uint32_t pack_color(const Color& c) {
  const auto byte = [](float f) {
    return static_cast<uint32_t>(std::lround(std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color SurfacePaint::at(const Vector3& p) const {
  if (!(stripe_length > 0.0f)) return color;
  // floor() keeps stripes even across the origin, where truncation would merge the cells on both
  // sides of 0. With length 2, (3, 0, 1) lies in cells 1 and 0, an odd sum, so it takes
  // stripe_color.
  const auto cell = [&](float f) { return static_cast<long long>(std::floor(f / stripe_length)); };
  return ((cell(p.x) + cell(p.z)) & 1) ? stripe_color : color;
}

void MeshData::add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t color) {
  add_triangle(a, b, c, color, Vector2(0.0f), Vector2(0.0f), Vector2(0.0f));
}

void MeshData::add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t color, const Vector2& ua,
                            const Vector2& ub, const Vector2& uc) {
  const Vector3 n = safe_normal(glm::cross(b - a, c - a));
  vertices.push_back({a, n, color, ua});
  vertices.push_back({b, n, color, ub});
  vertices.push_back({c, n, color, uc});
}

// `first` must be the start of a triangle, such as vertices.size() noted before the shape was
// added. With scale 4, a wall point at x = 6, y = 2 gets uv (1.5, 0.5).
void MeshData::set_planar_uv(std::size_t first, float scale) {
  const float k = scale > 0.0f && std::isfinite(scale) ? 1.0f / scale : 1.0f;
  for (std::size_t t = first; t + 2 < vertices.size(); t += 3) {
    MeshVertex* v = &vertices[t];
    // Left unnormalised, since only the relative size of its components matters. On ties x wins,
    // then z, so a 45° slope is laid out like a wall.
    const Vector3 n = glm::abs(glm::cross(v[1].position - v[0].position, v[2].position - v[0].position));
    // The two axes the triangle is most nearly flat across; the whole triangle takes the same pair.
    int su = 0, sv = 2;
    if (n.x >= n.y && n.x >= n.z) {
      su = 2;
      sv = 1;
    } else if (n.z >= n.y) {
      su = 0;
      sv = 1;
    }
    for (int i = 0; i < 3; ++i) v[i].uv = Vector2(v[i].position[su], v[i].position[sv]) * k;
  }
}

void MeshData::add_box(const Matrix4& m, const SurfacePaint& paint) {
  // Each face: the axis it faces along, and the two axes it spans.
  struct Face {
    int normal, u, v;
  };
  // The axes run in cyclic order, so u × v points along +normal; both sides use the same winding,
  // and their normals therefore point the same way.
  static constexpr Face kFaces[3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  // The cube's edges have length 1, so the matrix columns give their transformed lengths.
  const float edge[3] = {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
  const auto cuts = [&](int axis) {
    if (!(paint.stripe_length > 0.0f)) return 1;
    // Rounding up keeps pieces no longer than a stripe until the limit: an edge of 10 with stripes
    // of 3 gives 4 pieces of 2.5.
    return std::clamp(static_cast<int>(std::ceil(edge[axis] / paint.stripe_length)), 1, kMaxStripeCuts);
  };
  for (const Face& f : kFaces) {
    const int nu = cuts(f.u), nv = cuts(f.v);
    for (float side : {-0.5f, 0.5f}) {
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
          const auto uv = [&](int di, int dj) {
            return Vector2(static_cast<float>(i + di) / static_cast<float>(nu),
                           static_cast<float>(j + dj) / static_cast<float>(nv));
          };
          const auto corner = [&](int di, int dj) {
            Vector3 p(0.0f);
            p[f.normal] = side;
            p[f.u] = -0.5f + uv(di, dj).x;
            p[f.v] = -0.5f + uv(di, dj).y;
            return apply(m, p);
          };
          const Vector3 a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
          // The middle of the diagonal is the centre of the piece, so both its triangles take one
          // colour.
          const uint32_t color = pack_color(paint.at((a + c) * 0.5f));
          add_triangle(a, b, c, color, uv(0, 0), uv(1, 0), uv(1, 1));
          add_triangle(a, c, d, color, uv(0, 0), uv(1, 1), uv(0, 1));
        }
    }
  }
}

// Adds 12 vertices per segment, 6 for the side and 3 for each end, so 16 segments give 192.
void MeshData::add_cylinder(const Matrix4& m, const Color& color, int segments) {
  segments = std::max(segments, 3);
  const uint32_t packed = pack_color(color);
  const glm::mat3 nm = normal_matrix(m);
  const Vector3 top = apply(m, {0.0f, 0.5f, 0.0f}), bottom = apply(m, {0.0f, -0.5f, 0.0f});
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    const Vector3 d0(std::cos(a0) * 0.5f, 0.0f, std::sin(a0) * 0.5f), d1(std::cos(a1) * 0.5f, 0.0f, std::sin(a1) * 0.5f);
    const Vector3 t0 = apply(m, d0 + Vector3(0, 0.5f, 0)), t1 = apply(m, d1 + Vector3(0, 0.5f, 0));
    const Vector3 b0 = apply(m, d0 - Vector3(0, 0.5f, 0)), b1 = apply(m, d1 - Vector3(0, 0.5f, 0));
    // Side normals belong to the rim points and are shared by neighbouring segments, which makes
    // the side shade as round; the ends get flat normals from add_triangle().
    const Vector3 n0 = safe_normal(nm * d0), n1 = safe_normal(nm * d1);
    const float u0 = static_cast<float>(s) / static_cast<float>(segments);
    // The last segment ends at u = 1 rather than wrapping to 0, which would squeeze the whole
    // picture backwards into it.
    const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
    vertices.push_back({b0, n0, packed, {u0, 0.0f}});
    vertices.push_back({t0, n0, packed, {u0, 1.0f}});
    vertices.push_back({t1, n1, packed, {u1, 1.0f}});
    vertices.push_back({b0, n0, packed, {u0, 0.0f}});
    vertices.push_back({t1, n1, packed, {u1, 1.0f}});
    vertices.push_back({b1, n1, packed, {u1, 0.0f}});
    // The ends show the picture once across, as seen from outside.
    const auto cap = [](const Vector3& d) { return Vector2(d.x + 0.5f, d.z + 0.5f); };
    add_triangle(top, t1, t0, packed, {0.5f, 0.5f}, cap(d1), cap(d0));
    add_triangle(bottom, b0, b1, packed, {0.5f, 0.5f}, cap(d0), cap(d1));
  }
}

void MeshData::add_sphere(const Matrix4& m, const Color& color, int rings, int segments) {
  // With a single ring both tests in the loop below would drop their triangle and nothing would be
  // drawn.
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  const uint32_t packed = pack_color(color);
  const glm::mat3 nm = normal_matrix(m);
  const auto unit = [&](int r, int s) {
    const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    const float around = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return Vector3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
  };
  const auto vertex = [&](int r, int s) {
    const Vector3 u = unit(r, s);
    const Vector2 uv(static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings));
    return MeshVertex{apply(m, u * 0.5f), safe_normal(nm * u), packed, uv};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const MeshVertex a = vertex(r, s), b = vertex(r + 1, s);
      const MeshVertex c = vertex(r + 1, s + 1), d = vertex(r, s + 1);
      // At the poles two corners of a cell coincide, so the triangle without area is left out: the
      // last ring skips the first one, ring 0 the second. The default 8 × 16 sphere has 224
      // triangles.
      if (r != rings - 1) vertices.insert(vertices.end(), {a, b, c});
      if (r != 0) vertices.insert(vertices.end(), {a, c, d});
    }
}

void MeshData::add_quad(const Matrix4& m, const Color& color) {
  const uint32_t packed = pack_color(color);
  const Vector3 a = apply(m, {-0.5f, 0, -0.5f}), b = apply(m, {0.5f, 0, -0.5f});
  const Vector3 c = apply(m, {0.5f, 0, 0.5f}), d = apply(m, {-0.5f, 0, 0.5f});
  add_triangle(a, b, c, packed, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f});
  add_triangle(a, c, d, packed, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f});
}

void MeshData::add_mesh(const Matrix4& m, std::span<const Vector3> points, std::span<const int> triangles,
                        const SurfacePaint& paint) {
  const auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < points.size(); };
  // One or two leftover indices at the end are ignored.
  for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
    const int i = triangles[k], j = triangles[k + 1], l = triangles[k + 2];
    if (!valid(i) || !valid(j) || !valid(l)) continue;
    const Vector3 a = apply(m, points[i]), b = apply(m, points[j]), c = apply(m, points[l]);
    // The middle of the longest edge: the two halves of a quad share it, so they take one colour.
    const float ab = glm::distance(a, b), bc = glm::distance(b, c), ca = glm::distance(c, a);
    const Vector3 mid = ab >= bc && ab >= ca ? (a + b) * 0.5f : bc >= ca ? (b + c) * 0.5f : (c + a) * 0.5f;
    // The uv stay at 0 until set_planar_uv() fills them.
    add_triangle(a, b, c, pack_color(paint.at(mid)));
  }
}

bool MeshData::add_collider(const Collider& collider, const Matrix4& m, const SurfacePaint& paint) {
  const Matrix4 at = glm::translate(m, collider.center);
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    add_box(glm::scale(at, box->size), paint);
    return true;
  }
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    add_sphere(glm::scale(at, Vector3(2.0f * sphere->radius)), paint.color);
    return true;
  }
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    // Turn the capsule's own axis onto y, then a cylinder between two end spheres.
    Matrix4 along = at;
    // This turn takes y to -x, which serves as well as +x because a capsule is the same at both
    // ends.
    if (capsule->direction == 0) along = glm::rotate(at, kPi * 0.5f, Vector3(0, 0, 1));
    if (capsule->direction == 2) along = glm::rotate(at, kPi * 0.5f, Vector3(1, 0, 0));
    const float d = 2.0f * capsule->radius;
    // The height includes both round ends: height 2 and radius 0.5 leave a body of 1 with sphere
    // centres at ±0.5. A height below the diameter leaves only a sphere.
    const float body = std::max(capsule->height - d, 0.0f);
    add_cylinder(glm::scale(along, Vector3(d, body, d)), paint.color);
    for (float end : {-0.5f, 0.5f})
      add_sphere(glm::scale(glm::translate(along, Vector3(0, end * body, 0)), Vector3(d)), paint.color);
    return true;
  }
  if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    const std::size_t before = vertices.size();
    add_mesh(at, mesh->vertices, mesh->triangles, paint);
    // An empty mesh, or one whose triangles were all left out, counts as nothing to draw.
    return vertices.size() != before;
  }
  return false;
}

}  // namespace engine

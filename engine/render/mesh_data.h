#pragma once
// Triangle lists on the CPU, as the renderer uploads them: three vertices per
// triangle, each with a position, a normal and a colour. Shapes are added
// through a matrix (shape frame → the list's frame), so one list can hold a
// whole track in world space or one unit shape in its own frame.
//
// Normals of flat faces may point to either side: the renderer lights both
// faces of every triangle (track meshes come in either winding).
//
// Texture coordinates: each face of a box and the quad show the picture once
// (0…1 across the face), a cylinder wraps it once around its side, a sphere
// once around and from pole to pole. Track meshes have none of their own; the
// renderer lays a picture flat over them with set_planar_uv().

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;

/// One vertex: 36 bytes, the colour packed as 8-bit RGBA in memory order. `uv` places a
/// texture (1 = one repeat of the picture); shapes without a texture leave it at 0.
struct MeshVertex {
  Vector3 position{0.0f};
  Vector3 normal{0.0f, 1.0f, 0.0f};
  uint32_t color = 0xffffffffu;
  Vector2 uv{0.0f};
};

/// `c` as 8-bit RGBA (r in the lowest byte), each channel clamped to 0…1.
uint32_t pack_color(const Color& c);

/// How a surface is painted: one colour, or stripes of two colours alternating
/// every `stripe_length` units along the ground (walls, kerbs).
struct SurfacePaint {
  Color color;
  Color stripe_color;
  float stripe_length = 0.0f;  ///< 0: no stripes
  /// The colour at a point of the list's frame (the centre of a triangle).
  Color at(const Vector3& p) const;
};

class MeshData {
 public:
  std::vector<MeshVertex> vertices;  ///< three per triangle

  std::size_t triangle_count() const { return vertices.size() / 3; }
  void clear() { vertices.clear(); }

  /// One flat triangle (corners already in the list's frame).
  void add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t color);
  /// The same with a texture coordinate at each corner.
  void add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t color, const Vector2& ua,
                    const Vector2& ub, const Vector2& uc);
  /// Lays a picture flat over the triangles from vertex `first` on: each triangle takes the two
  /// axes of the list's frame it faces least along (ground: x and z; a wall: along it and y),
  /// one repeat every `scale` units (not a positive number: 1).
  void set_planar_uv(std::size_t first, float scale);
  /// The cube −0.5…0.5 through `m`; with stripes, faces are cut so each piece takes one colour.
  void add_box(const Matrix4& m, const SurfacePaint& paint);
  /// The cylinder of diameter 1 and length 1 along y, centred, through `m`.
  void add_cylinder(const Matrix4& m, const Color& color, int segments = 16);
  /// The sphere of diameter 1, centred, through `m`.
  void add_sphere(const Matrix4& m, const Color& color, int rings = 8, int segments = 16);
  /// The square −0.5…0.5 in the xz plane facing +y, through `m`.
  void add_quad(const Matrix4& m, const Color& color);
  /// Indexed triangles through `m`; triangles that name a missing vertex are left out.
  void add_mesh(const Matrix4& m, std::span<const Vector3> points, std::span<const int> triangles,
                const SurfacePaint& paint);
  /// The collider's shape as it collides, through `m` (the collider's object frame → the
  /// list's frame). False for a shape that has nothing to draw.
  bool add_collider(const Collider& collider, const Matrix4& m, const SurfacePaint& paint);
};

}  // namespace engine

#pragma once
// SceneryBatch: collects the triangles of a track's scenery, one list per
// material (a texture, or plain vertex colours), and hands each list to one
// "Mesh" MeshRenderer. Hundreds of trees, kerb blocks and boards then cost a
// handful of draw calls instead of one per shape, which is what keeps the
// software rasteriser fast.
//
// Every shape is added in world space with its own uv (1 = one repeat of the
// texture) and a colour that tints the texture. A material may be split into
// a few regions of the ground (`region` below) so that the renderer can skip
// the parts behind the camera.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/mesh_data.h"

class SceneryBatch {
 public:
  /// The list of one material: `texture` (content-relative PNG, empty: colours only), `region`
  /// (0 … any small number, see the header comment), `shadow` (the pieces throw shadows).
  struct Key {
    std::string texture;
    int region = 0;
    bool shadow = false;
    auto operator<=>(const Key&) const = default;
  };

  engine::MeshData& list(const Key& key);
  engine::MeshData& textured(const std::string& texture) { return list(Key{texture, 0, false}); }

  /// Triangles held in all lists.
  size_t triangle_count() const;
  /// Lists with at least one triangle: the draw calls the batch will cost.
  size_t list_count() const;

  /// One object per non-empty list under `parent`, named "<prefix>_<texture stem>[_<region>]",
  /// each with a MeshRenderer of primitive Mesh in white (the colours are in the vertices).
  void emit(engine::World& world, engine::GameObject& parent, const std::string& prefix) const;

 private:
  std::map<Key, std::shared_ptr<engine::MeshData>> lists_;
};

namespace scenery_shapes {

using engine::Color;
using engine::MeshData;
using engine::Vector2;
using engine::Vector3;

/// A flat quad a, b, c, d (in order around it) with uv at each corner.
void Quad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& ua,
          const Vector2& ub, const Vector2& uc, const Vector2& ud, const Color& color);
/// The same with a colour at each corner, blended across the quad.
void Quad(MeshData& m, const Vector3 (&corners)[4], const Vector2 (&uv)[4], const Color (&colors)[4]);
/// A box through `m` (the unit cube −0.5…0.5); uv in world units of its faces over `repeat`.
void Box(MeshData& m, const engine::Matrix4& shape, const Color& color, float repeat = 1.0f);
/// An upright cylinder (diameter 1, length 1, centred) through `shape`; u around, v up, over `repeat`.
void Cylinder(MeshData& m, const engine::Matrix4& shape, const Color& color, int segments = 8, float repeat = 1.0f);
/// An ellipsoid (diameter 1, centred) through `shape`; `upper_only` leaves out the lower half
/// (a dome standing on the ground). uv: u around, v from pole to pole, `repeat` times each.
void Sphere(MeshData& m, const engine::Matrix4& shape, const Color& color, int rings, int segments,
            bool upper_only = false, float repeat = 1.0f);
/// A cone (base diameter 1 at y = −0.5, tip at y = 0.5) through `shape`.
void Cone(MeshData& m, const engine::Matrix4& shape, const Color& color, int segments = 8, float repeat = 1.0f);
/// `c` scaled toward black by `f`.
inline Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace scenery_shapes

#pragma once
// MeshRenderer: a simple shape drawn on its object, lit by the scene's sun.
// The shape follows the object's position, rotation and scale every frame,
// so car bodies, steered and spinning wheels and blob shadows move with the
// objects the game poses.
//
// Shapes, before `rotation`, `offset` and the object's transform (size is in
// the object's units, full extents):
//   Box       a box of size.x × size.y × size.z;
//   Cylinder  a cylinder along y: diameter size.x (across x) and size.z (across z), length size.y
//             (a wheel on an axle along x: rotation (0, 0, 90));
//   Sphere    an ellipsoid of diameters size;
//   Quad      a flat size.x × size.z rectangle facing up (+y) (blob shadows, decals);
//   Collider  the object's own colliders as they collide (box, sphere, capsule, mesh);
//             size, offset and rotation are not used.
// A colour with alpha below 1 is see-through: drawn after the solid shapes,
// farthest first, without hiding what lies behind it. A see-through quad is
// drawn just above the surface under it, so a shadow on the road shows.
//
// An object with a MeshRenderer is never drawn a second time by the
// renderer's automatic drawing of static track colliders.

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Primitive { Box, Cylinder, Sphere, Quad, Collider };
inline constexpr std::array<std::string_view, 5> kPrimitiveNames = {"Box", "Cylinder", "Sphere", "Quad", "Collider"};
/// The name of a shape as scene files write it.
std::string_view enum_name(Primitive p);
/// The shape named `name` exactly; false for any other text.
bool enum_from_name(std::string_view name, Primitive& out);

class MeshRenderer : public Component {
  VEXO_COMPONENT(MeshRenderer)
 public:
  Primitive primitive = Primitive::Box;
  Color color;                       ///< multiplies the sun-lit shading; alpha below 1 is see-through
  Vector3 size{1.0f, 1.0f, 1.0f};    ///< full extents in the object's units (no negative values)
  Vector3 offset{0.0f, 0.0f, 0.0f};  ///< shape centre in the object's frame
  Vector3 rotation{0.0f, 0.0f, 0.0f};  ///< Euler degrees turning the shape in the object's frame
  bool lit = true;                   ///< false: flat colour, no sun or shade (markings, shadows)

  template <class V>
  void fields(V& v) {
    v("primitive", primitive);
    v("color", color);
    v("size", size);
    v("offset", offset);
    v("rotation", rotation);
    v("lit", lit);
  }
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Shape frame → object frame: offset, then rotation, then size (not for Collider).
  Matrix4 shape_matrix() const;
  /// True when the colour is see-through.
  bool transparent() const { return color.a < 1.0f; }
};

}  // namespace engine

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
//             size, offset and rotation are not used;
//   Model     the glTF 2.0 model file `model` (a path in the content folder), in its own units,
//             scaled by size (1, 1, 1: as modelled);
//   Mesh      triangles made by code and handed over with set_mesh() (track scenery built
//             from the track's layout), through offset, rotation and size like the others.
// `texture` names a PNG picture in the content folder painted over the shape through its
// vertices' uv (multiplied by the colour); empty: colour only.
// A colour with alpha below 1 is see-through: drawn after the solid shapes,
// farthest first, without hiding what lies behind it. A see-through quad is
// drawn just above the surface under it, so a shadow on the road shows.
//
// An object with a MeshRenderer is never drawn a second time by the
// renderer's automatic drawing of static track colliders.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class MeshData;

enum class Primitive { Box, Cylinder, Sphere, Quad, Collider, Model, Mesh };
inline constexpr std::array<std::string_view, 7> kPrimitiveNames = {"Box",      "Cylinder", "Sphere", "Quad",
                                                                    "Collider", "Model",    "Mesh"};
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
  std::string model;                 ///< Model: the glTF file, e.g. "models/car_01.gltf"
  std::string texture;               ///< picture painted over the shape, e.g. "textures/asphalt.png"
  float textureScale = 1.0f;         ///< units of the world one repeat of the texture covers (Collider shapes)
  bool castShadow = false;           ///< throws a shadow of its shape on the qualities that draw them

  template <class V>
  void fields(V& v) {
    v("primitive", primitive);
    v("color", color);
    v("size", size);
    v("offset", offset);
    v("rotation", rotation);
    v("lit", lit);
    v("model", model);
    v("texture", texture);
    v("textureScale", textureScale);
    v("castShadow", castShadow);
  }
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Shape frame → object frame: offset, then rotation, then size (not for Collider).
  Matrix4 shape_matrix() const;
  /// True when the colour is see-through.
  bool transparent() const { return color.a < 1.0f; }

  /// Mesh: the triangles to draw (in the shape frame); the renderer uploads them again whenever
  /// this is called. nullptr draws nothing.
  void set_mesh(std::shared_ptr<const MeshData> mesh);
  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  /// Grows by one with every set_mesh(), so a renderer knows when its copy is stale.
  uint64_t mesh_version() const { return mesh_version_; }

 private:
  std::shared_ptr<const MeshData> mesh_;
  uint64_t mesh_version_ = 0;
};

}  // namespace engine

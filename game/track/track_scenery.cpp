#include "game/track/track_scenery.h"

#include "engine/render/mesh_renderer.h"
#include "engine/ui/named_enum.h"

namespace {

using engine::Color;
using engine::Primitive;
using engine::Vector3;

const Color kTrunk{0.42f, 0.28f, 0.16f, 1.0f};
const Color kFrame{0.78f, 0.78f, 0.8f, 1.0f};

/// A darker shade of `c`, for the second part of a two-tone shape.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

/// Adds one shape in the item's frame: centre `at` and extents `size` in units of the item's size.
void Shape(engine::GameObject& o, Primitive primitive, const Vector3& itemSize, const Vector3& at, const Vector3& size,
           const Color& color) {
  auto& mr = o.add_component<engine::MeshRenderer>();
  mr.primitive = primitive;
  mr.offset = at * itemSize;
  mr.size = size * itemSize;
  mr.color = color;
}

void Tree(engine::GameObject& o, const Vector3& s, const Color& c) {
  Shape(o, Primitive::Cylinder, s, {0.0f, 0.25f, 0.0f}, {0.14f, 0.5f, 0.14f}, kTrunk);
  Shape(o, Primitive::Sphere, s, {0.0f, 0.64f, 0.0f}, {1.0f, 0.72f, 1.0f}, c);
}

void Pine(engine::GameObject& o, const Vector3& s, const Color& c) {
  Shape(o, Primitive::Cylinder, s, {0.0f, 0.15f, 0.0f}, {0.12f, 0.3f, 0.12f}, kTrunk);
  Shape(o, Primitive::Sphere, s, {0.0f, 0.38f, 0.0f}, {1.0f, 0.42f, 1.0f}, Shade(c, 0.8f));
  Shape(o, Primitive::Sphere, s, {0.0f, 0.62f, 0.0f}, {0.72f, 0.36f, 0.72f}, Shade(c, 0.9f));
  Shape(o, Primitive::Sphere, s, {0.0f, 0.84f, 0.0f}, {0.42f, 0.32f, 0.42f}, c);
}

void Bush(engine::GameObject& o, const Vector3& s, const Color& c) {
  Shape(o, Primitive::Sphere, s, {-0.18f, 0.45f, 0.0f}, {0.64f, 0.9f, 0.8f}, c);
  Shape(o, Primitive::Sphere, s, {0.2f, 0.38f, 0.08f}, {0.6f, 0.76f, 0.7f}, Shade(c, 0.85f));
}

void Grandstand(engine::GameObject& o, const Vector3& s, const Color& c) {
  // Four rows of seats, each higher and further back; the stand faces local −z.
  for (int row = 0; row < 4; ++row) {
    const float h = 0.12f + 0.13f * static_cast<float>(row);
    const float z = -0.34f + 0.2f * static_cast<float>(row);
    Shape(o, Primitive::Box, s, {0.0f, 0.5f * h, z}, {1.0f, h, 0.2f}, row % 2 == 0 ? c : Shade(c, 0.8f));
  }
  Shape(o, Primitive::Box, s, {0.0f, 0.45f, 0.47f}, {1.0f, 0.9f, 0.06f}, kFrame);      // back wall
  Shape(o, Primitive::Box, s, {0.0f, 0.97f, 0.0f}, {1.04f, 0.06f, 1.04f}, Shade(c, 0.6f));  // roof
  for (float x : {-0.48f, 0.48f})
    Shape(o, Primitive::Box, s, {x, 0.47f, -0.46f}, {0.03f, 0.94f, 0.03f}, kFrame);  // posts
}

}  // namespace

std::string_view enum_name(SceneryKind k) { return engine::detail::enum_name_in(kSceneryKindNames, k); }

bool enum_from_name(std::string_view name, SceneryKind& out) {
  return engine::detail::enum_from_name_in(kSceneryKindNames, name, out);
}

engine::GameObject& BuildSceneryItem(engine::World& world, const SceneryItem& item, const std::string& name,
                                     engine::GameObject& parent, float groundY) {
  engine::GameObject& o = world.create_object(name, &parent);
  o.transform.set_position({item.position.x, groundY + item.position.y, item.position.z});
  o.transform.set_rotation(engine::Transform::quaternion_from_euler({0.0f, item.yaw, 0.0f}));
  const Vector3& s = item.size;
  const Color& c = item.color;
  switch (item.kind) {
    case SceneryKind::Tree: Tree(o, s, c); break;
    case SceneryKind::Pine: Pine(o, s, c); break;
    case SceneryKind::Bush: Bush(o, s, c); break;
    case SceneryKind::Rock: Shape(o, Primitive::Sphere, s, {0.0f, 0.3f, 0.0f}, {1.0f, 1.0f, 1.0f}, c); break;
    case SceneryKind::Hill: Shape(o, Primitive::Sphere, s, {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, c); break;
    case SceneryKind::Grandstand: Grandstand(o, s, c); break;
    case SceneryKind::Box: Shape(o, Primitive::Box, s, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, c); break;
    case SceneryKind::Cylinder: Shape(o, Primitive::Cylinder, s, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, c); break;
  }
  return o;
}

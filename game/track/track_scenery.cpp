/*
 * Turns scenery items into coloured shapes added to the mesh lists of a shared batch.
 * AddSceneryItem builds a pose from the item's position and yaw, pairs it with the size in an
 * ItemFrame, and picks the shapes by kind. The shape helpers work in fractions of the item's size,
 * so one recipe fits every extent. Foliage goes to a list chosen by texture and region, and
 * everything else to one chosen by texture alone.
 */
#include "game/track/track_scenery.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/named_enum.h"

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;
using scenery_shapes::Shade;

const Color kTrunk{0.42f, 0.28f, 0.16f, 1.0f};
const Color kFrame{0.78f, 0.78f, 0.8f, 1.0f};

/// Places shapes in one item's frame: centre `at` and extents `size` in units of the item's size.
struct ItemFrame {
  Matrix4 pose;  // item frame → world
  Vector3 size;
  // Offset and extent are scaled by the size before the pose turns them, so width and depth follow
  // the yaw. For size (4, 6, 4), a centre at 0.25 high lies 1.5 above the foot.
  Matrix4 shape(const Vector3& at, const Vector3& extent) const {
    return glm::scale(glm::translate(pose, at * size), extent * size);
  }
};

// The trunk reaches 0.5 of the height and the crown starts at 0.28, so the trunk's top is hidden
// inside.
void Tree(engine::MeshData& leaves, const ItemFrame& f, const Color& c) {
  scenery_shapes::Cylinder(leaves, f.shape({0.0f, 0.25f, 0.0f}, {0.14f, 0.5f, 0.14f}), kTrunk, 6, 0.5f);
  scenery_shapes::Sphere(leaves, f.shape({0.0f, 0.64f, 0.0f}, {1.0f, 0.72f, 1.0f}), c, 5, 8, false, 1.5f);
}

// The tiers span 0.19–0.61, 0.43–0.81 and 0.66–1.0 of the height; the overlaps leave no gap
// between them.
void Pine(engine::MeshData& leaves, const ItemFrame& f, const Color& c) {
  scenery_shapes::Cylinder(leaves, f.shape({0.0f, 0.15f, 0.0f}, {0.12f, 0.3f, 0.12f}), kTrunk, 6, 0.5f);
  scenery_shapes::Cone(leaves, f.shape({0.0f, 0.4f, 0.0f}, {1.0f, 0.42f, 1.0f}), Shade(c, 0.8f), 8, 1.5f);
  scenery_shapes::Cone(leaves, f.shape({0.0f, 0.62f, 0.0f}, {0.74f, 0.38f, 0.74f}), Shade(c, 0.9f), 8, 1.2f);
  scenery_shapes::Cone(leaves, f.shape({0.0f, 0.83f, 0.0f}, {0.46f, 0.34f, 0.46f}), c, 7, 1.0f);
}

void Bush(engine::MeshData& leaves, const ItemFrame& f, const Color& c) {
  scenery_shapes::Sphere(leaves, f.shape({-0.18f, 0.45f, 0.0f}, {0.64f, 0.9f, 0.8f}), c, 4, 7, false, 1.0f);
  scenery_shapes::Sphere(leaves, f.shape({0.2f, 0.38f, 0.08f}, {0.6f, 0.76f, 0.7f}), Shade(c, 0.85f), 4, 7, false,
                         1.0f);
}

void Grandstand(SceneryBatch& batch, const ItemFrame& f, const Color& c) {
  engine::MeshData& seats = batch.textured(scenery_textures::kCrowd);
  engine::MeshData& frame = batch.textured(std::string());
  // Four rows of seats, each higher and further back; the stand faces local −z. The crowd fills
  // the seats' faces (texture repeats every 4 units), the stand's own colour tints it.
  for (int row = 0; row < 4; ++row) {
    // Each row is a box from the ground up, 0.12 high in front and 0.51 at the back. The step of
    // 0.2 in z equals the box depth, so the rows touch without overlapping.
    const float h = 0.12f + 0.13f * static_cast<float>(row);
    const float z = -0.34f + 0.2f * static_cast<float>(row);
    scenery_shapes::Box(seats, f.shape({0.0f, 0.5f * h, z}, {1.0f, h, 0.2f}),
                        row % 2 == 0 ? c : Shade(c, 0.85f), 4.0f);
  }
  scenery_shapes::Box(frame, f.shape({0.0f, 0.45f, 0.47f}, {1.0f, 0.9f, 0.06f}), kFrame);              // back wall
  scenery_shapes::Box(frame, f.shape({0.0f, 0.97f, 0.0f}, {1.04f, 0.06f, 1.04f}), Shade(c, 0.6f));     // roof
  // The posts end at 0.94, exactly the underside of the roof.
  for (float x : {-0.48f, 0.48f})
    scenery_shapes::Box(frame, f.shape({x, 0.47f, -0.46f}, {0.03f, 0.94f, 0.03f}), kFrame);            // posts
}

}  // namespace

std::string_view enum_name(SceneryKind k) { return engine::detail::enum_name_in(kSceneryKindNames, k); }

bool enum_from_name(std::string_view name, SceneryKind& out) {
  return engine::detail::enum_from_name_in(kSceneryKindNames, name, out);
}

// floor keeps the cells either side of zero apart, and the mask wraps negative cells: (150, -10)
// gives cells 1 and 7, hence 16. Results run from 1 to 64 and repeat every 1120 units, so distant
// points can share a region; 0 is never returned.
int SceneryRegion(float x, float z) {
  const int i = static_cast<int>(std::floor(x / kSceneryRegionSize)) & 7;
  const int j = static_cast<int>(std::floor(z / kSceneryRegionSize)) & 7;
  return 1 + i * 8 + j;
}

void AddSceneryItem(SceneryBatch& batch, const SceneryItem& item, float groundY, int region) {
  const Vector3 foot(item.position.x, groundY + item.position.y, item.position.z);
  // The turn applies before the move, so an item spins about its own foot and not the world
  // origin.
  const Matrix4 pose = glm::translate(Matrix4(1.0f), foot) *
                       glm::mat4_cast(engine::Transform::quaternion_from_euler({0.0f, item.yaw, 0.0f}));
  const ItemFrame f{pose, item.size};
  const Color& c = item.color;
  // Called only in the foliage cases, so other kinds never ask the batch for a foliage list.
  const auto leaves = [&]() -> engine::MeshData& { return batch.list({scenery_textures::kFoliage, region, false}); };
  switch (item.kind) {
    case SceneryKind::Tree: Tree(leaves(), f, c); break;
    case SceneryKind::Pine: Pine(leaves(), f, c); break;
    case SceneryKind::Bush: Bush(leaves(), f, c); break;
    case SceneryKind::Rock:
      // Centred at 0.3 with full height, the rock sinks a fifth into the ground and shows 0.8 of
      // its height.
      scenery_shapes::Sphere(batch.textured(scenery_textures::kRock), f.shape({0.0f, 0.3f, 0.0f}, {1.0f, 1.0f, 1.0f}), c, 4,
                             6, false, 1.0f);
      break;
    case SceneryKind::Hill: {
      // A dome: the upper half of an ellipsoid twice the height, centred on the ground.
      const bool pond = item.size.y < 0.5f;
      engine::MeshData& list = batch.textured(pond ? std::string() : std::string(scenery_textures::kGrass));
      // The last argument grows with the footprint: 60 × 40 gives 6, while anything up to 10
      // across stays at 1.
      scenery_shapes::Sphere(list, f.shape({0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 1.0f}), c, pond ? 2 : 8, pond ? 16 : 14,
                             true, std::max(1.0f, 0.1f * std::max(item.size.x, item.size.z)));
      break;
    }
    case SceneryKind::Grandstand: Grandstand(batch, f, c); break;
    case SceneryKind::Box: scenery_shapes::Box(batch.textured(std::string()), f.shape({0.0f, 0.5f, 0.0f}, {1, 1, 1}), c); break;
    case SceneryKind::Cylinder:
      scenery_shapes::Cylinder(batch.textured(std::string()), f.shape({0.0f, 0.5f, 0.0f}, {1, 1, 1}), c, 12);
      break;
  }
}

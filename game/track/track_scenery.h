#pragma once
// Track scenery: trees, bushes, rocks, hills, grandstands and plain shapes
// that give a track its look. A TrackBuilder lists them in its `scenery`
// field; their shapes are merged into the track's scenery meshes (a few
// "Mesh" MeshRenderers under "Track_Geometry"/"Scenery", one per material),
// with no collider (the walls keep the cars on the track, so nothing out
// there needs to stop one, and the computer drivers' rays never see it).
//
// Every item stands on the ground: `position` gives x and z, and y is the
// height of its foot above the ground's top (0: on the ground). `size` is the
// item's whole extent (width x, height y, depth z) before `yaw` turns it about
// the vertical. What each kind draws, `color` being the item's own colour:
//   Tree        a trunk and a round crown in `color`
//   Pine        a trunk and three narrowing cone tiers in `color`
//   Bush        two low rounded clumps in `color`
//   Rock        a flattened boulder in `color`
//   Hill        a dome of height size.y over a size.x × size.z footprint (grassy;
//               one under 0.5 high is a flat pond or sea in its plain colour)
//   Grandstand  stepped seats in `color` rising toward the back (local +z),
//               a back wall and a roof on posts; it faces local −z
//   Box         a box (a building, a barn, a bale, a tyre stack …)
//   Cylinder    an upright cylinder (a tank, a silo, a post …)

#include <array>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "game/track/scenery_batch.h"

enum class SceneryKind { Tree, Pine, Bush, Rock, Hill, Grandstand, Box, Cylinder };
inline constexpr std::array<std::string_view, 8> kSceneryKindNames = {"Tree", "Pine",       "Bush", "Rock",
                                                                      "Hill", "Grandstand", "Box",  "Cylinder"};
/// The name of a kind as scene files write it.
std::string_view enum_name(SceneryKind k);
/// The kind named `name` exactly; false for any other text.
bool enum_from_name(std::string_view name, SceneryKind& out);

/// One piece of scenery.
struct SceneryItem {
  SceneryKind kind = SceneryKind::Tree;
  engine::Vector3 position{0.0f};      ///< x, z on the ground; y: height of its foot above the ground
  engine::Vector3 size{1.0f};          ///< whole extent: width, height, depth
  float yaw = 0.0f;                    ///< turn about the vertical, degrees
  engine::Color color{0.25f, 0.55f, 0.2f, 1.0f};

  template <class V>
  void fields(V& v) {
    v("kind", kind);
    v("position", position);
    v("size", size);
    v("yaw", yaw);
    v("color", color);
  }
};

/// Textures of the scenery's materials.
namespace scenery_textures {
inline constexpr const char* kFoliage = "textures/foliage.png";
inline constexpr const char* kRock = "textures/rock.png";
inline constexpr const char* kGrass = "textures/grass.png";
inline constexpr const char* kCrowd = "textures/crowd.png";
inline constexpr const char* kConcrete = "textures/concrete.png";
}  // namespace scenery_textures

/// Adds the shapes of `item`, standing on a ground whose top is at `groundY`, to `batch`. Trees,
/// pines and bushes go to the foliage list of ground region `region` (see SceneryBatch).
void AddSceneryItem(SceneryBatch& batch, const SceneryItem& item, float groundY, int region = 0);
/// The ground region of a point: squares of `kSceneryRegionSize` numbered from 1.
int SceneryRegion(float x, float z);
inline constexpr float kSceneryRegionSize = 140.0f;

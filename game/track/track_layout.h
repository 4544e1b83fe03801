#pragma once
// TrackLayout: a whole track in one place. It holds the circuit's designer
// data — the waypoint positions, the road, verge and wall sizes, and optional
// per-waypoint road width, verge and surface overrides — and turns it into
// what the race needs:
//   * on creation, the waypoint objects of the WaypointCircuit, when that
//     circuit has none yet (children "Waypoint_<k>" of the circuit's object,
//     at the listed world positions), and the circuit's cache;
//   * on request, triangle meshes of the road, the verges and the walls that
//     follow the circuit's closed spline, the embankments that carry a raised
//     road down to the ground, the decks of its bridges, and the numbered
//     checkpoints.
// Editing the `waypoints` list is all it takes to reshape a track: line,
// road, walls and checkpoints follow.
//
// Geometry. The line is sampled `samplesPerSegment` times per waypoint segment
// at equal steps of chord distance (the circuit's own distance). At each
// sample the cross-section is flat and horizontal, perpendicular to the
// line's horizontal direction, at the line's height: the road spans the road
// width centred on the line, a verge lies outside each edge, and a wall of
// `wallHeight` × `wallThickness` stands beyond each verge. Road and verge
// widths blend linearly from one waypoint's value to the next. Corners
// tighter than half the road width fold the inner edge over; keep waypoints
// spread.
//
// Heights. Waypoint heights make crests, dips and jumps (a crest sharper than
// the cars' speed allows throws them into the air). With `embankmentSlope`
// above 0 a bank falls from the outer foot of each wall to a ground height the
// caller gives, so a raised road does not float. A waypoint marked `bridge`
// makes the stretch to the next waypoint a bridge: no bank under it (another
// stretch of the track may pass below), a deck `bridgeDepth` deep under the
// road instead, and the bank closed by an end wall where the bridge begins
// and ends. Where the loop crosses itself, mark waypoints `checkpoint` on both
// levels at the crossing: a respawn takes the checkpoint nearest to the car's
// target, and one at the crossing on each level keeps a car on its own level.
//
// Meshes are in world space (give them to an object at the origin with no
// rotation). Vertices run sample by sample along the line from the first
// waypoint, each sample's cross-section points from left to right (seen
// driving along the line); triangles are counter-clockwise seen from the side
// a surface faces (road, verges and banks face up, walls face the road on
// their inner side). Road, verge and wall meshes are closed rings around the
// loop unless waypoints split them by surface.
//
// Bad values are reported on creation, one line each; the builders then
// return nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/data/fields.h"
#include "game/track/waypoint_circuit.h"

/// A triangle mesh of the track and the surface tag its collider carries.
struct TrackMesh {
  std::vector<engine::Vector3> vertices;
  std::vector<int> triangles;  ///< three vertex indices per triangle
  std::string surfaceTag;
};

/// A respawn checkpoint: the scene object tagged "Checkpoint" named by `number`.
struct TrackCheckpoint {
  int number = 0;                     ///< the checkpoint's name, in decimal
  engine::Vector3 position{0.0f};     ///< on the line; a respawned car appears above it
  engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< facing along the line, upright
};

class TrackLayout : public engine::Component {
  VEXO_COMPONENT(TrackLayout)
 public:
  /// Tag of the wall meshes; a car's wheel ray that hits it gets no drive.
  static constexpr std::string_view kWallTag = "Wall";
  /// Tag that the respawn looks for on checkpoint objects.
  static constexpr std::string_view kCheckpointTag = "Checkpoint";

  /// One waypoint of the loop.
  struct Waypoint {
    Waypoint() = default;
    /// A waypoint at `at` with a road width (0: `roadWidth`) and a road surface (empty: `roadSurfaceTag`).
    Waypoint(const engine::Vector3& at, float roadWidth = 0.0f, std::string surface = {})
        : position(at), width(roadWidth), surfaceTag(std::move(surface)) {}

    engine::Vector3 position{0.0f};  ///< world position
    float width = 0.0f;              ///< road width at this waypoint; 0: `roadWidth`
    std::string surfaceTag;          ///< road surface from here to the next waypoint; empty: `roadSurfaceTag`
    float vergeWidth = 0.0f;         ///< verge width at this waypoint; 0: the layout's `vergeWidth`
    std::string vergeSurfaceTag;     ///< verge surface from here to the next waypoint; empty: the layout's
    bool bridge = false;             ///< the stretch to the next waypoint is a bridge (open underneath)
    bool checkpoint = false;         ///< a checkpoint here too, between the regular ones

    template <class V>
    void fields(V& v) {
      v("position", position);
      v("width", width);
      v("surfaceTag", surfaceTag);
      v("vergeWidth", vergeWidth);
      v("vergeSurfaceTag", vergeSurfaceTag);
      v("bridge", bridge);
      v("checkpoint", checkpoint);
    }
  };

  engine::Ref<WaypointCircuit> circuit;  ///< the circuit; the one on this object when not set
  std::vector<Waypoint> waypoints;       ///< the loop, in driving order (at least two)
  float roadWidth = 6.0f;                ///< road width where a waypoint sets none
  float vergeWidth = 1.5f;               ///< verge on each side, between road and wall (0: none)
  float wallHeight = 1.0f;
  float wallThickness = 0.5f;
  std::string roadSurfaceTag = "Asphalt";
  std::string vergeSurfaceTag = "Grass";
  int samplesPerSegment = 8;             ///< cross-sections per waypoint segment
  int checkpointEvery = 4;               ///< a checkpoint at every this many waypoints, from the first
  float embankmentSlope = 0.0f;          ///< rise over run of the banks under a raised road; 0: no banks
  float bridgeDepth = 0.6f;              ///< depth of a bridge's deck under the road
  std::string bridgeSurfaceTag = "Bridge";  ///< tag of the bridge decks

  template <class V>
  void fields(V& v) {
    v("circuit", circuit);
    v("waypoints", waypoints);
    v("roadWidth", roadWidth);
    v("vergeWidth", vergeWidth);
    v("wallHeight", wallHeight);
    v("wallThickness", wallThickness);
    v("roadSurfaceTag", roadSurfaceTag);
    v("vergeSurfaceTag", vergeSurfaceTag);
    v("samplesPerSegment", samplesPerSegment);
    v("checkpointEvery", checkpointEvery);
    v("embankmentSlope", embankmentSlope);
    v("bridgeDepth", bridgeDepth);
    v("bridgeSurfaceTag", bridgeSurfaceTag);
  }

  /// Finds the circuit, reports bad values, and gives an empty circuit its waypoints.
  void on_create() override;

  /// The road surface, one mesh per surface tag in order of first appearance along the loop.
  std::vector<TrackMesh> BuildRoadMesh() const;
  /// The verges whose surface is `vergeSurfaceTag` (both sides in one mesh; all of them when no
  /// waypoint overrides the verge surface); no triangles where every verge is 0 wide.
  TrackMesh BuildVergeMesh() const;
  /// Every verge surface, one mesh each: `vergeSurfaceTag` first (when some stretch has it), then
  /// the overrides in order of first appearance along the loop.
  std::vector<TrackMesh> BuildVergeMeshes() const;
  /// The left and the right wall, in that order, each tagged "Wall".
  std::vector<TrackMesh> BuildWallMeshes() const;
  /// Both banks from the walls' outer feet down to `groundY`, with an end wall where a bridge
  /// begins or ends, tagged `tag`; no triangles when `embankmentSlope` is 0. A stretch at or below
  /// `groundY` gets no bank.
  TrackMesh BuildEmbankmentMesh(float groundY, std::string_view tag) const;
  /// The decks under the bridge stretches, tagged `bridgeSurfaceTag`; no triangles without bridges.
  TrackMesh BuildBridgeMesh() const;
  /// A checkpoint at waypoints 0, N, 2N, … (N = `checkpointEvery`) and at every waypoint marked
  /// `checkpoint`, numbered 0, 1, 2, … along the loop.
  std::vector<TrackCheckpoint> BuildCheckpoints() const;

  /// Whether the values can make a track; with `report`, each fault is logged as one line.
  bool Validate(bool report) const;

 private:
  struct Sample;
  /// The cross-section positions along the loop; empty when nothing can be built.
  std::vector<Sample> SampleLine() const;
  /// Road width at waypoint `k` of the circuit.
  float WidthAt(size_t k) const;
  /// Road surface tag of the segment that starts at waypoint `k`.
  const std::string& SurfaceAt(size_t k) const;
  /// Verge width at waypoint `k` of the circuit.
  float VergeAt(size_t k) const;
  /// Verge surface tag of the segment that starts at waypoint `k`.
  const std::string& VergeSurfaceAt(size_t k) const;
  /// Whether the segment that starts at waypoint `k` is a bridge.
  bool BridgeAt(size_t k) const;
};

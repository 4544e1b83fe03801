#pragma once
// TrackBuilder: turns the TrackLayout of a track into the scene objects a race
// drives on, when the scene opens. Everything it builds hangs under one root
// object, "Track_Geometry", at the origin (the layout's meshes are in world
// space):
//
//   object                components                    tag               layer
//   "Road" ("Road_<k>")   MeshCollider                  road surface tag  groundLayer
//   "Verge" ("Verge_<k>") MeshCollider                  verge surface tag groundLayer
//   "Wall_Left/Right"     MeshCollider                  "Wall"            wallLayer
//   "Ground"              BoxCollider                   groundTag         groundLayer
//   "Earthworks"/"Embankment" MeshCollider              groundTag         groundLayer
//   "Earthworks"/"Bridges"    MeshCollider              bridge tag        groundLayer
//   "Checkpoints"/"<n>"   (none)                        "Checkpoint"      —
//   "RespawnZone_Ground"  BoxCollider trigger           "RespawnZone"     ignore-raycast
//   "RespawnZone_<k>"     BoxCollider trigger           "RespawnZone"     ignore-raycast
//   "TriggerAI_<k>"       BoxCollider trigger, TriggersAI "TriggerAI"     ignore-raycast
//   "Scenery"/"Scenery_<material>[_<region>]" Mesh MeshRenderers (no collider)
//
// Road: one object per road surface (a waypoint may override the surface of
// the stretch after it); the tag is the surface tag, so the surface table of
// "Surface_Manager" applies to it. Its mesh is the MeshCollider's vertex and
// triangle lists, which is also what a renderer draws (triangles face up, see
// track_layout.h); the object's tag names the material.
//
// Verges: one object per verge surface (a waypoint may override the surface
// of the verges after it); the first, "Verge", is the layout's own verge
// surface whenever some stretch has it.
//
// Ground: a box of groundThickness whose top lies groundDrop below the lowest
// point of the road and that reaches groundMargin beyond the track (and its
// embankments) on every side. With respawnOnGround a "RespawnZone" slab
// respawnZoneHeight thick lies on it: on a track raised above its ground, a
// car that goes over a wall or off the edge lands in it and is put back on the
// nearest checkpoint. Further zones (a pond, a cliff) are boxes in
// respawnZones. The layout's embankments run down to the ground's top; they
// and the bridge decks hang under "Earthworks", so that the root's direct
// children stay the surfaces a car drives on and the walls (the menu's track
// preview draws those).
//
// Checkpoints: the layout's, at every checkpointEvery-th waypoint, named by
// their number (0, 1, 2, …) and turned along the line; a respawned car
// appears 0.5 above one.
//
// AI zones: each entry of aiZones stands across the road at one waypoint, as
// wide as the road and its verges, aiZoneHeight high and `depth` long along
// the line, with the entry's per-car values in its TriggersAI.
//
// Looks: a surface whose tag is listed in surfaceColors (road, verges,
// ground, embankments, decks, walls) is drawn in that colour instead of the
// renderer's colour for its tag, through a MeshRenderer of its own collider
// shape; with decor.surfaceTextures that shape also carries the texture of
// its surface (asphalt, grass, dirt, barrier …; an entry's own `texture`
// wins), tinted white when the tag is not listed. Scenery (track_scenery.h)
// and the decorations made from the layout (scenery_decor.h) stand on the
// ground's top, merged into one Mesh object per material under "Scenery";
// the start line goes to the object named "StartLine_lapCounter".
//
// Scene order: the TrackBuilder sits on the object of its TrackLayout, after
// it in the component list (WaypointCircuit, TrackLayout, TrackBuilder), or on
// an object that comes later in the file when `layout` points at another one,
// so that the layout has given the circuit its waypoints when the builder is
// created. Everything else finds the built objects by tag or name in its start
// call, which follows every creation call of the scene.
//
// Bad values are refused when the scene is read (one line naming the field);
// values that need the layout (a waypoint number past the loop) are reported
// when the builder is created and that piece is left out.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/data/fields.h"
#include "game/track/track_layout.h"
#include "game/track/scenery_decor.h"
#include "game/track/track_scenery.h"

class TrackBuilder : public engine::Component {
  VEXO_COMPONENT(TrackBuilder)
 public:
  /// Name of the root object of everything built.
  static constexpr std::string_view kRootName = "Track_Geometry";
  /// Tag of the respawn triggers (a car entering one is put back on the track).
  static constexpr std::string_view kRespawnZoneTag = "RespawnZone";
  /// Tag of the computer drivers' trigger zones.
  static constexpr std::string_view kTriggerAITag = "TriggerAI";
  /// The lap trigger, where the start line is drawn.
  static constexpr std::string_view kStartLineName = "StartLine_lapCounter";
  /// Layer of every trigger built: ray casts with the default layers skip it.
  static constexpr int kTriggerLayer = 2;

  /// A respawn trigger box placed by the designer.
  struct RespawnBox {
    engine::Vector3 position{0.0f};  ///< world centre
    engine::Vector3 size{1.0f};      ///< full edge lengths
    float yaw = 0.0f;                ///< turn about the vertical, degrees

    template <class V>
    void fields(V& v) {
      v("position", position);
      v("size", size);
      v("yaw", yaw);
    }
  };

  /// A computer drivers' zone across the road at one waypoint, with its per-car values
  /// (index = playerNumber − 1; see triggers_ai.h).
  struct AIZone {
    int waypoint = 0;                            ///< the waypoint it stands at
    float depth = 1.0f;                          ///< length along the line
    std::vector<bool> l_allowRandomValue;        ///< per car: its allowRandomValues in the zone
    std::vector<float> l_targetsValues;          ///< per car: sideways target offset in the zone
    std::vector<int> successRate_BestTargetPos;  ///< per car: percent chance the zone applies

    template <class V>
    void fields(V& v) {
      v("waypoint", waypoint);
      v("depth", depth);
      v("l_allowRandomValue", l_allowRandomValue);
      v("l_targetsValues", l_targetsValues);
      v("successRate_BestTargetPos", successRate_BestTargetPos);
    }
  };

  /// The colour a surface tag is drawn in on this track, and optionally its own texture.
  struct SurfaceColor {
    std::string tag;
    engine::Color color;
    std::string texture;        ///< content-relative PNG; empty: the surface's usual one (if any)
    float textureScale = 0.0f;  ///< world units per repeat of `texture`; 0: the surface's usual one

    template <class V>
    void fields(V& v) {
      v("tag", tag);
      v("color", color);
      v("texture", texture);
      v("textureScale", textureScale);
    }
  };

  engine::Ref<TrackLayout> layout;   ///< the layout built; the one on this object when not set
  int groundLayer = 0;               ///< road, verges and ground: the layer the cars' wheel rays hit
  int wallLayer = 0;                 ///< walls: the layer the computer drivers' obstacle rays see
  std::string groundTag = "Grass";   ///< surface tag of the ground
  float groundMargin = 20.0f;        ///< the ground reaches this far beyond the track on every side
  float groundDrop = 0.05f;          ///< the ground's top lies this far below the lowest road point
  float groundThickness = 1.0f;
  bool respawnOnGround = false;      ///< lay a respawn slab on the ground (track raised above it)
  float respawnZoneHeight = 0.5f;    ///< thickness of that slab; below groundDrop
  std::vector<RespawnBox> respawnZones;  ///< further respawn triggers
  std::vector<AIZone> aiZones;       ///< the computer drivers' zones
  float aiZoneHeight = 2.0f;         ///< height of the AI zones above the line
  std::vector<SurfaceColor> surfaceColors;  ///< this track's colours of its surfaces, by tag
  std::vector<SceneryItem> scenery;  ///< trees, stands, hills … standing on the ground
  SceneryDecor decor;                ///< decorations made from the layout (scenery_decor.h)

  /// The root of the built objects, set on creation (none when nothing could be built).
  engine::Ref<engine::GameObject> geometry;

  template <class V>
  void fields(V& v) {
    v("layout", layout);
    v("groundLayer", groundLayer);
    v("wallLayer", wallLayer);
    v("groundTag", groundTag);
    v("groundMargin", groundMargin);
    v("groundDrop", groundDrop);
    v("groundThickness", groundThickness);
    v("respawnOnGround", respawnOnGround);
    v("respawnZoneHeight", respawnZoneHeight);
    v("respawnZones", respawnZones);
    v("aiZones", aiZones);
    v("aiZoneHeight", aiZoneHeight);
    v("surfaceColors", surfaceColors);
    v("scenery", scenery);
    v("decor", decor);
    v("geometry", geometry);
  }

  /// Refuses layers outside 0…31, sizes that are not positive, a ground slab as thick as
  /// the drop (it would reach the road), AI zones whose lists are shorter than
  /// l_allowRandomValue, colours without a tag and scenery of no size.
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Builds every object listed above from the layout (see the scene order rule).
  void on_create() override;

  /// What the scenery build placed (empty before creation).
  const SceneryReport& scenery_report() const { return report_; }

 private:
  engine::GameObject& MakeObject(const std::string& name, engine::GameObject& parent, std::string_view tag,
                                 int layer);
  /// The object of a mesh, or nullptr when the mesh has no triangles.
  engine::GameObject* BuildMesh(const TrackMesh& mesh, const std::string& name, engine::GameObject& root, int layer);
  /// The texture, repeat and colour of a surface tag on this track; false: nothing of its own
  /// (the renderer's colour for the tag).
  bool LookOf(const std::string& tag, std::string& texture, float& repeat, engine::Color& color) const;
  /// Gives a built surface its track colour when surfaceColors lists its tag.
  void Paint(engine::GameObject* surface) const;
  engine::GameObject& BuildTrigger(const std::string& name, engine::GameObject& root, std::string_view tag,
                                   const engine::Vector3& center, const engine::Vector3& size,
                                   const engine::Quaternion& rotation);
  void BuildAIZone(size_t k, engine::GameObject& root);
  /// The designer's scenery and the decorations, merged into a few meshes under "Scenery".
  void BuildScenery(engine::GameObject& root, float groundTop, const engine::Vector3& centre, float sizeX, float sizeZ);
  std::string Where() const;

  SceneryReport report_;
};

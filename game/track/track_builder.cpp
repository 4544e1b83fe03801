/*
 * Builds a track's scene objects from a TrackLayout in one pass when the component is created.
 * on_create checks the layout, the fields, the circuit and the road in that order, and logs an
 * error and returns before creating an object if one of them fails. After that each step feeds the
 * next: the lowest road vertex sets the ground's top, the ground's top shapes the banks, the banks
 * widen the bounds, and the bounds size the ground, the respawn slab and the scenery area. Meshes
 * pass through BuildMesh and then Paint, trigger boxes through BuildTrigger, and BuildScenery runs
 * last and fills report_.
 */
#include "game/track/track_builder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/track/scenery_batch.h"
#include "game/track/triggers_ai.h"
#include "game/track/waypoint_circuit.h"

VEXO_REGISTER_COMPONENT(TrackBuilder)

namespace {

const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negative numbers.
bool Positive(float v) { return v > 0.0f && std::isfinite(v); }
bool NotNegative(float v) { return v >= 0.0f && std::isfinite(v); }
bool Positive(const engine::Vector3& v) { return Positive(v.x) && Positive(v.y) && Positive(v.z); }

std::string Num(float v) { return std::to_string(v); }

/// The horizontal part of `v` at unit length; zero when `v` is (nearly) vertical.
engine::Vector3 Horizontal(const engine::Vector3& v) {
  // Dropping y before normalising keeps a slope from shortening the result: (3, 1, 4) has
  // horizontal length 5 and gives (0.6, 0, 0.8). The length test avoids a division by zero.
  const engine::Vector3 h(v.x, 0.0f, v.z);
  const float length = glm::length(h);
  return length > 1e-6f ? h / length : engine::Vector3(0.0f);
}

/// Axis-aligned bounds of points.
struct Bounds {
  // The box starts inside out, so the first point added becomes both corners. The upper corner
  // needs lowest(), because numeric_limits<float>::min() is the smallest positive normal float and
  // would hide negative coordinates.
  engine::Vector3 min{std::numeric_limits<float>::max()};
  engine::Vector3 max{std::numeric_limits<float>::lowest()};
  void add(const engine::Vector3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

}  // namespace

std::string TrackBuilder::Where() const { return "TrackBuilder on '" + game_object().name + "'"; }

// Stops at the first bad value and describes it through the two out parameters, which stay
// untouched by the checks here when all is well. List entries are named with their index, as in
// "aiZones[2].depth", so the message points at one entry.
bool TrackBuilder::check_fields(std::string& field, std::string& problem) const {
  // Returns false so that each check can report and leave in a single return statement.
  auto fail = [&](std::string name, std::string what) {
    field = std::move(name);
    problem = std::move(what);
    return false;
  };
  if (groundLayer < 0 || groundLayer > 31) return fail("groundLayer", "must be a layer 0…31, is " + std::to_string(groundLayer));
  if (wallLayer < 0 || wallLayer > 31) return fail("wallLayer", "must be a layer 0…31, is " + std::to_string(wallLayer));
  if (!NotNegative(groundMargin)) return fail("groundMargin", "must be 0 or more, is " + Num(groundMargin));
  if (!NotNegative(groundDrop)) return fail("groundDrop", "must be 0 or more, is " + Num(groundDrop));
  if (!Positive(groundThickness)) return fail("groundThickness", "must be above 0, is " + Num(groundThickness));
  if (respawnOnGround) {
    if (!Positive(respawnZoneHeight))
      return fail("respawnZoneHeight", "must be above 0, is " + Num(respawnZoneHeight));
    // Equal heights are refused too, as the slab's top would then be level with the lowest road
    // point. The defaults, 0.5 thick and a drop of 0.05, do not pass either, so switching
    // respawnOnGround on needs a larger groundDrop or a thinner slab.
    if (!(respawnZoneHeight < groundDrop))
      return fail("respawnZoneHeight", "the respawn slab on the ground (" + Num(respawnZoneHeight) +
                                           " thick) must stay below the road, which lies groundDrop " +
                                           Num(groundDrop) + " above the ground");
  }
  for (size_t k = 0; k < respawnZones.size(); ++k)
    if (!Positive(respawnZones[k].size))
      return fail("respawnZones[" + std::to_string(k) + "].size", "every edge must be above 0");
  if (!Positive(aiZoneHeight)) return fail("aiZoneHeight", "must be above 0, is " + Num(aiZoneHeight));
  for (size_t k = 0; k < aiZones.size(); ++k) {
    const AIZone& z = aiZones[k];
    const std::string at = "aiZones[" + std::to_string(k) + "].";
    if (z.waypoint < 0) return fail(at + "waypoint", "must be a waypoint number, is " + std::to_string(z.waypoint));
    if (!Positive(z.depth)) return fail(at + "depth", "must be above 0, is " + Num(z.depth));
    // l_allowRandomValue sets how many cars the zone covers. The other two lists may be longer but
    // not shorter, so an index valid in the first is valid in all three.
    const size_t n = z.l_allowRandomValue.size();
    if (z.l_targetsValues.size() < n)
      return fail(at + "l_targetsValues", "has " + std::to_string(z.l_targetsValues.size()) +
                                              " entries, l_allowRandomValue has " + std::to_string(n));
    if (z.successRate_BestTargetPos.size() < n)
      return fail(at + "successRate_BestTargetPos", "has " + std::to_string(z.successRate_BestTargetPos.size()) +
                                                        " entries, l_allowRandomValue has " + std::to_string(n));
  }
  for (size_t k = 0; k < surfaceColors.size(); ++k) {
    if (surfaceColors[k].tag.empty())
      return fail("surfaceColors[" + std::to_string(k) + "].tag", "names no surface (empty)");
    if (!NotNegative(surfaceColors[k].textureScale))
      return fail("surfaceColors[" + std::to_string(k) + "].textureScale",
                  "must be 0 (the surface's usual) or more, is " + Num(surfaceColors[k].textureScale));
  }
  // The decorations check themselves and fill in field and problem, so this call only passes their
  // refusal on.
  if (!decor.check(field, problem)) return false;
  for (size_t k = 0; k < scenery.size(); ++k) {
    const SceneryItem& item = scenery[k];
    const std::string at = "scenery[" + std::to_string(k) + "].";
    if (!Positive(item.size)) return fail(at + "size", "every extent must be above 0");
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(item.position[i])) return fail(at + "position", "must be a finite point");
    if (!std::isfinite(item.yaw)) return fail(at + "yaw", "must be a finite angle");
  }
  return true;
}

// ---------------------------------------------------------------- building

engine::GameObject& TrackBuilder::MakeObject(const std::string& name, engine::GameObject& parent, std::string_view tag,
                                             int layer) {
  engine::GameObject& o = world().create_object(name, &parent);
  o.tag = std::string(tag);
  o.set_layer(layer);
  return o;
}

// The object keeps its default transform because the vertices are already in world space; moving
// it or a parent would shift the surface off the track. The tag comes from the mesh, and Paint
// later looks the colour up by that tag.
engine::GameObject* TrackBuilder::BuildMesh(const TrackMesh& mesh, const std::string& name, engine::GameObject& root,
                                            int layer) {
  if (mesh.triangles.empty()) return nullptr;
  engine::GameObject& o = MakeObject(name, root, mesh.surfaceTag, layer);
  auto& collider = o.add_component<engine::MeshCollider>();
  collider.set_mesh(mesh.vertices, mesh.triangles);
  return &o;
}

// Settles the look in layers: plain defaults, then the usual texture of the surface if decor
// allows it, then whatever the track's own entry sets. An entry with only a tag and a colour thus
// keeps the usual texture and repeat but replaces the colour. Returns true if there is an entry or
// a texture.
bool TrackBuilder::LookOf(const std::string& tag, std::string& texture, float& repeat, engine::Color& color) const {
  const SurfaceColor* listed = nullptr;
  for (const SurfaceColor& c : surfaceColors)
    if (c.tag == tag) {
      // The first entry with the tag wins; later duplicates have no effect.
      listed = &c;
      break;
    }
  texture.clear();
  repeat = 1.0f;
  color = engine::Color{};
  // The texture is cleared again when the lookup fails, because the return value below treats a
  // non-empty texture as a look of its own.
  if (!(decor.enabled && decor.surfaceTextures && SurfaceTexture(tag, texture, repeat, color))) texture.clear();
  if (listed && !listed->texture.empty()) texture = listed->texture;
  if (listed && listed->textureScale > 0.0f) repeat = listed->textureScale;
  // An entry's colour replaces the one from SurfaceTexture even if the entry left it at its
  // default, since there is no "unset" colour to test for.
  if (listed) color = listed->color;
  return listed || !texture.empty();
}

void TrackBuilder::Paint(engine::GameObject* surface) const {
  // BuildMesh gives nullptr for a mesh without triangles, so its result can be passed straight in.
  if (!surface) return;
  std::string texture;
  float repeat = 1.0f;
  engine::Color color;
  if (!LookOf(surface->tag, texture, repeat, color)) return;  // the renderer's own colour for the tag
  auto& shape = surface->add_component<engine::MeshRenderer>();
  // Draws the shape of the object's own collider, so the collider must have been added before
  // Paint is called.
  shape.primitive = engine::Primitive::Collider;
  shape.color = color;
  if (!texture.empty()) {
    shape.texture = texture;
    shape.textureScale = repeat;
  }
}

// Places the designer's items first and the decorations second into one shared batch, then emits
// that batch as objects. The ground's centre and size must be the ones used for the Ground box,
// since they bound the area handed to the decorations.
void TrackBuilder::BuildScenery(engine::GameObject& root, float groundTop, const engine::Vector3& centre, float sizeX,
                                float sizeZ) {
  const auto began = std::chrono::steady_clock::now();
  report_ = SceneryReport{};
  SceneryBatch batch;
  for (const SceneryItem& item : scenery) {
    // Only plants get a region worked out from their position; everything else shares region 0.
    const bool tree = item.kind == SceneryKind::Tree || item.kind == SceneryKind::Pine || item.kind == SceneryKind::Bush;
    AddSceneryItem(batch, item, groundTop, tree ? SceneryRegion(item.position.x, item.position.z) : 0);
  }
  DecorSite site;
  site.layout = layout.get();
  site.groundTop = groundTop;
  // Turns centre and full size back into corners: centre x 10 and sizeX 220 give -100 to 120.
  site.groundMin = {centre.x - 0.5f * sizeX, centre.z - 0.5f * sizeZ};
  site.groundMax = {centre.x + 0.5f * sizeX, centre.z + 0.5f * sizeZ};
  site.designed = &scenery;
  // Searched in the whole world rather than under root, as the lap trigger is not built here. It
  // may be null, which costs a warning if a start line is wanted but does not stop the build.
  site.lapTrigger = world().find(kStartLineName);
  float repeat = 1.0f;
  // A ground with no look of its own falls back to the grass texture for the decorations.
  if (!LookOf(groundTag, site.groundTexture, repeat, site.groundColor)) site.groundTexture = scenery_textures::kGrass;
  if (decor.enabled && decor.startLine && !site.lapTrigger)
    engine::log::warning(Where() + ": field 'decor.startLine': no object named '" + std::string(kStartLineName) +
                         "' in the scene; the track has no start line drawn");
  BuildDecor(decor, site, batch, report_);
  if (batch.list_count() > 0) {
    engine::GameObject& group = world().create_object("Scenery", &root);
    batch.emit(world(), group, "Scenery");
  }
  report_.drawCalls = batch.list_count();
  report_.triangles = batch.triangle_count();
  report_.buildMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// center is the middle of the box and size its full edge lengths, so a caller that wants the box
// to stand on a surface has to raise center by half the height.
engine::GameObject& TrackBuilder::BuildTrigger(const std::string& name, engine::GameObject& root, std::string_view tag,
                                               const engine::Vector3& center, const engine::Vector3& size,
                                               const engine::Quaternion& rotation) {
  engine::GameObject& o = MakeObject(name, root, tag, kTriggerLayer);
  o.transform.set_position(center);
  o.transform.set_rotation(rotation);
  auto& box = o.add_component<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = size;
  return o;
}

void TrackBuilder::BuildAIZone(size_t k, engine::GameObject& root) {
  const AIZone& z = aiZones[k];
  WaypointCircuit& line = *layout->circuit;
  const size_t n = line.waypointList.items.size();
  // check_fields has already refused negative numbers, so the cast cannot wrap. The upper limit
  // can only be tested here, where the circuit is known; the other zones are still built.
  if (static_cast<size_t>(z.waypoint) >= n) {
    engine::log::error(Where() + ": field 'aiZones[" + std::to_string(k) + "].waypoint': " +
                       std::to_string(z.waypoint) + " is past the last waypoint (" + std::to_string(n - 1) +
                       "); the zone is left out");
    return;
  }
  const auto w = static_cast<size_t>(z.waypoint);
  const RoutePoint p = line.GetRoutePoint(line.distances[w]);
  // The circuit's waypoints and the layout's list are separate, so the index is checked against
  // the second as well. A missing entry or a width of 0 takes the layout's general width.
  const bool listed = w < layout->waypoints.size();
  const float road = listed && layout->waypoints[w].width > 0.0f ? layout->waypoints[w].width : layout->roadWidth;
  const float verge =
      listed && layout->waypoints[w].vergeWidth > 0.0f ? layout->waypoints[w].vergeWidth : layout->vergeWidth;
  // x runs across the road, y up and z along the line. A road of 6 with verges of 1 gives a zone 8
  // wide.
  const engine::Vector3 size(road + 2.0f * verge, aiZoneHeight, z.depth);
  const engine::Quaternion rotation = engine::Transform::look_rotation(Horizontal(p.direction), kUp);
  engine::GameObject& o = BuildTrigger("TriggerAI_" + std::to_string(k), root, kTriggerAITag,
                                       p.position + kUp * (0.5f * aiZoneHeight), size, rotation);
  auto& zone = o.add_component<TriggersAI>();
  zone.l_allowRandomValue = z.l_allowRandomValue;
  zone.l_targetsValues = z.l_targetsValues;
  zone.successRate_BestTargetPos = z.successRate_BestTargetPos;
}

void TrackBuilder::on_create() {
  // A layout set in the scene takes precedence; the one on this object is only a fallback.
  if (!layout) layout = game_object().get_component<TrackLayout>();
  if (!layout) {
    engine::log::error(Where() + ": field 'layout': no TrackLayout set and none on the object; nothing is built");
    return;
  }
  std::string field, problem;
  if (!check_fields(field, problem)) {
    engine::log::error(Where() + ": field '" + field + "': " + problem + "; nothing is built");
    return;
  }
  WaypointCircuit* line = layout->circuit.get();
  // The cache is there only once the layout has handed its waypoints to the circuit, so this
  // catches a builder created too early.
  if (!line || !line->HasCache()) {
    engine::log::error(Where() + ": field 'layout': the circuit of TrackLayout on '" + layout->game_object().name +
                       "' has no waypoints yet; list the TrackBuilder after its TrackLayout; nothing is built");
    return;
  }
  const std::vector<TrackMesh> roads = layout->BuildRoadMesh();
  if (roads.empty()) {
    engine::log::error(Where() + ": field 'layout': TrackLayout on '" + layout->game_object().name +
                       "' gives no road (see its own report); nothing is built");
    return;
  }
  const std::vector<TrackMesh> verges = layout->BuildVergeMeshes();
  const std::vector<TrackMesh> walls = layout->BuildWallMeshes();

  // Created only after every check that can abandon the build, so a refused track leaves no empty
  // root behind and geometry stays unset.
  engine::GameObject& root = world().create_object(std::string(kRootName));
  geometry = &root;

  // Surfaces and walls.
  Bounds all;
  // Taken from road vertices alone; walls and banks must not move the ground's height.
  float lowestRoad = std::numeric_limits<float>::max();
  for (size_t k = 0; k < roads.size(); ++k) {
    // The first mesh is plain "Road" and the next "Road_1", so there is no "Road_0".
    Paint(BuildMesh(roads[k], k == 0 ? "Road" : "Road_" + std::to_string(k), root, groundLayer));
    for (const engine::Vector3& v : roads[k].vertices) {
      all.add(v);
      lowestRoad = std::min(lowestRoad, v.y);
    }
  }
  for (size_t k = 0; k < verges.size(); ++k)
    Paint(BuildMesh(verges[k], k == 0 ? "Verge" : "Verge_" + std::to_string(k), root, groundLayer));
  const char* wallNames[] = {"Wall_Left", "Wall_Right"};
  // The second condition keeps k within wallNames, which has two entries.
  for (size_t k = 0; k < walls.size() && k < 2; ++k) {
    Paint(BuildMesh(walls[k], wallNames[k], root, wallLayer));
    for (const engine::Vector3& v : walls[k].vertices) all.add(v);
  }

  // Ground, the banks down to it and the bridge decks, and the respawn slab on the ground.
  const float groundTop = lowestRoad - groundDrop;
  const TrackMesh bank = layout->BuildEmbankmentMesh(groundTop, groundTag);
  const TrackMesh decks = layout->BuildBridgeMesh();
  // The banks must join the bounds before centre and size are taken, or the ground could end short
  // of their feet.
  for (const engine::Vector3& v : bank.vertices) all.add(v);
  const engine::Vector3 centre = 0.5f * (all.min + all.max);
  const float sizeX = all.max.x - all.min.x + 2.0f * groundMargin;
  const float sizeZ = all.max.z - all.min.z + 2.0f * groundMargin;
  {
    engine::GameObject& ground = MakeObject("Ground", root, groundTag, groundLayer);
    // Sinks the box by half its thickness so that its top face lies at groundTop. With the lowest
    // road at 0, a drop of 0.05 and a thickness of 1, the top is at -0.05 and the centre at -0.55.
    ground.transform.set_position({centre.x, groundTop - 0.5f * groundThickness, centre.z});
    ground.add_component<engine::BoxCollider>().size = {sizeX, groundThickness, sizeZ};
    Paint(&ground);
  }
  // The group is made only if it will have a child; either mesh may still be empty, in which case
  // BuildMesh skips it.
  if (!bank.triangles.empty() || !decks.triangles.empty()) {
    engine::GameObject& earthworks = world().create_object("Earthworks", &root);
    Paint(BuildMesh(bank, "Embankment", earthworks, groundLayer));
    Paint(BuildMesh(decks, "Bridges", earthworks, groundLayer));
  }
  const engine::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
  // Raised by half its height so that it rests on the ground: with the top at -2 and a height of
  // 0.5 it fills -2 to -1.5.
  if (respawnOnGround)
    BuildTrigger("RespawnZone_Ground", root, kRespawnZoneTag, {centre.x, groundTop + 0.5f * respawnZoneHeight, centre.z},
                 {sizeX, respawnZoneHeight, sizeZ}, identity);
  for (size_t k = 0; k < respawnZones.size(); ++k) {
    const RespawnBox& b = respawnZones[k];
    BuildTrigger("RespawnZone_" + std::to_string(k), root, kRespawnZoneTag, b.position, b.size,
                 engine::Transform::quaternion_from_euler({0.0f, b.yaw, 0.0f}));
  }

  // Checkpoints, named by their number.
  engine::GameObject& checkpoints = world().create_object("Checkpoints", &root);
  for (const TrackCheckpoint& c : layout->BuildCheckpoints()) {
    // Checkpoints carry only a name, tag, layer and pose, with no collider, so nothing can hit
    // them.
    engine::GameObject& o = MakeObject(std::to_string(c.number), checkpoints, TrackLayout::kCheckpointTag, groundLayer);
    o.transform.set_position(c.position);
    o.transform.set_rotation(c.rotation);
  }

  for (size_t k = 0; k < aiZones.size(); ++k) BuildAIZone(k, root);

  BuildScenery(root, groundTop, centre, sizeX, sizeZ);
}

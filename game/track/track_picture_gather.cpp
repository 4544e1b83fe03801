// Collecting what a track preview draws from a loaded scene, and the list of
// scenes that need one (see track_picture.h).
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/lap_counter.h"
#include "game/track/track_builder.h"
#include "game/track/track_picture.h"
#include "game/track/waypoint_circuit.h"

namespace {

using engine::Vector2;
using engine::Vector3;

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

/// The middle of the track at each cross-section: halfway between the tops of the left and the right
/// wall (each wall mesh has four vertices per cross-section, see track_layout.h). Empty unless both
/// walls are there with the same number of cross-sections.
std::vector<Vector3> LineBetweenWalls(const std::vector<TrackMesh>& walls) {
  std::vector<Vector3> line;
  if (walls.size() != 2) return line;
  const auto& l = walls[0].vertices;
  const auto& r = walls[1].vertices;
  if (l.size() != r.size() || l.size() % 4 != 0 || l.size() < 12) return line;
  for (std::size_t s = 0; s < l.size(); s += 4) {
    Vector3 sum(0.0f);
    for (std::size_t k = 0; k < 4; ++k) sum += l[s + k] + r[s + k];
    line.push_back(sum / 8.0f);
  }
  return line;
}

/// Puts the start line across the road at `at`: the road's cross-section nearest to it (each road mesh
/// has a left and a right vertex per cross-section), moved along the road to pass through `at`.
bool PlaceStart(TrackDrawing& d, const Vector3& at) {
  float best = std::numeric_limits<float>::max();
  for (const TrackMesh& road : d.roads)
    for (std::size_t i = 0; i + 1 < road.vertices.size(); i += 2) {
      const Vector3& left = road.vertices[i];
      const Vector3& right = road.vertices[i + 1];
      const float distance = glm::length(Flat(0.5f * (left + right)) - Flat(at));
      if (distance >= best) continue;
      best = distance;
      d.startLeft = left;
      d.startRight = right;
    }
  if (best == std::numeric_limits<float>::max()) return false;
  const Vector2 across = Flat(d.startRight - d.startLeft);
  if (glm::length(across) > 1e-6f) {
    const Vector2 along = glm::normalize(Vector2(across.y, -across.x));
    const float shift = glm::dot(Flat(at) - Flat(0.5f * (d.startLeft + d.startRight)), along);
    d.startLeft += Vector3(along.x, 0.0f, along.y) * shift;
    d.startRight += Vector3(along.x, 0.0f, along.y) * shift;
  }
  return true;
}

/// Whether a scene file's JSON holds a component of type "TrackLayout" anywhere.
bool HoldsTrackLayout(const nlohmann::json& j) {
  if (j.is_object()) {
    if (auto t = j.find("type"); t != j.end() && t->is_string() && *t == "TrackLayout") return true;
    for (const auto& [key, value] : j.items())
      if (HoldsTrackLayout(value)) return true;
  } else if (j.is_array()) {
    for (const auto& value : j)
      if (HoldsTrackLayout(value)) return true;
  }
  return false;
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::DataError(path.string() + ": cannot be read");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw engine::DataError(path.string() + ": not valid JSON: " + e.what());
  }
}

}  // namespace

TrackDrawing GatherTrackDrawing(engine::World& world) {
  TrackDrawing d;
  const std::string scene = world.scenes().active_scene_name();
  const TrackBuilder* builder = world.find_component<TrackBuilder>();
  const engine::GameObject* root = builder ? builder->geometry.get() : nullptr;
  if (!root) {
    engine::log::error("track picture of scene '" + scene + "': no TrackBuilder has built a track (object '" +
                       std::string(TrackBuilder::kRootName) + "' missing)");
    return d;
  }
  for (const engine::GameObject* child : root->children()) {
    const auto* collider = child->get_component<engine::MeshCollider>();
    if (!collider || collider->triangles.empty()) continue;
    TrackMesh mesh{collider->vertices, collider->triangles, child->tag};
    if (child->tag == TrackLayout::kWallTag)
      d.walls.push_back(std::move(mesh));
    else if (child->name == "Verge")
      d.verge = std::move(mesh);
    else
      d.roads.push_back(std::move(mesh));
  }
  if (d.roads.empty()) {
    engine::log::error("track picture of scene '" + scene + "': the built track under '" + root->name +
                       "' has no road");
    return d;
  }

  d.line = LineBetweenWalls(d.walls);
  const TrackLayout* layout = builder->layout.get();
  const WaypointCircuit* circuit = layout ? layout->circuit.get() : nullptr;
  if (d.line.empty() && circuit && circuit->points.size() > 2)
    d.line.assign(circuit->points.begin(), circuit->points.end() - 1);  // the last point repeats the first

  if (const LapCounter* lap = world.find_component<LapCounter>()) {
    d.hasStart = PlaceStart(d, lap->game_object().transform.position());
  } else if (!d.line.empty()) {
    engine::log::warning("track picture of scene '" + scene + "': no LapCounter; the start line is drawn at the " +
                         "first waypoint");
    d.hasStart = PlaceStart(d, d.line.front());
  }
  return d;
}

std::string TrackPicturePath(std::string_view scene) { return "pictures/tracks/" + std::string(scene) + ".png"; }

std::vector<std::string> TrackSceneNames(const std::string& content_dir) {
  const std::filesystem::path dir(content_dir);
  const std::filesystem::path project = dir / "project.json";
  const nlohmann::json list = ReadJson(project);
  const auto scenes = list.find("scenes");
  if (scenes == list.end() || !scenes->is_array())
    throw engine::DataError(project.string() + ": field 'scenes': must be a list of { name, file }");
  std::vector<std::string> names;
  for (std::size_t k = 0; k < scenes->size(); ++k) {
    const nlohmann::json& entry = (*scenes)[k];
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
        !entry["file"].is_string())
      throw engine::DataError(project.string() + ": field 'scenes[" + std::to_string(k) +
                              "]': needs a text 'name' and 'file'");
    if (HoldsTrackLayout(ReadJson(dir / entry["file"].get<std::string>())))
      names.push_back(entry["name"].get<std::string>());
  }
  return names;
}

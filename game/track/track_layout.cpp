/*
 * Gives an empty circuit its waypoint objects at creation, checks the layout's values, and reads
 * the circuit back as cross-sections and checkpoints. Creation has to come first, because sampling
 * and checkpoints return nothing until the values pass and the circuit has its cache. Both take
 * positions from the circuit; the layout's own list then only supplies overrides, matched to the
 * circuit's waypoints by index.
 */
#include "game/track/track_layout.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/track/track_layout_sweep.h"

VEXO_REGISTER_COMPONENT(TrackLayout)

using track_layout_detail::Horizontal;
using track_layout_detail::kUp;

// ---------------------------------------------------------------- creation

void TrackLayout::on_create() {
  if (!circuit) circuit = game_object().get_component<WaypointCircuit>();
  // The result is ignored on purpose of order: a bad wall height, say, is logged here but the
  // circuit still gets its waypoints, and the builders run the check again silently.
  Validate(true);
  WaypointCircuit* line = circuit.get();
  if (!line) return;

  auto& items = line->waypointList.items;
  if (!items.empty()) {
    // With 5 entries against 8 circuit waypoints, waypoints 5 to 7 take the layout's defaults;
    // surplus entries are never looked up by the sampling.
    if (!waypoints.empty() && waypoints.size() != items.size())
      engine::log::warning("TrackLayout on '" + game_object().name + "': field 'waypoints': lists " +
                           std::to_string(waypoints.size()) + " waypoints but the circuit already has " +
                           std::to_string(items.size()) +
                           "; the circuit's own are used and the overrides apply by index");
    return;
  }
  if (waypoints.size() < 2) return;  // reported by Validate

  engine::GameObject& parent = line->game_object();
  for (size_t k = 0; k < waypoints.size(); ++k) {
    engine::GameObject& w = world().create_object("Waypoint_" + std::to_string(k), &parent);
    w.transform.set_position(waypoints[k].position);
    items.emplace_back(&w);
  }
  // Has to follow the loop, so that the cache covers every waypoint just added.
  line->CachePositionsAndDistances();
}

bool TrackLayout::Validate(bool report) const {
  bool ok = true;
  // Records the fault and carries on, so one call reports every bad field instead of stopping at
  // the first.
  auto fault = [&](const std::string& field, const std::string& what) {
    ok = false;
    if (report) engine::log::error("TrackLayout on '" + game_object().name + "': field '" + field + "': " + what);
  };
  auto positive = [&](const char* field, float value) {
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // then refuses infinity.
    if (!(value > 0.0f) || !std::isfinite(value)) fault(field, "must be above 0, is " + std::to_string(value));
  };

  const WaypointCircuit* line = circuit.get();
  if (!line) {
    fault("circuit", "no WaypointCircuit set and none on the object");
  } else if (line->waypointList.items.empty() && waypoints.size() < 2) {
    // A short or empty list is a fault only while the circuit has no waypoints of its own.
    fault("waypoints", "a loop needs at least two waypoints, has " + std::to_string(waypoints.size()));
  }
  positive("roadWidth", roadWidth);
  if (!(vergeWidth >= 0.0f) || !std::isfinite(vergeWidth))
    fault("vergeWidth", "must be 0 or more, is " + std::to_string(vergeWidth));
  positive("wallHeight", wallHeight);
  positive("wallThickness", wallThickness);
  if (samplesPerSegment < 1) fault("samplesPerSegment", "must be 1 or more, is " + std::to_string(samplesPerSegment));
  if (checkpointEvery < 1) fault("checkpointEvery", "must be 1 or more, is " + std::to_string(checkpointEvery));
  if (!(embankmentSlope >= 0.0f) || !std::isfinite(embankmentSlope))
    fault("embankmentSlope", "must be 0 (no banks) or more, is " + std::to_string(embankmentSlope));
  positive("bridgeDepth", bridgeDepth);
  for (size_t k = 0; k < waypoints.size(); ++k) {
    if (!(waypoints[k].width >= 0.0f) || !std::isfinite(waypoints[k].width))
      fault("waypoints[" + std::to_string(k) + "].width",
            "must be 0 (road width) or more, is " + std::to_string(waypoints[k].width));
    if (!(waypoints[k].vergeWidth >= 0.0f) || !std::isfinite(waypoints[k].vergeWidth))
      fault("waypoints[" + std::to_string(k) + "].vergeWidth",
            "must be 0 (the layout's verge width) or more, is " + std::to_string(waypoints[k].vergeWidth));
  }
  return ok;
}

// ---------------------------------------------------------------- sampling

float TrackLayout::WidthAt(size_t k) const {
  return k < waypoints.size() && waypoints[k].width > 0.0f ? waypoints[k].width : roadWidth;
}

const std::string& TrackLayout::SurfaceAt(size_t k) const {
  return k < waypoints.size() && !waypoints[k].surfaceTag.empty() ? waypoints[k].surfaceTag : roadSurfaceTag;
}

float TrackLayout::VergeAt(size_t k) const {
  // Because 0 means "not set", an override cannot narrow a verge to nothing while the layout's own
  // width is above 0.
  return k < waypoints.size() && waypoints[k].vergeWidth > 0.0f ? waypoints[k].vergeWidth : vergeWidth;
}

const std::string& TrackLayout::VergeSurfaceAt(size_t k) const {
  return k < waypoints.size() && !waypoints[k].vergeSurfaceTag.empty() ? waypoints[k].vergeSurfaceTag
                                                                       : vergeSurfaceTag;
}

bool TrackLayout::BridgeAt(size_t k) const { return k < waypoints.size() && waypoints[k].bridge; }

std::vector<TrackLayout::Sample> TrackLayout::SampleLine() const {
  std::vector<Sample> samples;
  WaypointCircuit* line = circuit.get();
  if (!Validate(false) || !line || !line->HasCache()) return samples;

  const size_t n = line->waypointList.items.size();
  const std::vector<float>& dist = line->distances;
  engine::Vector3 lastRight(1.0f, 0.0f, 0.0f);
  for (size_t k = 0; k < n; ++k) {
    // The last segment reads index n, so the cached distances and points need one entry more than
    // there are waypoints.
    const float chord = dist[k + 1] - dist[k];
    if (!(chord > 0.0f)) continue;  // two waypoints on one spot: nothing to lay between them
    const engine::Vector3 chordDir = Horizontal(line->points[k + 1] - line->points[k]);
    for (int j = 0; j < samplesPerSegment; ++j) {
      // t stops short of 1: with 8 samples it runs 0, 0.125 … 0.875. The next segment's first
      // sample supplies the end point, so no cross-section is doubled.
      const float t = static_cast<float>(j) / static_cast<float>(samplesPerSegment);
      const RoutePoint p = line->GetRoutePoint(dist[k] + chord * t);
      engine::Vector3 forward = Horizontal(p.direction);
      if (forward == engine::Vector3(0.0f)) forward = chordDir;
      // Up cross forward points right: forward +Z gives +X. Where line and chord are both
      // vertical, the previous sample's right is kept so the cross-section does not collapse.
      const engine::Vector3 right = forward == engine::Vector3(0.0f) ? lastRight : glm::cross(kUp, forward);
      lastRight = right;
      // From width 6 to 10, t = 0.25 gives 7, stored as a half width of 3.5. The modulo blends the
      // last segment back to waypoint 0.
      const float width = WidthAt(k) + (WidthAt((k + 1) % n) - WidthAt(k)) * t;
      const float verge = VergeAt(k) + (VergeAt((k + 1) % n) - VergeAt(k)) * t;
      samples.push_back({p.position, right, 0.5f * width, verge, k});
    }
  }
  if (samples.size() < 3) samples.clear();  // too few to enclose anything
  return samples;
}

// ---------------------------------------------------------------- checkpoints

std::vector<TrackCheckpoint> TrackLayout::BuildCheckpoints() const {
  std::vector<TrackCheckpoint> checkpoints;
  WaypointCircuit* line = circuit.get();
  if (!Validate(false) || !line || !line->HasCache()) return checkpoints;

  const size_t n = line->waypointList.items.size();
  // Validate has refused values below 1, so the modulo in the loop cannot divide by zero.
  const auto every = static_cast<size_t>(checkpointEvery);
  for (size_t k = 0; k < n; ++k) {
    // With a step of 4, ten waypoints and waypoint 5 marked, waypoints 0, 4, 5 and 8 become
    // checkpoints 0 to 3.
    if (k % every != 0 && !(k < waypoints.size() && waypoints[k].checkpoint)) continue;
    const RoutePoint p = line->GetRoutePoint(line->distances[k]);
    TrackCheckpoint& c = checkpoints.emplace_back();
    c.number = static_cast<int>(checkpoints.size()) - 1;
    c.position = p.position;
    // Dropping the slope from the direction keeps the rotation upright on a climb.
    c.rotation = engine::Transform::look_rotation(Horizontal(p.direction), kUp);
  }
  return checkpoints;
}

#pragma once
// Small circuits for the track tests, and a log catcher.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/scene/scene_manager.h"
#include "support/test_world.h"
#include "game/track/waypoint_circuit.h"

namespace track_test {

/// Writes a scene under `dir` whose "Track_Path" has a layout of `waypoints` and a TrackBuilder with
/// `fields`, and loads it; returns the load error, or "" when it loads.
inline std::string LoadBuilderScene(const std::string& dir, const std::vector<engine::Vector3>& waypoints,
                                    const nlohmann::json& fields) {
  nlohmann::json points = nlohmann::json::array();
  for (const engine::Vector3& p : waypoints) points.push_back({{"position", {p.x, p.y, p.z}}});
  const nlohmann::json scene = {
      {"scene", "Builder"},
      {"objects",
       {{{"id", 1},
         {"name", "Track_Path"},
         {"components",
          {{{"type", "WaypointCircuit"}},
           {{"type", "TrackLayout"}, {"fields", {{"waypoints", points}}}},
           {{"type", "TrackBuilder"}, {"fields", fields}}}}}}}};
  testing_support::write_file(dir + "/scenes/builder.json", scene.dump());
  engine::World world(testing_support::config_for(dir));
  try {
    world.scenes().load_scene_file("scenes/builder.json", "Builder");
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "";
}

/// Builds "Track_Path" with a WaypointCircuit whose waypoints are children at `positions`.
inline WaypointCircuit& MakeCircuit(engine::World& world, const std::vector<engine::Vector3>& positions,
                                    std::string name = "Track_Path") {
  engine::GameObject& path = world.create_object(std::move(name));
  auto circuit = std::make_unique<WaypointCircuit>();
  for (size_t k = 0; k < positions.size(); ++k) {
    engine::GameObject& w = world.create_object("Waypoint_" + std::to_string(k), &path);
    w.transform.set_position(positions[k]);
    circuit->waypointList.items.emplace_back(&w);
  }
  // Added after its waypoints exist, so that its creation call caches them.
  return static_cast<WaypointCircuit&>(path.add_component_ptr(std::move(circuit)));
}

/// The 10 × 10 square of the worked example, loop length 40.
inline std::vector<engine::Vector3> Square() {
  return {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
}

/// Collects the log lines written while it lives (and keeps them off the test output).
class LogCatcher {
 public:
  LogCatcher() {
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCatcher() { engine::log::set_sink({}); }
  LogCatcher(const LogCatcher&) = delete;
  LogCatcher& operator=(const LogCatcher&) = delete;

  /// Whether some line contains every one of `parts`.
  bool Has(std::initializer_list<std::string_view> parts) const {
    for (const std::string& l : lines) {
      bool all = true;
      for (std::string_view p : parts) all = all && l.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  std::vector<std::string> lines;
};

}  // namespace track_test

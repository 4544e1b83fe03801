#pragma once
// Small circuits for the track tests, and a log catcher.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/track/waypoint_circuit.h"

namespace track_test {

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

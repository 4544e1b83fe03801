// The track's designer numbers are refused at load when the game cannot use
// them: a sampling that would build billions of cross-sections, verges wide
// enough to slow every frame, a negative loop length, waypoints out where the
// physics has no precision left.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "support/test_world.h"

namespace {

using nlohmann::json;

/// A track object with a circuit and a layout of four waypoints, as the track scenes write it.
json TrackObject() {
  json waypoints = json::array();
  for (const auto& p : {std::array{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {0, 0, 30}}) waypoints.push_back({{"position", p}});
  return {{"name", "Track_Path"},
          {"components",
           json::array({{{"type", "WaypointCircuit"}, {"fields", json::object()}},
                        {{"type", "TrackLayout"},
                         {"fields",
                          {{"waypoints", waypoints}, {"roadWidth", 6.0}, {"vergeWidth", 1.5}, {"samplesPerSegment", 8}}}}})}};
}

/// The loader's line for the track object, or "" when it loads.
std::string Load(const json& object) {
  const std::string dir = testing_support::make_temp_dir("track-check");
  engine::AssetCache assets(dir);
  std::string line;
  try {
    engine::read_object_tree(object, "scenes/track.json", assets);
  } catch (const engine::DataError& e) {
    line = e.what();
  }
  std::filesystem::remove_all(dir);
  return line;
}

TEST(TrackCheck, AShippedSizeLayoutLoads) { EXPECT_EQ(Load(TrackObject()), ""); }

TEST(TrackCheck, NumbersTheTrackCannotUseAreRefusedWithFieldAndRange) {
  struct Case {
    const char* name;
    int component;  ///< 0: WaypointCircuit, 1: TrackLayout
    const char* pointer;
    json value;
    const char* line;
  };
  const Case cases[] = {
      {"sampling that eats the memory", 1, "/samplesPerSegment", 100000000,
       "component 'TrackLayout': field 'samplesPerSegment': 100000000 is outside the allowed range 1 to 64"},
      {"no sampling", 1, "/samplesPerSegment", 0, "field 'samplesPerSegment': 0 is outside the allowed range 1 to 64"},
      {"huge verge", 1, "/vergeWidth", 1000, "field 'vergeWidth': 1000 is outside the allowed range 0 to 20"},
      {"huge verge at one waypoint", 1, "/waypoints/2/vergeWidth", 500,
       "field 'waypoints[2].vergeWidth': 500 is outside the allowed range 0 to 20"},
      {"negative loop length", 0, "/Length", -5.0,
       "component 'WaypointCircuit': field 'Length': -5 is outside the allowed range 0 to 100000"},
      {"waypoint at the float's end", 1, "/waypoints/1/position", json::array({3e38, 0, 0}),
       "field 'waypoints[1].position': x = 3e+38 is outside the allowed range -10000 to 10000"},
      {"road too narrow for a car", 1, "/roadWidth", 0.2, "field 'roadWidth': 0.2 is outside the allowed range 1 to 50"},
  };
  for (const Case& c : cases) {
    json track = TrackObject();
    track["components"][c.component]["fields"][json::json_pointer(c.pointer)] = c.value;
    const std::string line = Load(track);
    EXPECT_NE(line.find("scenes/track.json: object 'Track_Path': "), std::string::npos) << c.name << ": " << line;
    EXPECT_NE(line.find(c.line), std::string::npos) << c.name << ": " << line;
  }
}

}  // namespace

// An object's place and size in a data file must be finite and within a
// million units: beyond that a float keeps no centimetres, and an "infinite"
// place (1e999, 1e39) or one at the float's end (3e38) would load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "support/test_world.h"

namespace {

/// The loader's line for one object with `transform` (e.g. "\"position\": [0, 0, 0]"), or "".
std::string Load(const std::string& transform) {
  const std::string dir = testing_support::make_temp_dir("transform-bounds");
  const std::string text = "{ \"name\": \"Cone\", " + transform + " }";
  std::string line;
  try {
    engine::AssetCache assets(dir);
    engine::read_object_tree(engine::parse_json(text, "templates/cone.json"), "templates/cone.json", assets);
  } catch (const engine::DataError& e) {
    line = e.what();
  }
  std::filesystem::remove_all(dir);
  return line;
}

TEST(TransformBounds, PlacesAndSizesWithinAMillionUnitsLoad) {
  EXPECT_EQ(Load(R"("position": [-1000000, 0, 1000000], "scale": [0.001, 1000000, 1], "rotation": [0, 7200, 0])"), "");
}

TEST(TransformBounds, PlacesAndSizesBeyondAreRefusedWithObjectAndField) {
  struct Case {
    const char* transform;
    const char* line;
  };
  const Case cases[] = {
      {R"("position": [0, 3e38, 0])", "templates/cone.json: object 'Cone': field 'position': 3e+38 is outside the "
                                      "allowed range -1000000 to 1000000"},
      {R"("position": [1000001, 0, 0])", "field 'position': 1000001 is outside"},
      {R"("scale": [1, 1, -2e6])", "field 'scale': -2000000.0 is outside"},
      {R"("position": [1e39, 0, 0])", "field 'position': number out of range"},
      {R"("position": [1e999, 0, 0])", "templates/cone.json:1:"},
  };
  for (const Case& c : cases) {
    const std::string line = Load(c.transform);
    EXPECT_NE(line.find(c.line), std::string::npos) << c.transform << "\n  got: " << line;
  }
}

}  // namespace

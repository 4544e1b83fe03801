// Registered ranges of designer numbers: the loader refuses a number outside
// its range with one line naming the file, the object, the component, the
// field (list entries by index) and the range; fields without a row and
// components that are not listed load as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/field_ranges.h"
#include "engine/data/object_file.h"
#include "support/test_world.h"

namespace {

// Entry type of a list field. It has a number and a list of its own, so that paths with one index
// and with two, such as `stops[1].width` and `stops[1].marks[2]`, can be tested.
struct FrStop {
  float width = 1.0f;
  std::vector<int> marks;
  template <class V>
  void fields(V& v) {
    v("width", width);
    v("marks", marks);
  }
};

class FrGauge : public engine::Component {
  VEXO_COMPONENT(FrGauge)
 public:
  int laps = 3;
  float speed = 1.0f;
  float free = 0.0f;  ///< no row: unbounded
  // One row covers the whole vector: each coordinate is held to it, and the error names the one at
  // fault, as in `y = 101`.
  engine::Vector3 at{0.0f};
  std::vector<FrStop> stops;
  template <class V>
  void fields(V& v) {
    v("laps", laps);
    v("speed", speed);
    v("free", free);
    v("at", at);
    v("stops", stops);
  }
};

class FrTable : public engine::Asset {
  VEXO_ASSET(FrTable)
 public:
  float grip = 0.5f;
  template <class V>
  void fields(V& v) {
    v("grip", grip);
  }
};

}  // namespace

VEXO_REGISTER_COMPONENT(FrGauge)
VEXO_REGISTER_ASSET(FrTable)

namespace {

// Each row gives the type, the field path, the lowest and highest allowed value and a text for the
// error line. Both ends are allowed. Empty brackets stand for any index, so `stops[].marks[]`
// covers `stops[1].marks[2]`. Paths must match the names passed to `v` in fields().
constexpr engine::FieldRange kGaugeRanges[] = {
    {"FrGauge", "laps", 1, 99, "at least one lap"},
    {"FrGauge", "speed", 0.5, 10, "a speed"},
    {"FrGauge", "at", -100, 100, "within the world"},
    {"FrGauge", "stops[].width", 0, 5, "a width"},
    {"FrGauge", "stops[].marks[]", 0, 9, "a digit"},
    {"FrTable", "grip", 0, 1, "a grip factor"},
};
// The variable exists so that the call runs during static initialization, before any test loads a
// file.
const bool kGaugeRangesRegistered = engine::add_field_ranges(kGaugeRanges);

class FieldRanges : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("field-ranges"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// Loads a template with one FrGauge of `fields`; the loader's error line, or "" when it loads.
  std::string load_gauge(const std::string& fields) {
    // `fields` is the JSON object text placed after the "fields" key. The file name passed below
    // is only a label for errors; this function writes no such file.
    const std::string text =
        R"({ "name": "Gauge", "components": [ { "type": "FrGauge", "fields": )" + fields + " } ] }";
    engine::AssetCache assets(dir_);
    try {
      engine::read_object_tree(engine::parse_json(text, "templates/gauge.json"), "templates/gauge.json", assets);
    } catch (const engine::DataError& e) {
      // Only DataError becomes a returned line; an exception of another type leaves the function
      // and fails the test.
      return e.what();
    }
    return "";
  }

  std::string dir_;
};

TEST_F(FieldRanges, ValuesInsideTheirRangesAndUnlistedFieldsLoad) {
  // The values sit on the ends of their ranges: laps 1, speed 10, -100 and 100 in `at`, width 0
  // and 5, marks 0 and 9. An exclusive comparison at any of these ends would fail here.
  EXPECT_EQ(load_gauge(R"({ "laps": 1, "speed": 10, "free": -1e30, "at": [-100, 0, 100],
                            "stops": [ { "width": 0, "marks": [0, 9] }, { "width": 5 } ] })"),
            "");
  EXPECT_EQ(load_gauge("{}"), "");  // the defaults are in range
}

TEST_F(FieldRanges, AValueOutsideItsRangeIsOneLineNamingFileObjectComponentFieldAndRange) {
  struct Case {
    const char* fields;
    const char* line;
  };
  // The first case pins the whole line, the others only a part of it. 2147483647 still fits an int
  // and 3e38 still fits a float, so the registered range has to refuse them, not the number
  // conversion.
  const Case cases[] = {
      {R"({ "laps": 0 })",
       "templates/gauge.json: object 'Gauge': component 'FrGauge': field 'laps': 0 is outside the allowed range "
       "1 to 99 (at least one lap)"},
      {R"({ "laps": -1 })", "field 'laps': -1 is outside the allowed range 1 to 99"},
      {R"({ "laps": 2147483647 })", "field 'laps': 2147483647 is outside the allowed range 1 to 99"},
      {R"({ "speed": 0.25 })", "field 'speed': 0.25 is outside the allowed range 0.5 to 10 (a speed)"},
      {R"({ "speed": 3e38 })", "field 'speed': 3e+38 is outside the allowed range 0.5 to 10"},
      {R"({ "at": [0, 101, 0] })", "field 'at': y = 101 is outside the allowed range -100 to 100"},
      {R"({ "stops": [ { "width": 1 }, { "width": 6 } ] })", "field 'stops[1].width': 6 is outside"},
      {R"({ "stops": [ { "marks": [1] }, { "marks": [2, 3, 10] } ] })", "field 'stops[1].marks[2]': 10 is outside"},
  };
  for (const Case& c : cases) {
    const std::string line = load_gauge(c.fields);
    EXPECT_NE(line.find(c.line), std::string::npos) << c.fields << "\n  got: " << line;
  }
}

TEST_F(FieldRanges, AnAssetValueOutsideItsRangeIsRefusedWithItsFile) {
  testing_support::write_file(dir_ + "/assets/table.json", R"({ "asset": "FrTable", "fields": { "grip": 1.5 } })");
  testing_support::write_file(dir_ + "/assets/fine.json", R"({ "asset": "FrTable", "fields": { "grip": 1 } })");
  engine::AssetCache assets(dir_);
  // Loading the file with grip 1, the upper end, shows that the row does not refuse the asset as
  // such.
  EXPECT_EQ(static_cast<FrTable&>(assets.load_asset("assets/fine.json", "FrTable")).grip, 1.0f);
  try {
    assets.load_asset("assets/table.json", "FrTable");
    FAIL() << "an out-of-range grip loaded";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("assets/table.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("field 'grip': 1.5 is outside the allowed range 0 to 1 (a grip factor)"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(FieldRanges, ACheckOfAComponentBuiltInCodeFindsTheSameFault) {
  FrGauge gauge;
  EXPECT_FALSE(engine::check_field_ranges(gauge));
  gauge.stops.resize(3);
  // Comparisons with NaN are false, so a test written as `v < min || v > max` would let it
  // through. Entries 0 and 1 keep width 1, which is in range, so the fault has to carry index 2.
  gauge.stops[2].width = std::nanf("");
  const auto fault = engine::check_field_ranges(gauge);
  // Must stop the test when there is no fault, because the next line dereferences it.
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->field, "stops[2].width");  // a NaN is never in range
}

}  // namespace

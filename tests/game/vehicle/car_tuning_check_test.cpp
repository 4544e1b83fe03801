// A car template whose tuning would stop the physics is refused when it is
// read: a top speed at or below 0 (the speed clamp divides by it and turns
// the car's position into NaN), forces so large that their products overflow,
// computer handicaps that would push the top speed below 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::json;

/// The loader's line for the test car with `value` at `pointer` of its component `type`; "" when it loads.
std::string LoadCar(const std::string& type, const std::string& pointer, const json& value) {
  json car = race_test::CarObject("Car_A", 1, 0);
  for (json& c : car["components"])
    if (c["type"] == type) c["fields"][json::json_pointer(pointer)] = value;
  const std::string dir = testing_support::make_temp_dir("car-tuning");
  engine::AssetCache assets(dir);
  std::string line;
  try {
    engine::read_object_tree(car, "templates/cars/car_a.json", assets);
  } catch (const engine::DataError& e) {
    line = e.what();
  }
  std::filesystem::remove_all(dir);
  return line;
}

TEST(CarTuning, ShippedValuesLoad) {
  EXPECT_EQ(LoadCar("CarController", "/MaxSpeed", 4.45), "");
  EXPECT_EQ(LoadCar("CarController", "/Force", 62), "");
  EXPECT_EQ(LoadCar("CarAI", "/offsetSpeedMin", -0.15), "");
}

TEST(CarTuning, ValuesThatWouldStopThePhysicsAreRefusedWithFieldAndRange) {
  struct Case {
    const char* type;
    const char* pointer;
    json value;
    const char* line;
  };
  const Case cases[] = {
      {"CarController", "/MaxSpeed", -4.0, "component 'CarController': field 'MaxSpeed': -4 is outside the allowed range 3 to 50"},
      {"CarController", "/MaxSpeed", 0, "field 'MaxSpeed': 0 is outside"},
      {"CarController", "/Force", 3e38, "field 'Force': 3e+38 is outside the allowed range 0 to 2000"},
      {"CarController", "/BrakeForce", -1e30, "field 'BrakeForce': -1e+30 is outside"},
      {"CarController", "/springConstant", 1e20, "field 'springConstant': 1e+20 is outside"},
      {"CarController", "/eulerAngleVelocity", json::array({0, 1e9, 0}), "field 'eulerAngleVelocity': y = 1000000000 is outside"},
      {"CarAI", "/offsetSpeedMin", -3.0, "component 'CarAI': field 'offsetSpeedMin': -3 is outside the allowed range -0.5 to 5"},
      {"CarAI", "/successRate_BestOffsetSpeed", 101, "field 'successRate_BestOffsetSpeed': 101 is outside"},
  };
  for (const Case& c : cases) {
    const std::string line = LoadCar(c.type, c.pointer, c.value);
    EXPECT_NE(line.find("templates/cars/car_a.json: object 'Car_A': "), std::string::npos) << c.pointer << ": " << line;
    EXPECT_NE(line.find(c.line), std::string::npos) << c.pointer << ": " << line;
  }
}

}  // namespace

// The race's designer numbers are refused when the track scene or the race
// configuration is read, in the game as in `vexo validate`: a lap count that
// would end the race at once, a grid that would never finish spawning, a
// negative loop length, handicaps that would stop or reverse the cars.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/data_error.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::json;
using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

/// The loader's line for the track scene of `o`, changed by `edit`; "" when it loads.
std::string LoadLine(const RaceSceneOptions& o, const std::function<void(json&)>& edit = {}) {
  RaceTestWorld race(o);
  if (edit) {
    json scene = race_test::TrackScene(o);
    edit(scene);
    race.write("scenes/track.json", scene.dump(1));
  }
  try {
    race.load();
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "";
}

/// The fields of component `type` on object `name` of the scene.
json& Fields(json& scene, const std::string& name, const std::string& type) {
  for (json& o : scene["objects"])
    if (o["name"] == name)
      for (json& c : o["components"])
        if (c["type"] == type) return c["fields"];
  throw std::runtime_error("no " + type + " on " + name);
}

TEST(RaceValues, TheTestTrackLoads) { EXPECT_EQ(LoadLine(RaceSceneOptions{}), ""); }

TEST(RaceValues, LapCountsThatWouldEndTheRaceAtOnceAreRefused) {
  for (int laps : {0, -1, 100}) {
    RaceSceneOptions o;
    o.lapNumber = laps;
    const std::string line = LoadLine(o);
    EXPECT_NE(line.find("scenes/track.json: object 'StartLine_lapCounter': component 'LapCounter': field 'lapNumber': " +
                        std::to_string(laps) + " is outside the allowed range 1 to 99"),
              std::string::npos)
        << line;
  }
  RaceSceneOptions one;
  one.lapNumber = 1;
  EXPECT_EQ(LoadLine(one), "");
}

TEST(RaceValues, AGridTooLargeToSpawnIsRefused) {
  RaceSceneOptions o;
  o.howManyCarsInRace = 1000000;
  const std::string line = LoadLine(o);
  EXPECT_NE(line.find("object 'Game_Manager': component 'Game_Manager': field 'howManyCarsInRace': 1000000 is "
                      "outside the allowed range 2 to 16"),
            std::string::npos)
      << line;
}

TEST(RaceValues, NumbersThatStopTheRaceOrTheCarsAreRefusedWithTheirField) {
  struct Case {
    const char* object;
    const char* type;
    const char* pointer;
    json value;
    const char* line;
  };
  const Case cases[] = {
      {"StartLine_lapCounter", "LapCounter", "/trackLengthReference", -30.0,
       "field 'trackLengthReference': -30 is outside the allowed range 0 to 100000"},
      {"Game_Manager", "DifficultyManager", "/difficulties/1/addGlobalSpeedOffset/2", -4.0,
       "component 'DifficultyManager': field 'difficulties[1].addGlobalSpeedOffset[2]': -4 is outside the allowed "
       "range -1.45 to 5"},
      {"Game_Manager", "DifficultyManager", "/difficulties/0/speedSuccesRate/0", 150,
       "field 'difficulties[0].speedSuccesRate[0]': 150 is outside the allowed range 0 to 100"},
      {"Game_Manager", "Game_Manager", "/TimeBetweenCongratulationAndResultBoard", -1.0,
       "field 'TimeBetweenCongratulationAndResultBoard': -1 is outside"},
  };
  for (const Case& c : cases) {
    const std::string line = LoadLine(RaceSceneOptions{}, [&](json& scene) {
      Fields(scene, c.object, c.type)[json::json_pointer(c.pointer)] = c.value;
    });
    EXPECT_NE(line.find(std::string("object '") + c.object + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.line), std::string::npos) << c.pointer << ": " << line;
  }
}

TEST(RaceValues, ARaceConfigurationThatWouldStopThePhoneCarsIsRefused) {
  RaceSceneOptions o;
  o.mobile = true;
  o.mobileSpeed = -5.0f;
  const std::string line = LoadLine(o);
  EXPECT_NE(line.find("assets/inventory_car.json"), std::string::npos) << line;
  EXPECT_NE(line.find("field 'mobileMaxSpeedOffset': -5 is outside the allowed range -0.5 to 5"), std::string::npos)
      << line;
}

}  // namespace

// A track scene that lacks what its race needs to start, to end or to drive
// every car is refused when it is read, with one line naming the file, the
// object and the field; the scene that was open stays open.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/data_error.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::json;
using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

using Edit = std::function<void(RaceTestWorld&, json& scene)>;

/// The loader's line for the track scene of `o`, changed by `edit`; "" when it loads.
std::string LoadLine(const RaceSceneOptions& o, const Edit& edit = {}) {
  // The constructor has already written a complete set of files, so an edit starts from a track
  // that loads and breaks one thing. The edit receives the world as well as the scene, because
  // some cases rewrite a car template instead.
  RaceTestWorld race(o);
  json scene = race_test::TrackScene(o);
  if (edit) edit(race, scene);
  // Replaces the constructor's track file, and must happen before the load that reads it.
  race.write("scenes/track.json", scene.dump(1));
  try {
    race.load();
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "";
}

// Returns a reference into the scene, so callers change it in place. It searches top-level
// objects, not children, and throws on an unknown name; LoadLine runs edits outside its try block,
// so a misspelt name fails the test instead of passing for a loader's line.
json& Object(json& scene, const std::string& name) {
  for (json& o : scene["objects"])
    if (o["name"] == name) return o;
  throw std::runtime_error("no object " + name);
}

// Removes the first match and returns at once, since erasing shifts the later indices. An unknown
// name leaves the scene as it was.
void RemoveObject(json& scene, const std::string& name) {
  json& list = scene["objects"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]["name"] == name) return list.erase(i);
}

void RemoveComponent(json& object, const std::string& type) {
  json& list = object["components"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]["type"] == type) return list.erase(i);
}

/// Rewrites the car template `name` without its CarAI.
void CarWithoutDriver(RaceTestWorld& race, const std::string& name) {
  // Built with the same id and player number as the constructor's template, so the missing driver
  // is the one difference.
  json car = race_test::CarObject(name, 1, 0);
  RemoveComponent(car, "CarAI");
  race.write("templates/" + name + ".json", car.dump(1));
}

// Checks fragments rather than the whole line, which leaves the wording free to change around
// them. The checks do not stop at the first failure, so one run lists all the missing fragments.
void ExpectLine(const std::string& line, const std::vector<std::string>& parts) {
  EXPECT_FALSE(line.empty()) << "the scene loaded";
  for (const std::string& p : parts) EXPECT_NE(line.find(p), std::string::npos) << "'" << p << "' not in: " << line;
}

TEST(RaceLoadCheck, TheCompleteTestTrackLoads) { EXPECT_EQ(LoadLine(RaceSceneOptions{}), ""); }

// The lap counter can be missing in three ways: no object, an inactive object, or an object
// without the component. The first two give the same line; the third has its own reason.
TEST(RaceLoadCheck, ATrackWithoutALapCounterIsRefused) {
  const std::vector<std::string> parts = {"scenes/track.json: object 'Game_Manager': component 'Game_Manager': "
                                          "field 'lapcounter'",
                                          "StartLine_lapCounter", "never finish"};
  ExpectLine(LoadLine({}, [](RaceTestWorld&, json& s) { RemoveObject(s, "StartLine_lapCounter"); }), parts);
  ExpectLine(LoadLine({}, [](RaceTestWorld&, json& s) { Object(s, "StartLine_lapCounter")["active"] = false; }), parts);
  ExpectLine(LoadLine({}, [](RaceTestWorld&, json& s) { RemoveComponent(Object(s, "StartLine_lapCounter"), "LapCounter"); }),
             {"field 'lapcounter'", "has no LapCounter"});
  // Set on the manager, the lap counter may sit on any object.
  EXPECT_EQ(LoadLine({}, [](RaceTestWorld&, json& s) {
              // Renaming defeats the search by name, so this loads on the strength of the field
              // alone. Component 0 of the manager object is the Game_Manager itself.
              Object(s, "StartLine_lapCounter")["name"] = "Finish";
              Object(s, "Game_Manager")["components"][0]["fields"]["lapcounter"] = race_test::kLapCounter;
            }),
            "");
}

TEST(RaceLoadCheck, ARaceThatStartsWithACountdownNeedsOne) {
  const Edit noCountdown = [](RaceTestWorld&, json& s) { RemoveComponent(Object(s, "Game_Manager"), "Countdown"); };
  ExpectLine(LoadLine({}, noCountdown),
             {"object 'Game_Manager': component 'Game_Manager': field 'countdown'", "assets/inventory_car.json",
              "b_Countdown", "stay held"});
  RaceSceneOptions without;
  // With the asset's flag off the race does not wait for a countdown, so the same edit is
  // accepted.
  without.countdownInAsset = false;
  EXPECT_EQ(LoadLine(without, noCountdown), "");
}

TEST(RaceLoadCheck, ATrackWithoutADifficultyTableIsRefused) {
  ExpectLine(LoadLine({}, [](RaceTestWorld&, json& s) { RemoveComponent(Object(s, "Game_Manager"), "DifficultyManager"); }),
             {"scenes/track.json: object 'Game_Manager': field 'components'", "DifficultyManager", "difficulty is ignored"});
}

TEST(RaceLoadCheck, EveryCarAGridSlotCanGiveTheComputerHasACarAI) {
  struct Case {
    const char* name;
    // Outer index is the grid slot, inner list its candidate cars.
    std::vector<std::vector<std::string>> slots;
    const char* driverless;
    std::vector<std::string> parts;  ///< empty: the scene loads
  };
  // Messages count grid slots from 1 while inventoryItem counts from 0, so Car_C in the second
  // case is grid slot 3 and inventoryItem[2]. In the last case two slots are configured for four
  // cars, so grid slot 3 falls back to Car_A. Car_A also stands in slot 1, but that is player 1's
  // place and needs no driver, as the first case shows.
  const Case cases[] = {
      {"player 1's own car", {{"Car_A"}, {"Car_B"}, {"Car_C"}, {"Car_D"}}, "Car_A", {}},
      {"a computer slot",
       {{"Car_A"}, {"Car_B"}, {"Car_C"}, {"Car_D"}},
       "Car_C",
       {"object 'Game_Manager': component 'Game_Manager': field 'inventoryItemCar'", "grid slot 3",
        "'templates/Car_C.json' (inventoryItem[2].Cars)", "no CarAI", "never move"}},
      {"slot 2, the computer's in one-player races",
       {{"Car_A"}, {"Car_A", "Car_B"}, {"Car_C"}, {"Car_D"}},
       "Car_B",
       {"grid slot 2", "templates/Car_B.json"}},
      {"slots past the configuration take slot 0's first car",
       {{"Car_A", "Car_B"}, {"Car_C"}},
       "Car_A",
       {"grid slot 3", "'templates/Car_A.json' (inventoryItem[0].Cars[0])"}},
  };
  for (const Case& c : cases) {
    RaceSceneOptions o;
    o.slots = c.slots;
    // The scene stays untouched here; the template file is what changes, so the check has to
    // follow the car references into their files.
    const std::string line = LoadLine(o, [&](RaceTestWorld& race, json&) { CarWithoutDriver(race, c.driverless); });
    if (c.parts.empty())
      EXPECT_EQ(line, "") << c.name;
    else
      ExpectLine(line, c.parts);
  }
}

TEST(RaceLoadCheck, InTestModeAPlacedComputerCarNeedsAnEnabledCarAI) {
  RaceSceneOptions o;
  o.testMode = true;
  // Placed_0 to Placed_3 get player numbers 1 to 4, so the object name is one behind: Placed_2 is
  // player 3, the first computer car.
  o.placedCars = {1, 2, 3, 4};
  EXPECT_EQ(LoadLine(o), "");
  ExpectLine(LoadLine(o, [](RaceTestWorld&, json& s) { RemoveComponent(Object(s, "Placed_2"), "CarAI"); }),
             {"object 'Placed_2': component 'CarController': field 'playerNumber': 3", "no CarAI", "never move"});
  ExpectLine(LoadLine(o, [](RaceTestWorld&, json& s) {
               // The component stays present but switched off, which must be refused as well, with
               // its own wording.
               for (json& c : Object(s, "Placed_3")["components"])
                 if (c["type"] == "CarAI") c["enabled"] = false;
             }),
             {"object 'Placed_3'", "a disabled CarAI"});
  // Players 1 and 2 drive their own cars.
  EXPECT_EQ(LoadLine(o, [](RaceTestWorld&, json& s) { RemoveComponent(Object(s, "Placed_1"), "CarAI"); }), "");
}

TEST(RaceLoadCheck, ARefusedTrackLeavesTheOpenSceneOpen) {
  RaceTestWorld race(RaceSceneOptions{});
  race.load();
  json scene = race_test::TrackScene(RaceSceneOptions{});
  RemoveObject(scene, "StartLine_lapCounter");
  // Written under a second name and loaded directly, because the helper's load always reads
  // scenes/track.json.
  race.write("scenes/broken.json", scene.dump(1));
  EXPECT_THROW(race.world->scenes().load_scene_file("scenes/broken.json", "Broken"), engine::DataError);
  EXPECT_EQ(race.world->scenes().active_scene_name(), "Track");
  // The lookup throws when no live object has the name. The broken file lacks this one, so finding
  // it shows that the first scene's objects survived the refused load.
  EXPECT_NO_THROW(race.object("StartLine_lapCounter"));
}

}  // namespace

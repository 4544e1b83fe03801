#pragma once
// A small track scene for race tests, written to a scratch content folder:
// the track interface (a page manager with pages 0…12), the race manager with
// its countdown and difficulty table, the lap counter on the start line, the
// start positions (four unless told), two chase cameras, the heads-up objects,
// the event system with the three result buttons, the touch layer and the name
// entry. Car templates are tiny cars (a kinematic body, a CarController with its
// wheel objects, a CarPathFollow and an enabled CarAI).
//
//   RaceSceneOptions o;             // choose the assets and the scene's variations
//   RaceTestWorld race(o);          // writes the files, opens a World
//   race.store().set_string("Which_GameMode", "Arcade");
//   race.load();                    // loads the track scene (creation calls run)
//   race.world.step_frame(0);       // first frame: start calls, the grid is built

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_manager.h"
#include "game/race/game_manager.h"
#include "support/test_world.h"

namespace race_test {

using nlohmann::json;

// Object ids of the scene file.
enum Id : int {
  kCanvas = 1,
  kManager = 2,
  kCountdownText = 3,
  kLapCounter = 4,
  kTxtP1 = 5,
  kTxtP2 = 6,
  kTxtTimer = 7,
  kTxtP1Lap = 8,
  kTxtP2Lap = 9,
  kStart1 = 200,  // … kStart1 + the number of start positions − 1
  kCamP1 = 20,
  kCamP2 = 21,
  kLine1 = 22,
  kLine2 = 23,
  kP1Position = 30,
  kP1PositionPart2 = 31,
  kP2Position = 32,
  kP2PositionPart2 = 33,
  kP1Lap = 34,
  kP2Lap = 35,
  kMobile = 40,
  kEventSystem = 41,
  kBtnRestart = 42,
  kBtnChampionship = 43,
  kBtnLetter = 44,
  kLeaderboard = 45,
  kLeaderboardScore = 46,
  kChampionship = 50,
  kPage0 = 100,  // … kPage0 + kPages − 1
  kPlaceholder0 = 300,
};
inline constexpr int kPages = 13;

struct RaceSceneOptions {
  /// Template names per slot of the race configuration (each becomes templates/<name>.json).
  std::vector<std::vector<std::string>> slots = {{"Car_A", "Car_B"}, {"Car_B", "Car_A"}, {"Car_C"}, {"Car_D"}};
  bool countdownInAsset = true;  ///< InventoryCar.b_Countdown
  bool mobile = false;
  float mobileSpeed = 0.0f;
  float mobileRotation = 0.0f;
  bool lapCounterInAsset = true;
  bool testMode = false;
  bool tuningZone = false;
  bool splitScreenVertical = true;
  int howManyCarsInRace = 4;
  float congratulationTime = 2.0f;
  int lapNumber = 3;
  /// Start positions present, by slot ("Start_Position_01", …).
  std::vector<bool> startPositions = {true, true, true, true};
  /// Values per list of each difficulty of the DifficultyManager (one per opponent).
  int difficultyValues = 3;
  /// Cars already in the scene: their playerNumber (test mode) — placeholders otherwise.
  std::vector<int> placedCars;
  /// Championship: AI difficulty per track of championship 0, and the current track.
  std::vector<int> championshipDifficulties;
  int championshipTrack = 0;
  /// Countdown texts, and their clips (all empty when not given).
  std::vector<std::string> countdownTexts = {"3", "2", "1", "GO"};
  std::vector<std::string> countdownClips;
};

/// A tiny car: kinematic body, CarController with its wheel objects, CarPathFollow and CarAI.
/// Ids start at `base` (the car takes 20 ids).
inline json CarObject(const std::string& name, int base, int playerNumber) {
  json rays = json::array(), pivots = json::array(), spins = json::array(), children = json::array();
  for (int w = 0; w < 4; ++w) {
    rays.push_back(base + 1 + w);
    pivots.push_back(base + 5 + w);
    spins.push_back(base + 9 + w);
    children.push_back({{"id", base + 1 + w}, {"name", "Ray" + std::to_string(w)}, {"position", {0, 0.12, 0}}});
    children.push_back({{"id", base + 5 + w},
                        {"name", "Pivot" + std::to_string(w)},
                        {"children", json::array({{{"id", base + 9 + w}, {"name", "Spin" + std::to_string(w)}}})}});
  }
  children.push_back({{"id", base + 13}, {"name", "Body"}});
  children.push_back({{"id", base + 14}, {"name", "ForcePoint"}});
  children.push_back({{"id", base + 15}, {"name", "CamTarget"}, {"position", {0, 0.5, -1}}});
  const json curve = {{"keys", json::array({{{"time", 0}, {"value", 1}}})}};
  json car = {
      {"id", base},
      {"name", name},
      {"tag", "Car"},
      {"components",
       json::array({
           {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}},
           {{"type", "BoxCollider"}, {"fields", {{"size", {0.2, 0.1, 0.4}}}}},
           {{"type", "CarController"},
            {"fields",
             {{"rb", base},
              {"RayCastWheels", rays},
              {"Wheel_X_Rotate", pivots},
              {"Wheel_Z_Rotate", spins},
              {"Grp_BodyPlusBlobShadow", base + 13},
              {"t_ApplyForce", base + 14},
              {"camTarget", base + 15},
              {"curveRotation", curve},
              {"curveAcceleration", curve},
              {"curve_01", curve},
              {"playerNumber", playerNumber}}}},
           {{"type", "CarPathFollow"}},
           {{"type", "CarAI"}},
       })},
      {"children", children},
  };
  return car;
}

inline json TextObject(int id, const std::string& name) {
  return {{"id", id}, {"name", name}, {"components", json::array({{{"type", "Text"}}})}};
}

inline json Plain(int id, const std::string& name, bool active = true) {
  return {{"id", id}, {"name", name}, {"active", active}};
}

/// Three difficulties whose lists hold `values` neutral values each.
inline json DifficultyTable(int values = 3) {
  const json zeros = std::vector<float>(static_cast<size_t>(values), 0.0f);
  const json sure = std::vector<int>(static_cast<size_t>(values), 100);
  json one = {{"addGlobalSpeedOffset", zeros}, {"waypointSuccesRate", sure}, {"waypointMinTarget", zeros},
              {"waypointMaxTarget", zeros},    {"speedSuccesRate", sure},    {"speedOffset", zeros},
              {"rotationSuccesRate", sure},    {"rotationOffset", zeros}};
  return {{"difficulties", json::array({one, one, one})}};
}

inline json TrackScene(const RaceSceneOptions& o) {
  json objects = json::array();

  // The track interface first, so its pages exist before the race manager asks for one.
  json pages = json::array(), pageRefs = json::array();
  for (int p = 0; p < kPages; ++p) {
    pages.push_back({{"id", kPage0 + p},
                     {"name", "Page_" + std::to_string(p)},
                     {"active", p == 0},
                     {"components", json::array({{{"type", "CanvasGroup"}}})}});
    pageRefs.push_back(kPage0 + p);
  }
  objects.push_back({{"id", kCanvas},
                     {"name", "Canvas_Track"},
                     {"components", json::array({{{"type", "Menu_Manager"}, {"fields", {{"List_GroupCanvas", pageRefs}}}}})},
                     {"children", pages}});

  json textsAudio = json::array();
  for (size_t i = 0; i < o.countdownTexts.size(); ++i)
    textsAudio.push_back(i < o.countdownClips.size() ? o.countdownClips[i] : "");
  json manager = {
      {"inventoryItemList", "assets/global_prefs.json"},
      {"inventoryItemCar", "assets/inventory_car.json"},
      {"canvas_MainMenu", kCanvas},
      {"cam_P1", kCamP1},
      {"cam_P2", kCamP2},
      {"obj_LineSplitScreen_Part_01", kLine1},
      {"obj_LineSplitScreen_Part_02", kLine2},
      {"splitScreenVertical", o.splitScreenVertical},
      {"eventSystem", kEventSystem},
      {"inputModule", kEventSystem},
      {"btn_Restart", kBtnRestart},
      {"btn_ChampionshipNext", kBtnChampionship},
      {"btn_LetterValidation", kBtnLetter},
      {"Player1Position", kP1Position},
      {"Player1PositionPart2", kP1PositionPart2},
      {"Player2Position", kP2Position},
      {"Player2PositionPart2", kP2PositionPart2},
      {"Player1LapCounter", kP1Lap},
      {"Player2LapCounter", kP2Lap},
      {"TimeBetweenCongratulationAndResultBoard", o.congratulationTime},
      {"leaderboard", kLeaderboard},
      {"canvasMobileInputs", kMobile},
      {"b_TuningZone", o.tuningZone},
      {"howManyCarsInRace", o.howManyCarsInRace},
  };
  objects.push_back({{"id", kManager},
                     {"name", "Game_Manager"},
                     {"components",
                      json::array({
                          {{"type", "Game_Manager"}, {"fields", manager}},
                          {{"type", "Countdown"},
                           {"fields",
                            {{"txt_Countdown", kCountdownText}, {"list_Txt", o.countdownTexts}, {"list_Audio", textsAudio}}}},
                          {{"type", "AudioSource"}},
                          {{"type", "DifficultyManager"}, {"fields", DifficultyTable(o.difficultyValues)}},
                      })}});
  objects.push_back(TextObject(kCountdownText, "Txt_Countdown"));

  objects.push_back({{"id", kLapCounter},
                     {"name", "StartLine_lapCounter"},
                     {"components",
                      json::array({
                          {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                          {{"type", "LapCounter"},
                           {"fields",
                            {{"lapNumber", o.lapNumber},
                             {"inventoryItemCar", "assets/inventory_car.json"},
                             {"Txt_P1", kTxtP1},
                             {"Txt_P2", kTxtP2},
                             {"Txt_Timer", kTxtTimer},
                             {"Txt_P1_Lap", kTxtP1Lap},
                             {"Txt_P2_Lap", kTxtP2Lap}}}},
                      })}});
  objects.push_back(TextObject(kTxtP1, "Txt_P1"));
  objects.push_back(TextObject(kTxtP2, "Txt_P2"));
  objects.push_back(TextObject(kTxtTimer, "Txt_Timer"));
  objects.push_back(TextObject(kTxtP1Lap, "Txt_P1_Lap"));
  objects.push_back(TextObject(kTxtP2Lap, "Txt_P2_Lap"));

  for (int i = 0; i < static_cast<int>(o.startPositions.size()); ++i)
    if (o.startPositions[static_cast<size_t>(i)])
      objects.push_back({{"id", kStart1 + i},
                         {"name", Game_Manager::StartPositionName(i)},
                         {"position", {2.0 * i, 1.0, 5.0}},
                         {"rotation", {0, 90, 0}}});

  objects.push_back({{"id", kCamP1},
                     {"name", "Cam_P1"},
                     {"tag", "CarCamera"},
                     {"components", json::array({{{"type", "Cam_Follow"}}})}});
  objects.push_back({{"id", kCamP2},
                     {"name", "Cam_P2"},
                     {"tag", "CarCamera"},
                     {"active", false},
                     {"components",
                      json::array({{{"type", "Cam_Follow"},
                                    {"fields", {{"viewport", {{"x", 0.5}, {"y", 0}, {"width", 0.5}, {"height", 1}}}}}}})}});
  objects.push_back(Plain(kLine1, "Line_01"));
  objects.push_back(Plain(kLine2, "Line_02"));
  objects.push_back(Plain(kP1Position, "Player1Position"));
  objects.push_back(Plain(kP1PositionPart2, "Player1PositionPart2"));
  objects.push_back(Plain(kP2Position, "Player2Position"));
  objects.push_back({{"id", kP2PositionPart2},
                     {"name", "Player2PositionPart2"},
                     {"components", json::array({{{"type", "RectTransform"}}})}});
  objects.push_back(TextObject(kP1Lap, "Player1LapCounter"));
  objects.push_back(TextObject(kP2Lap, "Player2LapCounter"));
  objects.push_back(Plain(kMobile, "Canvas_MobileButtons"));
  objects.push_back({{"id", kEventSystem},
                     {"name", "EventSystem"},
                     {"components", json::array({{{"type", "EventSystem"}, {"fields", {{"submitButton", "Joystick1Button16"}}}}})}});
  objects.push_back(Plain(kBtnRestart, "btn_Restart"));
  objects.push_back(Plain(kBtnChampionship, "btn_ChampionshipNext"));
  objects.push_back(Plain(kBtnLetter, "btn_LetterValidation"));
  objects.push_back({{"id", kLeaderboard},
                     {"name", "LeaderboardSystem"},
                     {"components",
                      json::array({{{"type", "LeaderboardSystem"}, {"fields", {{"txt_Leaderboard_Score", kLeaderboardScore}}}}})}});
  objects.push_back(TextObject(kLeaderboardScore, "txt_Leaderboard_Score"));

  if (!o.championshipDifficulties.empty())
    objects.push_back({{"id", kChampionship},
                       {"name", "championshipManager"},
                       {"components",
                        json::array({{{"type", "championshipM"},
                                      {"fields",
                                       {{"champInventory", "assets/championships.json"},
                                        {"currentTrackInTheList", o.championshipTrack}}}}})}});

  for (size_t i = 0; i < o.placedCars.size(); ++i)
    objects.push_back(CarObject("Placed_" + std::to_string(i), kPlaceholder0 + 20 * static_cast<int>(i), o.placedCars[i]));

  return {{"scene", "Track"}, {"objects", objects}};
}

/// Every log line written while it lives (the scene's cars report the parts a tiny car
/// lacks, which would drown the test output); a failed test prints them.
class LogCapture {
 public:
  LogCapture() {
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() {
    engine::log::set_sink({});
    if (::testing::Test::HasFailure())
      for (const auto& l : lines) std::fprintf(stderr, "  log: %s\n", l.c_str());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(std::string_view part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

/// The files of a race scene in a scratch folder, and a World on them.
class RaceTestWorld {
 public:
  explicit RaceTestWorld(const RaceSceneOptions& options) : dir(testing_support::make_temp_dir("race")) {
    std::vector<std::string> names;
    json slots = json::array();
    for (const auto& slot : options.slots) {
      json cars = json::array();
      for (const auto& name : slot) {
        cars.push_back("templates/" + name + ".json");
        names.push_back(name);
      }
      slots.push_back({{"Cars", cars}});
    }
    for (const auto& name : names) write("templates/" + name + ".json", CarObject(name, 1, 0).dump(1));
    write("assets/inventory_car.json",
          json{{"asset", "InventoryCar"},
               {"fields",
                {{"inventoryItem", slots},
                 {"b_mobile", options.mobile},
                 {"mobileMaxSpeedOffset", options.mobileSpeed},
                 {"mobileWheelStearingOffsetReactivity", options.mobileRotation},
                 {"b_Countdown", options.countdownInAsset},
                 {"b_LapCounter", options.lapCounterInAsset}}}}
              .dump(1));
    write("templates/canvas_test.json", json{{"name", "TestCanvas"}}.dump(1));
    write("assets/global_prefs.json",
          json{{"asset", "InventoryGlobalPrefs"},
               {"fields",
                {{"inventoryItem",
                  json::array({{{"b_TestMode", options.testMode}, {"Canvas_TestMode", "templates/canvas_test.json"}}})}}}}
              .dump(1));
    if (!options.championshipDifficulties.empty())
      write("assets/championships.json",
            json{{"asset", "championshipInventory"},
                 {"fields",
                  {{"listOfChampionship",
                    json::array({{{"championshipName", "Cup"}, {"AI_Difficulty", options.championshipDifficulties}}})}}}}
                .dump(1));
    write("scenes/track.json", TrackScene(options).dump(1));
    world = std::make_unique<engine::World>(testing_support::config_for(dir));
  }
  ~RaceTestWorld() {
    world.reset();
    std::filesystem::remove_all(dir);
  }
  RaceTestWorld(const RaceTestWorld&) = delete;
  RaceTestWorld& operator=(const RaceTestWorld&) = delete;

  void write(const std::string& path, const std::string& text) const { testing_support::write_file(dir + "/" + path, text); }

  /// Loads the track scene: the creation calls run.
  void load() { world->scenes().load_scene_file("scenes/track.json", "Track"); }
  /// Loads the scene and runs a first frame of zero length: the start calls build the grid.
  void start() {
    load();
    world->step_frame(0.0);
  }

  engine::Store& store() { return world->store(); }
  engine::GameObject& object(std::string_view name) const {
    for (const auto& o : world->objects())
      if (o->name == name && !o->is_destroyed()) return *o;
    throw std::runtime_error("no object " + std::string(name));
  }
  Game_Manager& manager() const { return *object("Game_Manager").get_component<Game_Manager>(); }
  Menu_Manager& pages() const { return *object("Canvas_Track").get_component<Menu_Manager>(); }
  std::string text(std::string_view name) const { return object(name).get_component<engine::Text>()->text; }

  LogCapture log;  ///< everything the race wrote to the log (declared first: it outlives the world)
  std::string dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace race_test

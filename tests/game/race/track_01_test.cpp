// The first circuit, "Track_01", as the game ships it: the scene loads cleanly
// and holds every object the race looks up; the built road lies under the
// whole racing line with walls on both sides; an arcade race puts four cars on
// the grid that drive off after the countdown, lap the circuit, come back when
// they leave the track and finish on the result page; and the difficulty table
// makes Easy opponents clearly slower than Expert ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/canvas_group.h"
#include "game/frontend/menu_manager.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/race/init_mobile_inputs.h"
#include "game/race/pause_manager.h"
#include "game/track/car_ai.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/triggers_ai.h"
#include "game/vehicle/check_car_on_his_back.h"
#include "game/vehicle/surface_manager.h"
#include "support/test_world.h"

namespace {

using engine::Vector3;

/// Log lines by level while it lives; a failed test prints the errors.
class LevelLog {
 public:
  LevelLog() {
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level >= engine::log::Level::Error) errors.emplace_back(line);
    });
  }
  ~LevelLog() { engine::log::set_sink({}); }
  LevelLog(const LevelLog&) = delete;
  LevelLog& operator=(const LevelLog&) = delete;
  std::vector<std::string> errors;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

/// Whether the object carries every component type listed.
template <class... T>
bool Carries(const engine::GameObject& o) {
  return ((o.get_component<T>() != nullptr) && ...);
}

/// Player 1's car in the race tests: the second car of slot 0, whose template carries a path
/// follower and a driver (see EveryGridCarCanRaceAndBeComputerDriven for the first one).
constexpr int kPlayerCar = 1;

class Track01Test : public ::testing::Test {
 protected:
  Track01Test() { Fresh(); }

  /// A new World on the game's content, with the scene list read.
  void Fresh() {
    world.reset();
    world = std::make_unique<engine::World>(testing_support::config_for(testing_support::content_dir()));
    world->scenes().load_build_list();
  }

  /// Stores the menu's choices and opens the track (creation calls run).
  void Open(const std::string& mode = "Arcade", int difficulty = 0, bool autopilot = false) {
    engine::Store& store = world->store();
    store.set_string("Which_GameMode", mode);
    store.set_int("HowManyPlayers", 1);
    store.set_int("DifficultyChoise", difficulty);
    store.set_int("Player_0_CarLastSelection", kPlayerCar);
    world->scenes().load_scene("Track_01");
    if (autopilot) Manager().b_AutopilotPlayer1 = true;
  }
  /// Runs frames of one physics step each for `seconds`, or until `stop` holds.
  void Run(float seconds, const std::function<bool()>& stop = {}) {
    const int frames = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < frames; ++i) {
      world->step_frame_us(engine::World::kFixedStepUs);
      if (stop && stop()) return;
    }
  }

  engine::GameObject& Object(std::string_view name) const {
    engine::GameObject* o = world->find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  Game_Manager& Manager() const { return *Object("Game_Manager").get_component<Game_Manager>(); }
  WaypointCircuit& Circuit() const { return *Object("Track_Path").get_component<WaypointCircuit>(); }
  TrackLayout& Layout() const { return *Object("Track_Path").get_component<TrackLayout>(); }
  LapCounter& Laps() const { return *Object("StartLine_lapCounter").get_component<LapCounter>(); }
  /// The race's cars by playerNumber − 1.
  std::vector<CarController*> Cars() const {
    std::vector<CarController*> cars(4, nullptr);
    for (engine::GameObject* o : world->find_all_with_tag("Car"))
      if (auto* c = o->get_component<CarController>(); c && c->playerNumber >= 1 && c->playerNumber <= 4)
        cars[static_cast<size_t>(c->playerNumber - 1)] = c;
    return cars;
  }
  static const CarPathFollow& PathOf(const CarController& car) {
    return *car.game_object().get_component<CarPathFollow>();
  }
  static float Progress(const CarController& car, float length) {
    return PathOf(car).progressDistance + length * static_cast<float>(PathOf(car).iLapCounter - 1);
  }
  /// The wheel rays' layers of the race's cars.
  engine::LayerMask WheelLayers() {
    const auto& slot = Manager().inventoryItemCar->inventoryItem.at(1);
    return slot.Cars.at(0).root->get_component<CarController>()->myLayerMask;
  }
  bool RayDown(const Vector3& from, engine::RaycastHit& hit) {
    return world->physics().raycast(from, {0, -1, 0}, hit, 5.0f, WheelLayers());
  }
  /// Teleports a car, standing upright along `heading`, at rest.
  static void Put(CarController& car, const Vector3& at, const Vector3& heading) {
    car.game_object().transform.set_position(at);
    car.game_object().transform.set_rotation(engine::Transform::look_rotation(heading));
    car.rb->set_velocity({0, 0, 0});
  }

  LevelLog log;  // declared first: it outlives the world
  std::unique_ptr<engine::World> world;
};

TEST_F(Track01Test, LoadsWithoutAnErrorAndHoldsEveryObjectTheRaceLooksUp) {
  Open();
  Run(1.0f);
  EXPECT_TRUE(log.errors.empty()) << Joined(log.errors);

  const struct {
    const char* name;
    const char* tag;
    bool (*carries)(const engine::GameObject&);
  } contract[] = {
      {"Game_Manager", "Untagged", &Carries<Game_Manager, Countdown, DifficultyManager, engine::AudioSource>},
      {"StartLine_lapCounter", "TriggerStart", &Carries<LapCounter, engine::BoxCollider>},
      {"Track_Path", "Untagged", &Carries<WaypointCircuit, TrackLayout, TrackBuilder>},
      {"RespawnOrderList", "Untagged", &Carries<respawnOrder>},
      {"Surface_Manager", "Untagged", &Carries<SurfaceManager>},
      {"EventSystem", "Untagged", &Carries<engine::EventSystem>},
      {"Canvas_MainMenu", "Untagged", &Carries<Menu_Manager>},
      {"Canvas_MobileButtons", "Untagged", &Carries<InitMobileInputs>},
      {"PauseManager", "Untagged", &Carries<PauseManager>},
      {"LeaderboardSystem", "Untagged", &Carries<LeaderboardSystem>},
      {"Start_Position_01", "Untagged", &Carries<>},
      {"Start_Position_02", "Untagged", &Carries<>},
      {"Start_Position_03", "Untagged", &Carries<>},
      {"Start_Position_04", "Untagged", &Carries<>},
      {"Cam_P1", "CarCamera", &Carries<Cam_Follow>},
  };
  for (const auto& e : contract) {
    SCOPED_TRACE(e.name);
    engine::GameObject* o = nullptr;
    for (const auto& candidate : world->objects())  // inactive ones too (the touch layer hides itself)
      if (candidate->name == e.name) o = candidate.get();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag, e.tag);
    EXPECT_TRUE(e.carries(*o));
  }
  EXPECT_TRUE(Laps().game_object().get_component<engine::BoxCollider>()->isTrigger);
  EXPECT_TRUE(Object("Surface_Manager").get_component<SurfaceManager>()->grip);
  for (int n = 1; n <= 4; ++n) {
    const std::string target = "P" + std::to_string(n) + "_Target";
    ASSERT_NE(world->find(target), nullptr) << target;
    EXPECT_NE(world->find(target)->find_child(target + "_Part2"), nullptr) << target;
  }

  // The race manager's references, the second camera and the divider lines.
  const Game_Manager& gm = Manager();
  EXPECT_TRUE(gm.cam_P1 && gm.cam_P2 && gm.cam_P2->game_object().tag == "CarCamera");
  EXPECT_TRUE(gm.obj_LineSplitScreen_Part_01 && gm.obj_LineSplitScreen_Part_02);
  EXPECT_TRUE(gm.canvas_MainMenu && gm.eventSystem && gm.inputModule && gm.leaderboard && gm.canvasMobileInputs);
  EXPECT_TRUE(gm.btn_Restart && gm.btn_ChampionshipNext && gm.btn_LetterValidation);
  EXPECT_TRUE(gm.Player1Position && gm.Player1PositionPart2 && gm.Player2Position && gm.Player2PositionPart2);
  EXPECT_TRUE(gm.Player1LapCounter && gm.Player2LapCounter);
  EXPECT_TRUE(gm.inventoryItemList && gm.inventoryItemCar);
  EXPECT_EQ(gm.howManyCarsInRace, 4);
  EXPECT_FALSE(gm.inventoryItemList->inventoryItem.at(0).b_TestMode);

  // The pages the race shows, and the texts it writes.
  const Menu_Manager& pages = *gm.canvas_MainMenu;
  for (int p : {0, 5, 6, 7, 9, 10, 12, 15}) {
    ASSERT_LT(p, static_cast<int>(pages.List_GroupCanvas.size()));
    EXPECT_TRUE(pages.List_GroupCanvas[static_cast<size_t>(p)]) << "page " << p;
  }
  EXPECT_EQ(pages.List_GroupCanvas[12]->game_object().name, "Result_Championship");
  const LapCounter& lc = Laps();
  EXPECT_TRUE(lc.Txt_P1 && lc.Txt_P2 && lc.Txt_Timer && lc.Txt_P1_Lap && lc.Txt_P2_Lap);
  EXPECT_EQ(&lc.Txt_P1_Lap->game_object(), gm.Player1LapCounter.get());
  const Countdown& countdown = *Object("Game_Manager").get_component<Countdown>();
  EXPECT_TRUE(countdown.txt_Countdown);
  EXPECT_EQ(countdown.list_Txt, (std::vector<std::string>{"3", "2", "1", "GO"}));

  // Every AI zone holds one value per car of the grid.
  const std::vector<engine::GameObject*> zones = world->find_all_with_tag("TriggerAI");
  EXPECT_GE(zones.size(), 2u);
  for (const engine::GameObject* z : zones) {
    const auto* t = z->get_component<TriggersAI>();
    ASSERT_NE(t, nullptr) << z->name;
    EXPECT_EQ(t->l_allowRandomValue.size(), static_cast<size_t>(gm.howManyCarsInRace)) << z->name;
  }
  EXPECT_GE(world->find_all_with_tag("RespawnZone").size(), 1u);
}

TEST_F(Track01Test, EveryGridCarCanRaceAndBeComputerDriven) {
  Open();
  const auto& slots = Manager().inventoryItemCar->inventoryItem;
  // A slot for every car of the biggest grid (8), so that no slot falls back to slot 0's car.
  ASSERT_EQ(slots.size(), 8u);
  // Both players browse the same cars: prices and purchases go by the index in these lists.
  ASSERT_EQ(slots[1].Cars.size(), slots[0].Cars.size());
  for (size_t c = 0; c < slots[0].Cars.size(); ++c) EXPECT_EQ(slots[1].Cars[c].path, slots[0].Cars[c].path) << c;
  std::set<std::string> templates;
  for (size_t s = 0; s < slots.size(); ++s) {
    EXPECT_EQ(slots[s].Cars.size(), 4u) << "slot " << s;
    for (const engine::TemplateRef& car : slots[s].Cars) {
      if (!templates.insert(car.path).second) continue;  // each template once
      SCOPED_TRACE(car.path);
      ASSERT_TRUE(car);
      const engine::GameObject& root = *car.root;
      EXPECT_EQ(root.tag, "Car");
      EXPECT_NE(root.get_component<CarController>(), nullptr);
      // Without a path follower the car's laps never count and its race never ends.
      EXPECT_NE(root.get_component<CarPathFollow>(), nullptr);
      EXPECT_NE(root.get_component<CarAI>(), nullptr);
      EXPECT_NE(root.get_component_in_children<CheckCarOnHisBack>(true), nullptr);
    }
  }
  EXPECT_TRUE(templates.count("templates/cars/car_01.json"));
  EXPECT_EQ(templates.size(), 4u);
}

TEST_F(Track01Test, RoadLiesUnderEveryWaypointWithWallsOnBothSides) {
  Open();
  Run(0.02f);
  const WaypointCircuit& line = Circuit();
  const TrackLayout& layout = Layout();
  const size_t n = line.waypointList.items.size();
  ASSERT_GE(n, 25u);
  ASSERT_EQ(line.distances.size(), n + 1);

  // The surface table knows the road and the grass run-off.
  const auto& rows = Object("Surface_Manager").get_component<SurfaceManager>()->grip->listOfSurface;
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0]._Tag, layout.roadSurfaceTag);
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r._Tag == layout.vergeSurfaceTag; }));
  EXPECT_NE(layout.vergeSurfaceTag, layout.roadSurfaceTag);
  EXPECT_GT(layout.vergeWidth, 0.0f);

  const engine::LayerMask walls{1u << Object("Track_Path").get_component<TrackBuilder>()->wallLayer};
  float low = 1e9f, high = -1e9f;
  for (size_t k = 0; k < n; ++k) {
    SCOPED_TRACE("waypoint " + std::to_string(k));
    const RoutePoint p = Circuit().GetRoutePoint(line.distances[k]);
    low = std::min(low, p.position.y);
    high = std::max(high, p.position.y);
    const float width = layout.waypoints[k].width > 0.0f ? layout.waypoints[k].width : layout.roadWidth;
    EXPECT_GE(width, 6.0f);
    engine::RaycastHit hit;
    ASSERT_TRUE(RayDown(p.position + Vector3(0, 1, 0), hit));
    EXPECT_EQ(hit.game_object()->tag, layout.roadSurfaceTag);
    EXPECT_NEAR(hit.distance, 1.0f, 0.01f);
    const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), Vector3(p.direction.x, 0, p.direction.z)));
    for (float side : {-1.0f, 1.0f}) {
      ASSERT_TRUE(world->physics().raycast(p.position + Vector3(0, 0.2f, 0), side * right, hit, 20.0f, walls));
      EXPECT_EQ(hit.game_object()->tag, "Wall");
      EXPECT_NEAR(hit.distance, 0.5f * width + layout.vergeWidth, 0.05f);
    }
  }
  EXPECT_GE(high - low, 1.0f);  // the hill
}

TEST_F(Track01Test, RespawnZonesStayClearOfTheRoadItsVergesAndWalls) {
  Open();
  const engine::GameObject& built = *world->find(TrackBuilder::kRootName);
  std::vector<Vector3> track;
  for (const char* part : {"Road", "Verge", "Wall_Left", "Wall_Right"}) {
    const engine::GameObject* o = built.find_child(part);
    ASSERT_NE(o, nullptr) << part;
    const auto& v = o->get_component<engine::MeshCollider>()->vertices;
    track.insert(track.end(), v.begin(), v.end());
  }
  const std::vector<engine::GameObject*> zones = world->find_all_with_tag("RespawnZone");
  ASSERT_FALSE(zones.empty());
  constexpr float kClearance = 0.3f;  // a car brushing a wall must not touch a zone
  for (const engine::GameObject* zone : zones) {
    SCOPED_TRACE(zone->name);
    const auto& box = *zone->get_component<engine::BoxCollider>();
    EXPECT_TRUE(box.isTrigger);
    const Vector3 half = 0.5f * box.size + Vector3(kClearance);
    int inside = 0;
    for (const Vector3& p : track) {
      const Vector3 local = zone->transform.inverse_transform_point(p) - box.center;
      inside += std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
    }
    EXPECT_EQ(inside, 0);
  }
}

TEST_F(Track01Test, CheckpointsAreNumberedConsecutivelyAlongTheRoad) {
  Open();
  Run(0.02f);
  const std::vector<engine::GameObject*> found = world->find_all_with_tag("Checkpoint");
  ASSERT_GE(found.size(), 8u);
  std::vector<int> numbers;
  for (const engine::GameObject* c : found) {
    numbers.push_back(std::stoi(c->name));
    EXPECT_EQ(c->name, std::to_string(numbers.back()));
    engine::RaycastHit hit;
    ASSERT_TRUE(RayDown(c->transform.position() + Vector3(0, 0.5f, 0), hit)) << c->name;
    EXPECT_EQ(hit.game_object()->tag, Layout().roadSurfaceTag) << c->name;
  }
  std::sort(numbers.begin(), numbers.end());
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i));
}

TEST_F(Track01Test, FourCarsStandOnTheGridAndDriveOffAfterTheCountdown) {
  Open();
  Run(2.0f);
  const std::vector<CarController*> cars = Cars();
  int spawned = 0;
  for (const engine::GameObject* o : world->find_all_with_tag("Car")) spawned += o->get_component<CarController>() != nullptr;
  ASSERT_EQ(spawned, 4);
  std::vector<Vector3> grid;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("car " + std::to_string(i + 1));
    ASSERT_NE(cars[static_cast<size_t>(i)], nullptr);
    const CarController& car = *cars[static_cast<size_t>(i)];
    const Vector3 start = Object("Start_Position_0" + std::to_string(i + 1)).transform.position();
    const Vector3 at = car.game_object().transform.position();
    EXPECT_NEAR(at.x, start.x, 0.05f);
    EXPECT_NEAR(at.z, start.z, 0.05f);
    EXPECT_EQ(car.NumberOfWheelThatTouchGround, 4);
    EXPECT_TRUE(car.b_CountdownActivate);
    EXPECT_EQ(Game_Manager::IsComputerDriven(car), i != 0);
    grid.push_back(at);
  }
  // The lap counter has not counted the grid as a lap, and no car starts in the start line.
  for (int lap : Laps().carLap) EXPECT_EQ(lap, 1);

  Run(6.0f);  // the countdown releases the cars 3 s in
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("car " + std::to_string(i + 1));
    const CarController& car = *cars[static_cast<size_t>(i)];
    EXPECT_FALSE(car.b_CountdownActivate);
    const float moved = car.game_object().transform.position().z - grid[static_cast<size_t>(i)].z;
    if (i == 0) {
      // Nobody presses player 1's pedal: no throttle at all. A computer car leaving the grid
      // behind it may nudge it, so its place is only held to a car's length or two (driving,
      // it would be far down the straight by now).
      EXPECT_EQ(car.Input_Acceleration, 0.0f);
      EXPECT_FALSE(car.b_CarAccelerate);
      EXPECT_LT(std::fabs(moved), 1.0f);
    } else {
      EXPECT_GT(moved, 2.5f);
    }
  }
  EXPECT_TRUE(Laps().startTimer);
}

TEST_F(Track01Test, ComputerCarsLapTheCircuitWithoutRespawning) {
  Open("Arcade", 1);
  std::vector<CarController*> cars;
  bool respawned = false;
  Run(100.0f, [&] {
    if (cars.empty()) cars = Cars();
    bool all = true;
    for (size_t i = 1; i < 4; ++i) {
      if (!cars[i]) return false;
      respawned = respawned || cars[i]->b_CarIsRespawning;
      all = all && PathOf(*cars[i]).iLapCounter >= 2;
    }
    return all;
  });
  ASSERT_EQ(cars.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_GE(PathOf(*cars[i]).iLapCounter, 2) << "car " << i + 1;
  EXPECT_FALSE(respawned);
  EXPECT_LT(world->time(), 99.0f);
}

TEST_F(Track01Test, EasyOpponentsAreClearlySlowerThanExpertOnes) {
  std::vector<float> progress[3];
  for (int difficulty : {0, 2}) {
    Fresh();
    Open("Arcade", difficulty);
    // Until the Expert field, running close together, reaches the first hairpin, where a
    // touch between two cars can cost one of them more than any handicap.
    Run(25.0f);
    const float length = Circuit().Length;
    for (CarController* car : Cars()) progress[difficulty].push_back(car ? Progress(*car, length) : 0.0f);
  }
  for (size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE("car " + std::to_string(i + 1));
    EXPECT_GT(progress[2][i], 1.04f * progress[0][i]);
  }
}

TEST_F(Track01Test, ACarThatLeavesTheTrackIsPutBackOnACheckpoint) {
  Open();
  Run(5.0f);
  CarController& car = *Cars()[2];
  // Into the infield between the main straight and the parallel one, outside every wall.
  Put(car, {10.0f, 1.0f, -10.0f}, {0, 0, 1});
  bool respawning = false;
  Run(3.0f, [&] { return respawning = respawning || car.b_CarIsRespawning; });
  ASSERT_TRUE(respawning);
  Run(10.0f, [&] { return !car.b_CarIsRespawning; });
  ASSERT_FALSE(car.b_CarIsRespawning);
  Run(1.0f);
  float nearest = 1e9f;
  for (const engine::GameObject* c : world->find_all_with_tag("Checkpoint"))
    nearest = std::min(nearest, glm::length(car.game_object().transform.position() - c->transform.position()));
  EXPECT_LT(nearest, 4.0f);  // back on the road by a checkpoint, and driving on
  engine::RaycastHit hit;
  ASSERT_TRUE(RayDown(car.game_object().transform.position() + Vector3(0, 0.5f, 0), hit));
  EXPECT_EQ(hit.game_object()->tag, Layout().roadSurfaceTag);
}

TEST_F(Track01Test, TheGrassRunOffGivesACarTheGrassRowAndTheRoadGivesItBack) {
  Open();
  Run(5.0f);
  CarController& car = *Cars()[0];
  const auto& rows = Object("Surface_Manager").get_component<SurfaceManager>()->grip->listOfSurface;
  const auto grass = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r._Tag == Layout().vergeSurfaceTag; });
  ASSERT_NE(grass, rows.end());
  // Waypoint 2 is on the main straight (heading +z); its right-hand verge starts at x = 3.
  const float vergeMiddle = 0.5f * Layout().roadWidth + 0.5f * Layout().vergeWidth;
  // A row scales the car's own values, which the road's row (all 1) leaves as they are.
  ASSERT_EQ(rows[0].BrakeForce, 1.0f);
  const auto unlocked = [&] { return !car.b_AccelerationImpact; };  // a nudge on the grid takes the grip a moment
  Put(car, {0.0f, 0.15f, -4.0f}, {0, 0, 1});
  Run(0.5f);
  Run(2.0f, unlocked);
  const float ownBrakeForce = car.BrakeForce, ownSlow = car.CoeffZWhenCarIsSlow;
  ASSERT_GT(ownBrakeForce, 0.0f);
  Put(car, {vergeMiddle, 0.15f, -4.0f}, {0, 0, 1});
  Run(0.5f);
  Run(2.0f, unlocked);
  EXPECT_FLOAT_EQ(car.BrakeForce, ownBrakeForce * grass->BrakeForce);
  EXPECT_FLOAT_EQ(car.CoeffZWhenCarIsSlow, ownSlow * grass->CoeffZWhenCarIsSlow);
  Put(car, {0.0f, 0.15f, -4.0f}, {0, 0, 1});
  Run(0.5f);
  Run(2.0f, unlocked);
  EXPECT_FLOAT_EQ(car.BrakeForce, ownBrakeForce);
  EXPECT_EQ(car.LastSuface, 0);
}

TEST_F(Track01Test, AnArcadeRaceEndsOnTheResultPage) {
  Open("Arcade", 2, /*autopilot=*/true);
  Menu_Manager* pages = nullptr;
  bool congratulated = false;
  Run(300.0f, [&] {
    pages = Manager().canvas_MainMenu.get();
    congratulated = congratulated || pages->CurrentPage == 10;
    return pages->CurrentPage == 6;
  });
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->CurrentPage, 6);
  EXPECT_TRUE(congratulated);
  const LapCounter& lc = Laps();
  EXPECT_TRUE(lc.raceFinished[0]);
  EXPECT_EQ(lc.carLap[0], lc.lapNumber + 1);
  // No car of the grid laps faster than the line's length at 5 units per second.
  EXPECT_GT(lc.carTime[0], static_cast<float>(lc.lapNumber) * Circuit().Length / 5.0f);
  EXPECT_EQ(world->store().get_int("CurrentScore"), static_cast<int>(std::lround(lc.carTime[0] * 1000.0f)));
  EXPECT_TRUE(log.errors.empty()) << Joined(log.errors);
}

TEST_F(Track01Test, ATimeTrialStoresTheScoreAndTheNameEntryAppendsARecord) {
  world->store().set_string("Track_01_Lead", "AAA,75000,,75000,");
  Open("TimeTrial", 0, /*autopilot=*/true);
  Run(300.0f, [&] { return Manager().canvas_MainMenu->CurrentPage == 9; });  // the name entry page
  ASSERT_EQ(Manager().canvas_MainMenu->CurrentPage, 9);
  const int score = world->store().get_int("CurrentScore");
  EXPECT_EQ(score, static_cast<int>(std::lround(Laps().carTime[0] * 1000.0f)));

  LeaderboardSystem& board = *Manager().leaderboard;
  ASSERT_NE(board.txt_PlayerName.get(), nullptr);
  board.txt_PlayerName->text = "Z,ED";  // a comma must never reach the stored table
  ASSERT_TRUE(board.invoke_operation("Validate", engine::OpArg{}));
  const std::string record = "Z ED," + std::to_string(score) + ",," + std::to_string(score) + ",";
  EXPECT_EQ(world->store().get_string("Track_01_Lead"), "AAA,75000,,75000," + record);
  EXPECT_EQ(world->store().get_string("LastTimeTrialPlayer"), "Z ED");
}

}  // namespace

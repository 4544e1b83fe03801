// The shipped tracks as their scenes build them: each loads cleanly with every
// object the race looks up; the road lies under the whole line with room above
// it and walls beside it; a respawn never puts a car on another stretch of the
// track; the grid stands on the start straight behind the line; the scenery
// keeps off the track; and each track has what makes it what it is: the jump
// of the hilly one, the verges of the farm that cost time, the bridge where the
// long one crosses itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/frontend/menu_manager.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "game/race/pause_manager.h"
#include "game/track/car_path_follow.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/triggers_ai.h"
#include "game/track/waypoint_circuit.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/surface_manager.h"
#include "support/test_world.h"

namespace {

using engine::Vector3;

struct TrackCase {
  const char* scene;
  int laps;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.scene; }

const TrackCase kTracks[] = {{"Track_02", 3}, {"Track_03", 3}, {"Track_04", 3}, {"Track_05", 3}, {"Track_06", 2}};

/// Keeps warnings and errors while it lives.
class WarningLog {
 public:
  WarningLog() {
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level >= engine::log::Level::Warning) lines.emplace_back(line);
    });
  }
  ~WarningLog() { engine::log::set_sink({}); }
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;
  std::string Joined() const {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
  }
  std::vector<std::string> lines;
};

/// One track scene, opened as the menu opens it for a one-player arcade race.
class TrackScene {
 public:
  explicit TrackScene(const std::string& scene, int difficulty = 0, uint64_t seed = 1)
      : world(testing_support::config_for(testing_support::content_dir(), seed)) {
    world.store().set_string("Which_GameMode", "Arcade");
    world.store().set_int("HowManyPlayers", 1);
    world.store().set_int("DifficultyChoise", difficulty);
    world.scenes().load_build_list();
    world.scenes().load_scene(scene);
  }

  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < frames; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  }
  /// The object of that name, active or not.
  engine::GameObject& Object(std::string_view name) {
    for (const auto& o : world.objects())
      if (o->name == name && !o->is_destroyed()) return *o;
    throw std::runtime_error("no object " + std::string(name));
  }
  WaypointCircuit& Circuit() { return *Object("Track_Path").get_component<WaypointCircuit>(); }
  TrackLayout& Layout() { return *Object("Track_Path").get_component<TrackLayout>(); }
  TrackBuilder& Builder() { return *Object("Track_Path").get_component<TrackBuilder>(); }
  LapCounter& Laps() { return *Object("StartLine_lapCounter").get_component<LapCounter>(); }
  engine::GameObject& Built(std::string_view name) {
    engine::GameObject* o = Object(TrackBuilder::kRootName).find_child(name);
    if (!o) throw std::runtime_error("nothing built named " + std::string(name));
    return *o;
  }
  /// The cars of the race by playerNumber − 1.
  std::vector<CarController*> Cars() {
    std::vector<CarController*> cars;
    for (engine::GameObject* o : world.find_all_with_tag("Car"))
      if (auto* c = o->get_component<CarController>(); c && c->playerNumber >= 1) {
        if (cars.size() < static_cast<size_t>(c->playerNumber)) cars.resize(static_cast<size_t>(c->playerNumber));
        cars[static_cast<size_t>(c->playerNumber - 1)] = c;
      }
    return cars;
  }
  /// A ray against the built track (its ground and wall layers), not the cars.
  bool Ray(const Vector3& from, const Vector3& direction, float length, engine::RaycastHit& hit) {
    const engine::LayerMask track{(1u << Builder().groundLayer) | (1u << Builder().wallLayer)};
    return world.physics().raycast(from, direction, hit, length, track);
  }
  /// Chord distance along the line of a point of it: the sample nearest to it, one unit apart.
  float DistanceOf(const Vector3& p) {
    WaypointCircuit& line = Circuit();
    float best = 1e9f, at = 0.0f;
    for (float d = 0.0f; d < line.Length; d += 0.5f) {
      const float gap = glm::length(line.GetRoutePosition(d) - p);
      if (gap < best) best = gap, at = d;
    }
    return at;
  }

  engine::World world;
};

/// The horizontal right-hand unit vector of a direction.
Vector3 RightOf(const Vector3& direction) {
  return glm::normalize(glm::cross(Vector3(0, 1, 0), Vector3(direction.x, 0.0f, direction.z)));
}

/// Distance between two chord distances around a loop of `length`.
float AroundLoop(float a, float b, float length) {
  const float d = std::fabs(a - b);
  return std::min(d, length - d);
}

class TrackScenes : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackScenes, LoadCleanlyWithEveryObjectTheRaceLooksUp) {
  WarningLog log;
  TrackScene t(GetParam().scene);
  t.Run(1.0f);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();

  EXPECT_EQ(t.world.scenes().active_scene_name(), GetParam().scene);
  const Game_Manager& gm = *t.Object("Game_Manager").get_component<Game_Manager>();
  EXPECT_TRUE(gm.cam_P1 && gm.cam_P2 && gm.canvas_MainMenu && gm.leaderboard && gm.inventoryItemCar);
  EXPECT_TRUE(t.Object("Surface_Manager").get_component<SurfaceManager>()->grip);
  EXPECT_NE(t.Object("PauseManager").get_component<PauseManager>(), nullptr);
  EXPECT_EQ(t.Laps().lapNumber, GetParam().laps);
  EXPECT_TRUE(t.Laps().Txt_P1 && t.Laps().Txt_Timer && t.Laps().Txt_P1_Lap);
  for (int n = 1; n <= gm.howManyCarsInRace; ++n) {
    EXPECT_NE(t.world.find("Start_Position_0" + std::to_string(n)), nullptr) << n;
    const std::string target = "P" + std::to_string(n) + "_Target";
    ASSERT_NE(t.world.find(target), nullptr) << target;
    EXPECT_NE(t.world.find(target)->find_child(target + "_Part2"), nullptr) << target;
  }
  // The track interface has the pages of Track_01's (the race shows 5, 6, 7, 9, 10 and 12).
  for (int page : {5, 6, 7, 9, 10, 12}) EXPECT_TRUE(gm.canvas_MainMenu->List_GroupCanvas.at(static_cast<size_t>(page)));

  // Zones for the computer drivers, one value per grid place; respawn zones; checkpoints.
  const std::vector<engine::GameObject*> zones = t.world.find_all_with_tag("TriggerAI");
  EXPECT_GE(zones.size(), 4u);
  for (const engine::GameObject* z : zones)
    EXPECT_EQ(z->get_component<TriggersAI>()->l_allowRandomValue.size(),
              static_cast<size_t>(gm.howManyCarsInRace)) << z->name;
  EXPECT_GE(t.world.find_all_with_tag("RespawnZone").size(), 1u);
  EXPECT_GE(t.world.find_all_with_tag("Checkpoint").size(), 10u);
  EXPECT_GE(t.Builder().scenery.size() + t.Builder().scenery_report().placed.size(), 20u);
}

TEST_P(TrackScenes, RoadLiesUnderTheWholeLineWithRoomAboveAndWallsBeside) {
  TrackScene t(GetParam().scene);
  t.Run(0.02f);
  WaypointCircuit& line = t.Circuit();
  const TrackLayout& layout = t.Layout();
  const engine::LayerMask walls{1u << t.Builder().wallLayer};
  std::set<std::string> roads;
  for (const auto& w : layout.waypoints) roads.insert(w.surfaceTag.empty() ? layout.roadSurfaceTag : w.surfaceTag);
  float widest = 0.0f;
  for (const auto& w : layout.waypoints) widest = std::max(widest, w.vergeWidth);
  widest = std::max(widest, layout.vergeWidth);

  for (float d = 0.0f; d < line.Length; d += 1.0f) {
    SCOPED_TRACE("distance " + std::to_string(d));
    const RoutePoint p = line.GetRoutePoint(d);
    engine::RaycastHit hit;
    ASSERT_TRUE(t.Ray(p.position + Vector3(0, 1, 0), {0, -1, 0}, 3.0f, hit));
    EXPECT_TRUE(roads.count(hit.game_object()->tag)) << hit.game_object()->name;
    EXPECT_NEAR(hit.distance, 1.0f, 0.05f);
    // A car and its camera fit above the road everywhere, under a bridge too.
    EXPECT_FALSE(t.Ray(p.position + Vector3(0, 0.1f, 0), {0, 1, 0}, 3.0f, hit)) << hit.game_object()->name;
    const Vector3 right = RightOf(p.direction);
    for (float side : {-1.0f, 1.0f}) {
      ASSERT_TRUE(t.world.physics().raycast(p.position + Vector3(0, 0.2f, 0), side * right, hit, 30.0f, walls));
      EXPECT_EQ(hit.game_object()->tag, "Wall");
      EXPECT_GT(hit.distance, 0.5f * layout.roadWidth - 0.3f);
      EXPECT_LT(hit.distance, 0.5f * layout.roadWidth + widest + 0.3f);
    }
  }
}

TEST_P(TrackScenes, ARespawnPutsTheCarBackOnItsOwnStretchOfTrack) {
  TrackScene t(GetParam().scene);
  t.Run(0.02f);
  WaypointCircuit& line = t.Circuit();
  // Where each checkpoint lies along the line (they stand on waypoints).
  std::vector<std::pair<Vector3, float>> checkpoints;
  for (const engine::GameObject* c : t.world.find_all_with_tag("Checkpoint")) {
    const Vector3 at = c->transform.position();
    checkpoints.emplace_back(at, t.DistanceOf(at));
  }
  ASSERT_FALSE(checkpoints.empty());
  float spacing = 0.0f;
  {
    std::vector<float> along;
    for (const auto& c : checkpoints) along.push_back(c.second);
    std::sort(along.begin(), along.end());
    for (size_t k = 0; k < along.size(); ++k)
      spacing = std::max(spacing, AroundLoop(along[k], along[(k + 1) % along.size()], line.Length));
  }
  EXPECT_LT(spacing, 40.0f);
  // The respawn takes the checkpoint nearest to the car's target, which runs 1.45 ahead of it.
  for (float d = 0.0f; d < line.Length; d += 1.0f) {
    const Vector3 target = line.GetRoutePosition(d + 1.45f);
    const auto nearest = std::min_element(checkpoints.begin(), checkpoints.end(), [&](const auto& a, const auto& b) {
      return glm::length(a.first - target) < glm::length(b.first - target);
    });
    EXPECT_LE(AroundLoop(nearest->second, d, line.Length), spacing) << "a car at distance " << d
                                                                     << " would reappear at distance " << nearest->second;
  }
}

TEST_P(TrackScenes, TheGridStandsOnTheStartStraightBehindTheLine) {
  TrackScene t(GetParam().scene);
  t.Run(0.02f);
  WaypointCircuit& line = t.Circuit();
  engine::GameObject& start = t.Laps().game_object();
  const auto& box = *start.get_component<engine::BoxCollider>();
  EXPECT_TRUE(box.isTrigger);
  const float lineAt = t.DistanceOf(start.transform.position() - Vector3(0, 1, 0));
  EXPECT_GE(box.size.x, t.Layout().roadWidth + 2.0f * t.Layout().vergeWidth - 0.01f);  // across road and verges
  const int places = t.Object("Game_Manager").get_component<Game_Manager>()->howManyCarsInRace;
  for (int n = 1; n <= places; ++n) {
    SCOPED_TRACE("Start_Position_0" + std::to_string(n));
    const engine::GameObject& place = t.Object("Start_Position_0" + std::to_string(n));
    const Vector3 at = place.transform.position();
    engine::RaycastHit hit;
    ASSERT_TRUE(t.Ray(at + Vector3(0, 1, 0), {0, -1, 0}, 3.0f, hit));
    EXPECT_EQ(hit.game_object()->tag, t.Layout().roadSurfaceTag);
    EXPECT_NEAR(hit.distance, 1.0f, 0.02f);  // on the road, not under it
    const float along = t.DistanceOf(at);
    EXPECT_GT(lineAt - along, 1.0f);  // behind the line, outside its trigger
    EXPECT_LT(lineAt - along, 16.0f);
    EXPECT_GT(glm::dot(place.transform.forward(), line.GetRoutePoint(along).direction), 0.99f);
  }
}

TEST_P(TrackScenes, SceneryStandsOffTheTrackWithoutColliders) {
  TrackScene t(GetParam().scene);
  t.Run(0.02f);
  const std::string ground = t.Builder().groundTag;
  const engine::GameObject& scenery = t.Built("Scenery");
  EXPECT_EQ(scenery.get_component_in_children<engine::Collider>(true), nullptr);
  for (const engine::GameObject* mesh : scenery.children())
    EXPECT_NE(mesh->get_component<engine::MeshRenderer>(), nullptr) << mesh->name;
  // What the designer placed and what the decorations scattered stands on the ground.
  std::vector<std::pair<std::string, Vector3>> feet;
  for (const SceneryItem& item : t.Builder().scenery)
    if (item.kind != SceneryKind::Hill) feet.emplace_back(std::string(enum_name(item.kind)), item.position);
  for (const SceneryReport::Footprint& f : t.Builder().scenery_report().placed)
    feet.emplace_back("decor " + std::string(enum_name(f.kind)), Vector3(f.centre.x, 0.0f, f.centre.y));
  EXPECT_FALSE(feet.empty());
  const SceneryReport& r = t.Builder().scenery_report();
  std::cout << GetParam().scene << " scenery: " << t.Builder().scenery.size() << " designed + " << r.placed.size()
            << " scattered, " << r.kerbs.size() << " kerb pieces, " << r.chevrons.size() << " chevrons, "
            << r.tyreWallPieces << " tyre wall pieces, " << r.triangles << " triangles in " << r.drawCalls
            << " meshes, built in " << r.buildMilliseconds << " ms\n";
  EXPECT_LT(r.drawCalls, 40u);
  EXPECT_TRUE(r.startLine);
  for (const auto& [what, at] : feet) {
    SCOPED_TRACE(what + " at " + std::to_string(at.x) + ", " + std::to_string(at.z));
    engine::RaycastHit hit;
    ASSERT_TRUE(t.Ray({at.x, 60.0f, at.z}, {0, -1, 0}, 120.0f, hit));
    EXPECT_EQ(hit.game_object()->tag, ground) << "stands on " << hit.game_object()->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackScenes, ::testing::ValuesIn(kTracks),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(TrackScenesLook, EveryTrackHasItsOwnSkyAndGround) {
  std::vector<std::string> scenes{"Track_01"};
  for (const TrackCase& c : kTracks) scenes.emplace_back(c.scene);
  std::vector<engine::Color> skies;
  std::set<std::string> grounds;
  for (const std::string& scene : scenes) {
    TrackScene t(scene);
    const engine::Color sky = t.Object("Cam_P1").get_component<engine::Camera>()->backgroundColor;
    EXPECT_EQ(t.Object("Cam_P2").get_component<engine::Camera>()->backgroundColor, sky) << scene;
    for (const engine::Color& other : skies) EXPECT_NE(sky, other) << scene;
    skies.push_back(sky);
    grounds.insert(t.Builder().groundTag);
  }
  EXPECT_GE(grounds.size(), 5u);
}

// ---------------------------------------------------------------- what makes each track

/// The most physics steps in a row that a computer car spends with no wheel on the ground, per car.
std::vector<int> LongestFlights(TrackScene& t, float seconds) {
  std::vector<int> longest, current;
  const int frames = static_cast<int>(std::lround(seconds / 0.02f));
  for (int i = 0; i < frames; ++i) {
    t.world.step_frame_us(engine::World::kFixedStepUs);
    const std::vector<CarController*> cars = t.Cars();
    longest.resize(cars.size(), 0);
    current.resize(cars.size(), 0);
    for (size_t k = 1; k < cars.size(); ++k) {
      const CarController* car = cars[k];
      const bool flying = car && !car->b_CountdownActivate && !car->b_CarIsRespawning &&
                          car->NumberOfWheelThatTouchGround == 0;
      current[k] = flying ? current[k] + 1 : 0;
      longest[k] = std::max(longest[k], current[k]);
    }
  }
  return longest;
}

TEST(AlpineRidge, ClimbsOverCrestsAndThrowsTheCarsIntoTheAirAtTheJump) {
  TrackScene t("Track_04", 2);
  float low = 1e9f, high = -1e9f;
  for (const auto& w : t.Layout().waypoints) {
    low = std::min(low, w.position.y);
    high = std::max(high, w.position.y);
  }
  EXPECT_GE(high - low, 6.0f);
  EXPECT_GT(t.Layout().embankmentSlope, 0.0f);  // raised stretches stand on banks, not on air
  EXPECT_NO_THROW(t.Built("Earthworks").find_child("Embankment")->get_component<engine::MeshCollider>());

  // The first lap takes about a minute and a half; every computer car flies at the kicker.
  const std::vector<int> flights = LongestFlights(t, 95.0f);
  ASSERT_GE(flights.size(), 4u);
  for (size_t k = 1; k < flights.size(); ++k) EXPECT_GE(flights[k], 8) << "car " << k + 1;  // 0.16 s or more
}

TEST(DustyFarm, DirtAndLongGrassVergesCostACarItsSpeed) {
  TrackScene t("Track_05");
  t.Run(4.0f);  // past the countdown
  const TrackLayout& layout = t.Layout();
  WaypointCircuit& line = t.Circuit();
  CarController& car = *t.Cars().at(0);  // player 1's car, nobody at its wheel
  // From rest, flat out for two seconds along the line, on a stretch of the given verge or on the road.
  auto speed_on = [&](const std::string& verge) {
    for (size_t k = 0; k + 1 < layout.waypoints.size(); ++k) {
      const auto& w = layout.waypoints[k];
      if (w.vergeSurfaceTag != verge || layout.waypoints[k + 1].vergeSurfaceTag != verge) continue;
      const RoutePoint p = line.GetRoutePoint(line.distances[k]);
      const float lateral = verge.empty() ? 0.0f : 0.5f * layout.roadWidth + 0.5f * w.vergeWidth;
      car.game_object().transform.set_position(p.position + RightOf(p.direction) * lateral + Vector3(0, 0.15f, 0));
      car.game_object().transform.set_rotation(engine::Transform::look_rotation(p.direction));
      car.rb->set_velocity({0, 0, 0});
      car.rb->set_angular_velocity({0, 0, 0});
      car.b_btn_Acce = true;
      t.Run(2.0f);  // long enough to reach the surface's top speed, short enough to stay on a bend's verge
      car.b_btn_Acce = false;
      engine::RaycastHit hit;
      EXPECT_TRUE(t.Ray(car.transform().position(), {0, -1, 0}, 2.0f, hit));
      EXPECT_EQ(hit.game_object()->tag, verge.empty() ? layout.roadSurfaceTag : verge) << "ran off its stretch";
      return glm::length(car.rb->velocity());
    }
    ADD_FAILURE() << "no stretch with " << verge << " verges";
    return 0.0f;
  };
  const float road = speed_on("");
  const float dirt = speed_on("Dirt");
  const float grass = speed_on("LongGrass");
  // Two seconds from rest are well before any top speed: the verges' extra rolling resistance shows.
  EXPECT_GT(road, 2.0f);
  EXPECT_LT(dirt, 0.95f * road);
  EXPECT_LT(grass, 0.8f * road);
}

TEST(AutumnLakes, TheLongTrackCrossesItselfOnABridge) {
  TrackScene t("Track_06");
  t.Run(0.02f);
  WaypointCircuit& line = t.Circuit();
  EXPECT_GT(line.Length, 500.0f);
  // The two passes of the crossing: points of the line above one another, far apart along it.
  float lower = -1.0f, upper = -1.0f;
  for (float a = 0.0f; a < line.Length && lower < 0.0f; a += 0.5f)
    for (float b = a + 60.0f; b < line.Length - 60.0f + a && lower < 0.0f; b += 0.5f) {
      const Vector3 pa = line.GetRoutePosition(a), pb = line.GetRoutePosition(b);
      if (glm::length(Vector3(pa.x - pb.x, 0.0f, pa.z - pb.z)) < 0.5f) {
        lower = pa.y < pb.y ? a : b;
        upper = pa.y < pb.y ? b : a;
      }
    }
  ASSERT_GE(lower, 0.0f) << "no crossing";
  const Vector3 low = line.GetRoutePosition(lower), high = line.GetRoutePosition(upper);
  EXPECT_GT(high.y - low.y, 3.5f);
  // From above, the bridge's road; from under the bridge, the road below.
  engine::RaycastHit hit;
  ASSERT_TRUE(t.Ray(high + Vector3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.game_object()->tag, t.Layout().roadSurfaceTag);
  EXPECT_NEAR(hit.point.y, high.y, 0.1f);
  ASSERT_TRUE(t.Ray(low + Vector3(0, 2, 0), {0, -1, 0}, 5.0f, hit));
  EXPECT_NEAR(hit.point.y, low.y, 0.1f);
  ASSERT_TRUE(t.Ray(low + Vector3(0, 0.5f, 0), {0, 1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.game_object()->name, "Bridges");
  // A checkpoint at the crossing on either level.
  for (const Vector3& at : {low, high}) {
    float nearest = 1e9f;
    for (const engine::GameObject* c : t.world.find_all_with_tag("Checkpoint"))
      nearest = std::min(nearest, glm::length(c->transform.position() - at));
    EXPECT_LT(nearest, 1.0f);
  }
}

}  // namespace

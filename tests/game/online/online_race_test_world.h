#pragma once
// An online race on Track_01 in a test: a World on the game's content with the
// stored mode "OnlineMultiPlayer", a LocalRaceLink standing in for the
// network, and the driver that runs the frames.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/online/local_race_link.h"
#include "game/online/online_race.h"
#include "game/online/online_race_driver.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"
#include "support/test_world.h"

namespace online_test {

inline online::RaceSetup RaceSetupOf(std::vector<online::RacePlayer> players, int local_slot, int laps = 3,
                               uint64_t seed = 7) {
  online::RaceSetup s;
  s.track_scene = "Track_01";
  s.laps = laps;
  s.seed = seed;
  s.local_slot = local_slot;
  s.players = std::move(players);
  return s;
}

/// One machine of an online race.
struct Machine {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<online::LocalRaceLink> link;
  std::unique_ptr<online::OnlineRaceDriver> driver;

  Machine() {
    world = std::make_unique<engine::World>(testing_support::config_for(testing_support::content_dir()));
    world->scenes().load_build_list();
  }
  ~Machine() { online::OnlineRace::SetLink(nullptr); }

  /// Opens the track online; the load frame lasts `load_frame_us` (a machine's own pace).
  void Open(online::RaceSetup setup, int input_delay = 3, int64_t load_frame_us = engine::World::kFixedStepUs) {
    link = std::make_unique<online::LocalRaceLink>(std::move(setup), input_delay);
    world->store().set_string("Which_GameMode", "OnlineMultiPlayer");
    online::OnlineRace::SetLink(link.get());
    world->scenes().load_scene("Track_01");
    world->step_frame_us(load_frame_us);  // starts the race manager, which adds the online race
    online::OnlineRace::SetLink(nullptr);  // the race keeps its link
    driver = std::make_unique<online::OnlineRaceDriver>(*link);
  }
  /// Runs the frames up to (not including) `frame`, headless, as far as the race lets it.
  int RunTo(uint32_t frame) {
    link->hold_from(frame);
    const int ran = driver->tick(*world, 0.0, false);
    link->release();
    return ran;
  }

  online::OnlineRace& Race() const { return *online::OnlineRace::Of(*world); }
  Game_Manager& Manager() const { return *world->find("Game_Manager")->get_component<Game_Manager>(); }
  CarController& Car(int slot) const { return *Race().CarOf(slot); }
  /// Distance the car has come from its start position (level).
  float Moved(int slot) const {
    const engine::GameObject* start = world->find(Game_Manager::StartPositionName(slot));
    engine::Vector3 d = Car(slot).transform().position() - start->transform.position();
    d.y = 0;
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
};

}  // namespace online_test

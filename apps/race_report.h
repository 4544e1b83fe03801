#pragma once
// Watching a race from the command line: lap times and respawns per car, the
// end conditions of --until, and the results printed after the run (a table
// for people, JSON for `vexo report`).

#include <string>
#include <vector>

#include "engine/core/system.h"

namespace engine {
class World;
}

class RaceReport final : public engine::System {
 public:
  /// One car's race so far, in the order of the results (place 1 first, unplaced cars last).
  struct CarResult {
    int place = 0;             ///< 0: not ranked yet
    std::string car;           ///< the car's object name
    std::string driver;        ///< "player", "autopilot" (player 1 driven by --autopilot) or "computer";
                               ///< in an online race a player's name for every player's car
    float race_time = 0.0f;    ///< seconds at the finish; 0: not finished
    float best_lap = 0.0f;     ///< seconds; 0: no full lap yet
    int respawns = 0;
    bool finished = false;
    int laps = 0;              ///< full laps driven
    int contacts = 0;          ///< contacts begun with another car (computer-driven cars only)
    float longest_roll_back = 0.0f;  ///< seconds, longest backward roll not meant as reversing (computer-driven)
  };

  /// Samples laps and respawns once per frame.
  void end_frame(engine::World& world) override;
  /// A new scene races anew (the races of a championship follow each other).
  void scene_unloading(engine::World&) override { cars_.clear(); }

  /// The race end has shown a result page (arcade, championship or time-trial name entry).
  static bool result_page_shown(engine::World& world);
  /// Every car of the race has crossed the line after its last lap.
  static bool all_cars_finished(engine::World& world);

  /// Every car of the race; empty when the scene has no race.
  std::vector<CarResult> results(engine::World& world) const;
  /// Place, car, driver, race time, best lap and respawns, one line per car.
  std::string table(engine::World& world) const;
  /// The results as JSON ({"scene", "cars": [{place, car, driver, race_time, best_lap, respawns,
  /// finished, laps, contacts, longest_roll_back}]}, times in seconds, null when not reached); throws engine::DataError when
  /// the file cannot be written.
  void write_results(engine::World& world, const std::string& path) const;

 private:
  struct CarWatch {
    int lap = 0;
    float lap_start = 0.0f;
    float best_lap = 0.0f;  // 0: no full lap yet
    int laps = 0;
    int respawns = 0;
    bool respawning = false;
  };
  std::vector<CarWatch> cars_;
};

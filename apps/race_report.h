#pragma once
// Watching a race from the command line: lap times and respawns per car, the
// end conditions of --until, and the results table printed after the run.

#include <string>
#include <vector>

#include "engine/core/system.h"

namespace engine {
class World;
}

class RaceReport final : public engine::System {
 public:
  /// Samples laps and respawns once per frame.
  void end_frame(engine::World& world) override;

  /// The race end has shown a result page (arcade, championship or time-trial name entry).
  static bool result_page_shown(engine::World& world);
  /// Every car of the race has crossed the line after its last lap.
  static bool all_cars_finished(engine::World& world);

  /// Place, car, player or computer, race time, best lap and respawns, one line per car.
  std::string table(engine::World& world) const;

 private:
  struct CarWatch {
    int lap = 0;
    float lap_start = 0.0f;
    float best_lap = 0.0f;  // 0: no full lap yet
    int respawns = 0;
    bool respawning = false;
  };
  std::vector<CarWatch> cars_;
};

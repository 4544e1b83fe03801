#pragma once
// Runs an online race's frames on this machine: the application's frame loop
// hands it the World instead of stepping the World itself while a race link is
// racing. Each frame it samples the local player's controls, hands them to the
// link, and, once every player's input for the next frame is there, applies
// them to the cars and runs exactly one 20 ms frame. Every kHashEveryFrames
// frames it reports the race-state hash.

#include <cstdint>

#include "game/online/race_link.h"

namespace engine {
class World;
}

namespace online {

class OnlineRaceDriver {
 public:
  explicit OnlineRaceDriver(RaceLink& link) : link_(link) {}

  /// Pumps the link and runs the frames that are due. `real_seconds` is the wall time since the
  /// last call; with `paced` the race keeps to real time (catching up a few frames at most when
  /// behind), without it (headless) it runs every frame that is ready. Returns the frames run.
  int tick(engine::World& world, double real_seconds, bool paced);

  uint32_t frame() const { return frame_; }  ///< the next frame to run
  uint64_t last_hash() const { return last_hash_; }

 private:
  RaceLink& link_;
  uint32_t frame_ = 0;
  uint64_t last_hash_ = 0;
  double owed_seconds_ = 0;
};

}  // namespace online

#pragma once
// Runs an online race's frames on this machine: the application's frame loop
// hands it the World instead of stepping the World itself while a race link is
// racing. Each frame it samples the local player's controls, hands them to the
// link, and, once every player's input for the next frame is there, applies
// them to the cars and runs exactly one 20 ms frame. Every kHashEveryFrames
// frames it reports the race-state hash (after frames 49, 99, 149, …).
//
// It drives the scene's online::OnlineRace (online_race.h): the race builds
// its grid in frame 0, runs the countdown and applies the inputs just before
// each frame. While the race waits (the link has not started, an input is
// late) tick() runs nothing and returns 0: the caller keeps its window alive.
// On a link failure no frame runs any more and the race shows the line; once
// the race is over (results final) or failed, InLockstep() is false and the
// caller steps the World itself again (the result page's buttons need frames).

#include <cstdint>
#include <optional>

#include "game/online/local_input.h"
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
  RaceLink& link() const { return link_; }

  /// Most frames one paced tick runs to catch up with real time.
  static constexpr int kMaxCatchUpFrames = 4;

  /// Whether the World's frames belong to an online race now: its scene has an online race on
  /// this link, loaded and neither over nor failed. The frame loop hands frames to tick() then.
  static bool InLockstep(engine::World& world, const RaceLink& link);

 private:
  /// One frame: submit the local controls (once per frame), run it when its inputs are there.
  bool RunOne(engine::World& world);

  RaceLink& link_;
  uint32_t frame_ = 0;
  uint64_t last_hash_ = 0;
  double owed_seconds_ = 0;
  bool submitted_ = false;  ///< the local controls for frame_ went out
  bool failed_ = false;
  std::optional<LocalBindings> bindings_[2];  ///< players 1 and 2's keys, read at the first frame
};

}  // namespace online

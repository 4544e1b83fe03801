/*
 * Turns inputs that are ready on the link into simulated frames. tick() pumps the link, then
 * repeats RunOne() until an input is missing, the time owed is spent or the race leaves lockstep.
 * RunOne() puts one World step between the race's BeforeFrame and AfterFrame, and frame_ moves on
 * only after that step, so the next tick retries a waiting frame.
 */
#include "game/online/online_race_driver.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/online/online_race.h"
#include "game/online/race_state_hash.h"

namespace online {

bool OnlineRaceDriver::InLockstep(engine::World& world, const RaceLink& link) {
  const OnlineRace* race = OnlineRace::Of(world);
  return race && race->link() == &link && race->InLockstep();
}

bool OnlineRaceDriver::RunOne(engine::World& world) {
  OnlineRace* race = OnlineRace::Of(world);
  // submitted_ stays set while the frame waits for the others, so a retry neither samples the
  // controls again nor submits a second value.
  if (!submitted_) {
    uint8_t bits = 0;
    if (race && race->LocalControlsLive()) {
      if (!bindings_[0]) {
        bindings_[0] = LoadBindings(world, 1);
        bindings_[1] = LoadBindings(world, 2);
      }
      bits = SampleLocalInput(world, *bindings_[0], *bindings_[1]);
    }
    link_.submit_local(frame_, bits);
    submitted_ = true;
  }
  if (!link_.frame_ready(frame_)) return false;
  const FrameInputs inputs = link_.frame_inputs(frame_);
  if (race) race->BeforeFrame(frame_, inputs);
  world.step_frame_us(kFrameUs);
  if (race) race->AfterFrame(frame_);
  ++frame_;
  submitted_ = false;
  // frame_ already names the next frame here, so the hash belongs to frame_ - 1.
  if (frame_ % kHashEveryFrames == 0) {
    last_hash_ = RaceStateHash(world);
    link_.report_hash(frame_ - 1, last_hash_);
  }
  return true;
}

int OnlineRaceDriver::tick(engine::World& world, double real_seconds, bool paced) {
  link_.pump();
  if (failed_) return 0;
  if (const std::string failure = link_.failure(); !failure.empty()) {
    failed_ = true;
    if (OnlineRace* race = OnlineRace::Of(world))
      race->Fail(failure);
    else
      engine::log::error("online race: " + failure);
    return 0;
  }
  if (!link_.started() || !InLockstep(world, link_)) return 0;

  constexpr double kFrameSeconds = kFrameUs * 1e-6;
  if (paced) {
    // Real time owed to the race; a long stall is not made up beyond a few frames.
    owed_seconds_ = std::min(owed_seconds_ + std::max(real_seconds, 0.0), kMaxCatchUpFrames * kFrameSeconds);
  }
  int ran = 0;
  while (InLockstep(world, link_)) {
    // With 0.05 s owed, two 0.02 s frames run and 0.01 s carries over to the next tick.
    if (paced && (owed_seconds_ < kFrameSeconds || ran >= kMaxCatchUpFrames)) break;
    if (!RunOne(world)) break;
    ++ran;
    if (paced) owed_seconds_ -= kFrameSeconds;
  }
  return ran;
}

}  // namespace online

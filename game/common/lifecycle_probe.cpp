/*
 * Logs lifecycle callbacks and counts frames and timed wakes in fields that can be inspected.
 */
#include "game/common/lifecycle_probe.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(LifecycleProbe)

void LifecycleProbe::on_create() { engine::log::info(message + ": created on " + game_object().name); }

void LifecycleProbe::on_start() {
  engine::log::info(message + ": start");
  // The name must match the one registered in operations().
  start_sequence("I_Wake");
}

void LifecycleProbe::on_update() {
  // Frames are counted even when logFrames is off.
  ++framesSeen;
  if (logFrames)
    engine::log::debug(message + ": frame " + std::to_string(framesSeen) + " at " + std::to_string(world().time()) + " s");
}

engine::Sequence LifecycleProbe::I_Wake() {
  // The endless loop does not block the game, because each pass suspends at co_await.
  for (;;) {
    co_await engine::WaitForSeconds{interval};
    ++wakeCount;
    lastWakeTime = world().time();
    engine::log::info(message + ": woke after " + std::to_string(interval) + " s (wake " + std::to_string(wakeCount) +
                      ")");
  }
}

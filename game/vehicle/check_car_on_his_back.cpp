/*
 * Entering the roof trigger starts a timer sequence that counts frame time, and a timer that
 * reaches kRoofTime calls RespawnTheCar on the car. Start and stop are linked only through the
 * sequence name, so both must keep using kTimerName.
 */
#include "game/vehicle/check_car_on_his_back.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/common/math_helpers.h"

VEXO_REGISTER_COMPONENT(CheckCarOnHisBack)

namespace {
constexpr std::string_view kTimerName = "CarOnBackTimer";
}  // namespace

void CheckCarOnHisBack::on_start() {
  boxCollider = game_object().get_component<engine::BoxCollider>();
  if (!carController) carController = game_object().get_component_in_parent<CarController>();
  if (!boxCollider)
    engine::log::error("CheckCarOnHisBack on '" + game_object().name +
                       "': field 'boxCollider': the object carries no BoxCollider; the roof is not watched");
  if (!carController)
    engine::log::error("CheckCarOnHisBack on '" + game_object().name +
                       "': field 'carController': no car set and none above; the roof is not watched");
}

void CheckCarOnHisBack::on_trigger_enter(engine::Collider& other) {
  if (!boxCollider || !game_object().active_in_hierarchy()) return;
  const std::string& tag = other.game_object().tag;
  if (tag == "TriggerStart" || tag == "TriggerAI" || !boxCollider->enabled()) return;
  // Each contact runs its own timer (a start by name would replace the running one).
  world().start_runner(*this, kTimerName, CarOnBackTimer());
}

void CheckCarOnHisBack::on_trigger_exit(engine::Collider&) { stop_sequence(kTimerName); }

void CheckCarOnHisBack::Pause() { b_Pause = true; }

engine::Sequence CheckCarOnHisBack::CarOnBackTimer() {
  float s = 0.0f;
  while (true) {
    // Tested before the frame's time is added, so the respawn comes one pass after the count is
    // full: with frames of 0.5 s the fourth pass brings s to 2.0 and the fifth respawns the car.
    if (s >= kRoofTime) {
      if (carController) carController->RespawnTheCar();
      co_return;
    }
    // While paused the loop still yields every frame and s keeps its value, so the count is
    // frozen, not reset.
    if (!b_Pause) s = MoveTowards(s, kRoofTime, world().delta_time());
    co_await engine::NextFrame{};
  }
}

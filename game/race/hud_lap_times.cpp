/*
 * Turns the lap counter's running clock and lap numbers into lap times for one player. Each late
 * update compares the car's lap number with the one last seen; a rise closes the lap, and the
 * difference between two clock readings is its time. The texts are then rewritten from the stored
 * times, so nothing is shown until the counter reports that it is set up.
 */
#include "game/race/hud_lap_times.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/progress/lap_counter.h"

VEXO_REGISTER_COMPONENT(HUD_LapTimes)

bool HUD_LapTimes::check_fields(std::string& field, std::string& problem) const {
  if (playerIndex < 0 || playerIndex > 1) {
    field = "playerIndex";
    problem = std::to_string(playerIndex) + " is not 0 or 1 (player 1 or player 2)";
    return false;
  }
  return true;
}

std::string HUD_LapTimes::LapText(float seconds) { return "LAP " + LapCounter::RaceClockText(std::max(seconds, 0.0f)); }

// Negative means no lap completed yet, which is how best_ starts.
std::string HUD_LapTimes::BestText(float seconds) {
  return seconds < 0.0f ? std::string("BEST --:---") : "BEST " + LapCounter::RaceClockText(seconds);
}

void HUD_LapTimes::on_start() {
  if (!lapCounter)
    if (engine::GameObject* o = world().find(LapCounter::kObjectName)) lapCounter = o->get_component<LapCounter>();
  if (!lapCounter)
    engine::log::error("HUD_LapTimes on '" + game_object().name + "': field 'lapCounter': no lap counter is set or on '" +
                       std::string(LapCounter::kObjectName) + "'; the clock and lap times stay empty");
  if (obj_FinalLap) obj_FinalLap->set_active(false);
}

void HUD_LapTimes::on_late_update() {
  const LapCounter* lc = lapCounter.get();
  if (!lc || !lc->initDone) return;
  const auto i = static_cast<std::size_t>(playerIndex);
  if (i >= lc->carLap.size() || i >= lc->raceFinished.size()) return;

  // The banner's time runs down first, so a banner shown this frame stays its full time.
  if (banner_left_ > 0.0f) {
    banner_left_ -= world().delta_time();
    if (banner_left_ <= 0.0f && obj_FinalLap) obj_FinalLap->set_active(false);
  }
  const float now = lc->Timer;
  const int lap = lc->carLap[i];
  const bool finished = lc->raceFinished[i];
  // The first lap number seen is only adopted, so going from 0 to 1 completes no lap. The start
  // stays at 0, which times the first lap from the clock's zero.
  if (lap_ == 0) {
    lap_ = lap;
  } else if (lap > lap_) {
    // The lap just completed (a respawn never moves the counter back, so one step per lap).
    const float done = now - lap_start_;
    // Laps ending at 62.5 and 122.0 take 62.5 and 59.5 seconds, so the best becomes 59.5.
    best_ = best_ < 0.0f ? done : std::min(best_, done);
    last_lap_ = done;
    lap_start_ = now;
    lap_ = lap;
    if (lap == lc->lapNumber && lc->lapNumber > 1 && obj_FinalLap) {
      obj_FinalLap->set_active(true);
      banner_left_ = finalLapSeconds;
    }
  }
  // On a lap change this restarts the shown time at 0 in the same frame, unless the car has
  // finished; then the completed time stands.
  if (!finished) last_lap_ = now - lap_start_;

  if (txt_Clock) txt_Clock->text = LapCounter::RaceClockText(now);
  if (txt_LapTime) txt_LapTime->text = LapText(last_lap_);
  if (txt_BestLap) txt_BestLap->text = BestText(best_);
}

#pragma once
// HUD_LapTimes: one human player's clock and lap times, from the lap counter.
// Each player's heads-up group has its own, so in split screen every half
// shows its clock inside the half. Every frame, once the lap counter is set
// up: txt_Clock shows the race clock; txt_LapTime the time of the lap the car
// is on ("LAP " and the clock form); txt_BestLap the best completed lap
// ("BEST --:---" before the first). A lap ends when the car's lap number goes
// up; after the finish the last lap's time stays. When the car starts the
// race's last lap (of a race of two laps or more), obj_FinalLap is shown for
// finalLapSeconds, then hidden again.
//
// All texts are optional; the lap counter is found on "StartLine_lapCounter"
// when the field is empty.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class LapCounter;

class HUD_LapTimes : public engine::Component {
  VEXO_COMPONENT(HUD_LapTimes)
 public:
  engine::Ref<LapCounter> lapCounter;
  int playerIndex = 0;  ///< 0 player 1, 1 player 2 (the lap counter's row)
  engine::Ref<engine::Text> txt_Clock;
  engine::Ref<engine::Text> txt_LapTime;
  engine::Ref<engine::Text> txt_BestLap;
  engine::Ref<engine::GameObject> obj_FinalLap;  ///< the "Final lap" banner, hidden until then
  float finalLapSeconds = 3.0f;

  template <class V>
  void fields(V& v) {
    v("lapCounter", lapCounter);
    v("playerIndex", playerIndex);
    v("txt_Clock", txt_Clock);
    v("txt_LapTime", txt_LapTime);
    v("txt_BestLap", txt_BestLap);
    v("obj_FinalLap", obj_FinalLap);
    v("finalLapSeconds", finalLapSeconds);
  }

  bool check_fields(std::string& field, std::string& problem) const override;
  void on_start() override;
  /// After every update, so the lap counter's clock has already moved this frame.
  void on_late_update() override;

  /// Best completed lap in seconds; negative before the first.
  float BestLap() const { return best_; }
  /// "LAP " followed by the race clock form of `seconds`.
  static std::string LapText(float seconds);
  /// "BEST " and the clock form, or "BEST --:---" for a negative time.
  static std::string BestText(float seconds);

 private:
  int lap_ = 0;            ///< the lap number last seen; 0 before the first frame
  float lap_start_ = 0.0f; ///< race clock when that lap began
  float last_lap_ = 0.0f;  ///< the current (or, after the finish, last) lap's time
  float best_ = -1.0f;
  float banner_left_ = 0.0f;
};

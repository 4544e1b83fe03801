#pragma once
// TriggersAI: a trigger zone on the track (tagged "TriggerAI") that changes how
// the computer drivers take the next stretch. Per car of the race it holds a
// value for the driver's allowRandomValues, a sideways target offset and a
// percent chance. When a car enters the zone one number 0…100 is drawn; the
// entering car's driver, when enabled and the number is at most its chance,
// takes the zone's values.
//
// The lists are indexed like the race's car list (playerNumber − 1), so they hold
// one value per car of the grid (Game_Manager.howManyCarsInRace): a car past the
// lists is left alone by the zone (reported when the list arrives). `l_Cars` is
// filled by InitTriggersAI when the race manager has built its grid; the other
// three lists are designer data.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/race/car_list_receiver.h"
#include "game/track/car_ai.h"

class TriggersAI : public engine::Component, public RaceCarListReceiver {
  VEXO_COMPONENT(TriggersAI)
 public:
  bool SeeInspector = false;                   ///< authoring display flag
  std::vector<engine::Ref<CarAI>> l_Cars;      ///< the drivers of the race's cars, in car-list order
  std::vector<bool> l_allowRandomValue;        ///< per car: its allowRandomValues in this zone
  std::vector<float> l_targetsValues;          ///< per car: its target's sideways offset in this zone
  std::vector<int> successRate_BestTargetPos;  ///< per car: the zone applies when the draw is at most this

  template <class V>
  void fields(V& v) {
    v("SeeInspector", SeeInspector);
    v("l_Cars", l_Cars);
    v("l_allowRandomValue", l_allowRandomValue);
    v("l_targetsValues", l_targetsValues);
    v("successRate_BestTargetPos", successRate_BestTargetPos);
  }

  /// A zone whose offsets or chances are shorter than its l_allowRandomValue is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Takes the CarAI of every car of the race's list at the car's index (an empty entry of
  /// the list, or a car without a CarAI, keeps its place with an empty entry); replaces
  /// what an earlier call took. A zone with fewer values than cars is reported.
  void InitTriggersAI(const std::vector<engine::Ref<CarController>>& carAI) override;

  /// The zone rule, for colliders tagged "Car".
  void on_trigger_enter(engine::Collider& other) override;
};

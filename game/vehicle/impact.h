#pragma once
// impact: what a car does when another car hits it. The car loses its grip and
// (for a human) its keyboard throttle for a short lock-out, gets a push against
// its own direction of travel and plays a bump. The hit is a big one (1 s
// lock-out, harder push and bump) when a human driver rams it with a charged
// turn: a human car charges by holding at least its base top speed for
// TimeToEnableBigImpact seconds, and a hit it deals during the first
// TimeToTurnBeforeImpact seconds of its next turn counts as big. Ending that
// turn or turning longer discharges it; it charges again only after dropping
// below top speed. Computer cars never charge.
//
// After the lock-out the car gets fixed grip values (BrakeForce 35, Coeff 0.2,
// CoeffZ 1.5) whatever it had before, a surface's values included.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"

class impact : public engine::Component {
  VEXO_COMPONENT(impact)
 public:
  engine::Ref<engine::AudioSource> audioSource;  ///< bump sound: the source on the car's object, taken on start
  engine::Ref<CarController> carControl;         ///< the car, taken on start
  engine::Ref<CarAI> carAI;                      ///< the car's computer driver, once seen enabled (none: a human car)
  float power = 0.5f;                            ///< strength of the last push (0.5 or 0.75)
  bool b_CheckBigImpactStep_One = false;         ///< charged: long enough at top speed
  bool b_CheckBigImpactStep_Two = false;         ///< charged and turning: a hit dealt now is big
  float BigImpactGauge = 0.0f;                   ///< seconds at or above MaxSpeed, up to TimeToEnableBigImpact
  float TimeToEnableBigImpact = 0.5f;
  float TurnGauge = 0.0f;                        ///< seconds turning while charged, up to TimeToTurnBeforeImpact
  float TimeToTurnBeforeImpact = 0.5f;
  float timerDisableAccelerationAndRotation = 0.25f;  ///< lock-out of the last hit (0.25 or 1)

  template <class V>
  void fields(V& v) {
    v("audioSource", audioSource);
    v("carControl", carControl);
    v("carAI", carAI);
    v("power", power);
    v("b_CheckBigImpactStep_One", b_CheckBigImpactStep_One);
    v("b_CheckBigImpactStep_Two", b_CheckBigImpactStep_Two);
    v("BigImpactGauge", BigImpactGauge);
    v("TimeToEnableBigImpact", TimeToEnableBigImpact);
    v("TurnGauge", TurnGauge);
    v("TimeToTurnBeforeImpact", TimeToTurnBeforeImpact);
    v("timerDisableAccelerationAndRotation", timerDisableAccelerationAndRotation);
  }
  template <class R>
  void operations(R& r) {
    r("StopAcceleration", &impact::StopAcceleration);
  }

  /// Takes the car and the bump sound; with the championship's skid marks switched off,
  /// removes the car's Vexo_Skid.
  void on_start() override;
  /// Charges and discharges a human car's big impact.
  void on_update() override;
  /// Being hit by another car: grip off, push, bump, lock-out.
  void on_collision_enter(const engine::Collision& collision) override;

  /// Timed sequence: the lock-out. Keyboard throttle off for timerDisableAccelerationAndRotation
  /// seconds, then the driver moves again and the car gets the fixed grip values.
  engine::Sequence StopAcceleration();

  /// Grip values a car gets back when its lock-out ends.
  static constexpr float kRestoredBrakeForce = 35.0f;
  static constexpr float kRestoredCoeff = 0.2f;
  static constexpr float kRestoredCoeffZ = 1.5f;

 private:
  void Discharge();
};

#pragma once
// CarAI: the computer driver. A computer car is an ordinary CarController with
// this component enabled; the driver presses the same four controls a human
// presses (accelerate, brake, left, right) and writes the car's turning rate
// (eulerAngleVelocity.y). The race bootstrap disables it on the human cars.
//
// Every physics step, unless the car's impact handling holds it (b_Impact):
//   * while the car respawns or the countdown holds it, the pedals are released
//     and nothing else happens;
//   * otherwise: obstacle scan (five rays ahead, two side rays on the right),
//     steering toward the target "P<n>_Target_Part2", throttle, stuck detection.
//
// Stuck detection: a car slower than 0.2 (forward speed) starts
// "WaitBeforeGoBackward": after carWaitBeforeBackwardDuration seconds it reverses
// for carBackwardDuration seconds if it is still slow, up to three times in a
// row; the fourth detection in a row asks the car to respawn instead.
//
// Obstacle rays start inside the car's own colliders: they look past the car's
// own shapes, so that a mask with the cars' layer sees the other cars only.
//
// Side by side: when both right-hand side rays touch another car,
// "Take_Decision_Because_Car_Touch_Other_Car_On_His_Right" waits 1 s, then for
// 3 s lowers the car's Force by up to 80, never below half of its own force (so
// the car slows but still drives forward), and moves its target 0.15 to the left
// while the other car's target moves 0.15 to the right. Player 1's car on the
// autopilot (a stand-in for a human driver) never makes room; the car alongside
// it still does.
//
// Hit by a human car (relative speed above 1.5): the pedals are released and
// the car coasts 0.5 s (speed up to 5) or 1 s ("WaitAfterContact").
//
// Handicaps: on start the driver copies its row of the difficulty table (the
// DifficultyManager on "Game_Manager", entry "DifficultyChoise", element
// playerNumber − 2 of each list) and draws a sideways target offset, a top-speed
// offset and a turning-rate offset, each kept neutral by a percent roll.
//
// Every timer of the driver's sequences stands still while b_Pause is set.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/physics/collision.h"
#include "engine/sequence/sequence.h"
#include "game/common/curve.h"
#include "game/race/difficulty_manager.h"
#include "game/vehicle/car_controller.h"

class CarAI : public engine::Component {
  VEXO_COMPONENT(CarAI)
 public:
  /// Forward speed below which the car counts as stuck.
  static constexpr float kStuckSpeed = 0.2f;
  /// Consecutive reverses after which the next stuck detection respawns the car.
  static constexpr int kReversesBeforeRespawn = 3;
  /// Relative speed above which a hit by a human car makes the car coast.
  static constexpr float kContactSpeed = 1.5f;

  bool SeeInspector = false;                        ///< authoring display flag
  engine::LayerMask myLayerMask;                    ///< layers hit by the five obstacle rays
  bool b_Pause = false;                             ///< toggled by Pause()
  engine::Ref<engine::GameObject> Target;           ///< steering target "P<n>_Target_Part2", found on start
  engine::Ref<CarController> carController;         ///< the car driven, from the same object on start
  int CarAIEulerRotation = 70;                      ///< base turning rate handed to the car
  std::string Obstacles = "Null";                   ///< this step's scan: "Null", "Left" or "Right" (the obstacle's side)
  float smoothAvoid = 0.0f;                         ///< 0…1: fades steering back in after an obstacle
  bool b_DisableRotation = false;                   ///< true while reversing (reversing steering rule)
  bool CheckCarVelocity = false;                    ///< true: regaining speed cancels a pending reverse
  bool CarMoveForward = true;                       ///< false while the car must reverse
  bool b_endBackward = false;                       ///< "WaitBeforeGoBackward" is running
  float carWaitBeforeBackwardDuration = 2.0f;       ///< seconds slow before reversing
  float carBackwardDuration = 1.0f;                 ///< seconds of reversing
  int HowManyTimeCarCantMove = 0;                   ///< consecutive reverses
  engine::Ref<engine::GameObject> obj_pivotCheckCarCollisionRearRight;   ///< origin of the rear side ray
  engine::Ref<engine::GameObject> obj_pivotCheckCarCollisionFrontRight;  ///< origin of the front side ray
  bool IsTouchingCar_OnHisRight = false;            ///< both side rays touch a car
  float WaitBeforeTakingDecision = 0.0f;            ///< side-by-side timer; non-zero while that sequence runs
  engine::Ref<engine::GameObject> SecondCarOnRight; ///< the car found alongside on the right
  bool allowRandomValues = true;                    ///< whether handicaps and target offsets apply
  int successRate_BestTargetPos = 100;              ///< percent: keep the target centred
  float TargetPosMin = -0.15f;                      ///< range of the sideways target offset
  float TargetPosMax = 0.15f;
  int successRate_BestOffsetSpeed = 100;            ///< percent: no top-speed offset
  float offsetSpeedMin = -0.15f;                    ///< range of the car's randomSpeedOffset
  float offsetSpeedMax = 0.0f;
  int successRate_BestOffsetRandomEulerAngle = 100; ///< percent: no turning-rate offset
  float offsetRandomEulerAngleMin = -10.0f;         ///< range of offsetRandomEulerAngle
  float offsetRandomEulerAngleMax = 0.0f;
  float offsetRandomEulerAngle = 0.0f;              ///< drawn turning-rate offset, added to CarAIEulerRotation
  float angle = 0.0f;                               ///< degrees between the car's heading and the target
  bool b_contactWithOtherCar = false;               ///< coasting after a hit by a human car
  float impact = 0.0f;                              ///< strength of that hit, then the coasting time
  engine::Ref<DifficultyManager> difficultyManager; ///< difficulty table ("Game_Manager"'s on start)
  float ObstacleDistance = 0.0f;                    ///< distance of the last obstacle hit
  float raycastLength = 6.0f;                       ///< forward obstacle ray length; the others are fractions of it
  AnimationCurve curveOvaidObstacle;                ///< avoidance strength over closeness (0 ray's end, 1 touching)
  float angleObstacle = 0.0f;                       ///< signed angle of the last forward hit, degrees
  bool b_Impact = false;                            ///< set by the car's impact handling: the driver does nothing

  // ---------------------------------------------------------------- how the race went (race reports)
  int carContacts = 0;          ///< contacts begun with another car
  float longestRollBack = 0.0f; ///< longest time, seconds, the car moved backward while not reversing on purpose

  template <class V>
  void fields(V& v) {
    v("SeeInspector", SeeInspector);
    v("myLayerMask", myLayerMask);
    v("b_Pause", b_Pause);
    v("Target", Target);
    v("carController", carController);
    v("CarAIEulerRotation", CarAIEulerRotation);
    v("Obstacles", Obstacles);
    v("smoothAvoid", smoothAvoid);
    v("b_DisableRotation", b_DisableRotation);
    v("CheckCarVelocity", CheckCarVelocity);
    v("CarMoveForward", CarMoveForward);
    v("b_endBackward", b_endBackward);
    v("carWaitBeforeBackwardDuration", carWaitBeforeBackwardDuration);
    v("carBackwardDuration", carBackwardDuration);
    v("HowManyTimeCarCantMove", HowManyTimeCarCantMove);
    v("obj_pivotCheckCarCollisionRearRight", obj_pivotCheckCarCollisionRearRight);
    v("obj_pivotCheckCarCollisionFrontRight", obj_pivotCheckCarCollisionFrontRight);
    v("IsTouchingCar_OnHisRight", IsTouchingCar_OnHisRight);
    v("WaitBeforeTakingDecision", WaitBeforeTakingDecision);
    v("SecondCarOnRight", SecondCarOnRight);
    v("allowRandomValues", allowRandomValues);
    v("successRate_BestTargetPos", successRate_BestTargetPos);
    v("TargetPosMin", TargetPosMin);
    v("TargetPosMax", TargetPosMax);
    v("successRate_BestOffsetSpeed", successRate_BestOffsetSpeed);
    v("offsetSpeedMin", offsetSpeedMin);
    v("offsetSpeedMax", offsetSpeedMax);
    v("successRate_BestOffsetRandomEulerAngle", successRate_BestOffsetRandomEulerAngle);
    v("offsetRandomEulerAngleMin", offsetRandomEulerAngleMin);
    v("offsetRandomEulerAngleMax", offsetRandomEulerAngleMax);
    v("offsetRandomEulerAngle", offsetRandomEulerAngle);
    v("angle", angle);
    v("b_contactWithOtherCar", b_contactWithOtherCar);
    v("impact", impact);
    v("difficultyManager", difficultyManager);
    v("ObstacleDistance", ObstacleDistance);
    v("raycastLength", raycastLength);
    v("curveOvaidObstacle", curveOvaidObstacle);
    v("angleObstacle", angleObstacle);
    v("b_Impact", b_Impact);
  }
  template <class R>
  void operations(R& r) {
    r("initRandomValue", &CarAI::initRandomValue);
    r("F_RandomCarValues", &CarAI::F_RandomCarValues);
    r("Pause", &CarAI::Pause);
    r("StopCo", &CarAI::StopCo);
    r("WaitBeforeGoBackward", &CarAI::WaitBeforeGoBackward);
    r("WaitAfterContact", &CarAI::WaitAfterContact);
    r("Take_Decision_Because_Car_Touch_Other_Car_On_His_Right",
      &CarAI::Take_Decision_Because_Car_Touch_Other_Car_On_His_Right);
  }

  // ---------------------------------------------------------------- lifecycle
  /// Takes the car and the target, reads the difficulty table and draws the handicaps;
  /// reports a missing target or car part (such a car is not driven).
  void on_start() override;
  /// The driving loop: obstacle scan, steering, throttle, stuck detection.
  void on_fixed_update() override;
  /// A hit by a human car faster than 1.5: release the pedals and coast.
  void on_collision_enter(const engine::Collision& collision) override;

  // ---------------------------------------------------------------- operations
  /// Takes the DifficultyManager of "Game_Manager" (when that object exists) and, for a
  /// computer slot (playerNumber ≠ 1) with a table and a car, copies its row and draws.
  void initRandomValue();
  /// Refreshes the difficulty row (when a table is known) and, if allowRandomValues,
  /// draws the target offset, the car's randomSpeedOffset and offsetRandomEulerAngle.
  /// A rate of 100 always keeps the neutral value (0).
  void F_RandomCarValues();
  /// Toggles b_Pause.
  void Pause();
  /// Stops every timed sequence of the driver (the respawn then resets the flags itself).
  void StopCo();
  /// +1 when `_targetDir` lies to the right of `_forward` about `_up`, −1 to the left, 0 when aligned.
  static float AngleDir(const engine::Vector3& _forward, const engine::Vector3& _targetDir,
                        const engine::Vector3& _up);

  // ---------------------------------------------------------------- timed sequences
  /// Stuck: wait, then reverse (or, after three reverses in a row, respawn the car).
  engine::Sequence WaitBeforeGoBackward();
  /// Coast for 0.5 s (hit up to 5) or 1 s after a hit by a human car.
  engine::Sequence WaitAfterContact();
  /// Make room for the car alongside on the right.
  engine::Sequence Take_Decision_Because_Car_Touch_Other_Car_On_His_Right();

 private:
  void ScanObstacles();
  void CheckSideBySide();
  void Steer();
  void Throttle();
  void DetectStuck();
  /// The first hit of a ray on myLayerMask that is not the car itself; the distance counts from `origin`.
  bool CastPastOwnCar(const engine::Vector3& origin, const engine::Vector3& direction, float length,
                      engine::RaycastHit& hit);
  /// Times the car's backward movement for longestRollBack.
  void WatchRollBack();
  /// Copies this car's row of the difficulty table; a row the table lacks is reported.
  void ApplyDifficulty();
  /// Moves the other car's target sideways through its CheckOtherCarCollision.
  void MoveOtherCarTarget(float x);
  /// Sets the own target's local position to (x, 0, 0) when there is a target.
  void SetTargetOffset(float x);

  bool ready_ = false;  ///< the car, its target and the parts the rays start from are known
  float sideBySideForce_ = 0.0f;  ///< the car's Force before the side-by-side move lowered it
  bool sideBySideForceLowered_ = false;
  float rollBack_ = 0.0f;  ///< seconds of the current backward movement
};

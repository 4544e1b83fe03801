#pragma once
// CarWallScrape: how a car meets the track's walls (static colliders on objects
// tagged `wallTag`, "Wall" on every track). Sits on the car's object next to
// its CarController; works for human and computer cars alike.
//
//   scrape  while the car touches a wall, it keeps the speed it brought along
//           the wall, less `friction` units/s for every second of contact and
//           `hitLoss` of its speed into the wall (the physics' own contact grip
//           would stop it dead). It leaves the wall at most at `maxBounceSpeed`
//           (a hard hit does not throw it back across the road; a car already
//           leaving faster, pushed off by its own recovery, keeps that speed).
//           A car whose nose points into the wall while it slides along it is
//           turned toward the wall's line at up to `alignRate` degrees per
//           second, so it scrapes along instead of digging its nose in.
//   free    a car that stays slower than `stuckSpeed` while touching a wall for
//           `stuckSeconds` is eased off: it gets `pushOffSpeed` away from the
//           wall and its nose turns up to `pushOffTurn` degrees toward the
//           wall's line, so the driver (human or computer) can drive on without
//           a respawn.
//
// Nothing happens while the car is paused or respawning. Contacts whose normal
// points mostly up or down (a wall's top, the floor) do not count as a wall.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collision.h"

class CarController;

class CarWallScrape : public engine::Component {
  VEXO_COMPONENT(CarWallScrape)
 public:
  std::string wallTag = "Wall";  ///< tag of the objects that count as walls
  float friction = 1.5f;         ///< units/s lost every second along a wall while touching it
  float hitLoss = 0.3f;          ///< share of the speed into the wall a hit also takes off the speed along it
  float maxBounceSpeed = 0.3f;   ///< fastest the car leaves a wall it touches, units/s
  float alignRate = 120.0f;      ///< degrees/s the nose turns toward the wall's line while sliding nose-in
  float stuckSpeed = 0.5f;       ///< speed below which a car touching a wall counts as held against it
  float stuckSeconds = 0.8f;     ///< seconds held against a wall before the car is eased off
  float pushOffSpeed = 1.0f;     ///< speed away from the wall the ease-off gives, units/s
  float pushOffTurn = 35.0f;     ///< degrees the ease-off turns the nose toward the wall's line

  // ---------------------------------------------------------------- state (read by tests and reports)
  bool touchingWall = false;  ///< the car touched a wall in the last physics step
  float heldSeconds = 0.0f;   ///< seconds the car has been slow against a wall
  int easeOffs = 0;           ///< times the car was eased off a wall

  template <class V>
  void fields(V& v) {
    v("wallTag", wallTag);
    v("friction", friction);
    v("hitLoss", hitLoss);
    v("maxBounceSpeed", maxBounceSpeed);
    v("alignRate", alignRate);
    v("stuckSpeed", stuckSpeed);
    v("stuckSeconds", stuckSeconds);
    v("pushOffSpeed", pushOffSpeed);
    v("pushOffTurn", pushOffTurn);
    v("touchingWall", touchingWall);
    v("heldSeconds", heldSeconds);
    v("easeOffs", easeOffs);
  }

  /// Takes the car on its own object; reports a missing one and bad values (such a part does nothing).
  void on_start() override;
  /// Notes whether the last physics step had a wall contact; the hold count ends without one.
  void on_fixed_update() override;
  void on_collision_enter(const engine::Collision& collision) override { OnContact(collision); }
  void on_collision_stay(const engine::Collision& collision) override { OnContact(collision); }

 private:
  void OnContact(const engine::Collision& collision);
  /// The wall's horizontal normal (toward the car) of a contact of this collision, if it is a wall.
  bool WallNormal(const engine::Collision& collision, engine::Vector3& normal) const;
  /// Turns the car about the world's up by at most `maxDegrees` toward `heading` (horizontal, unit).
  void TurnToward(const engine::Vector3& heading, float maxDegrees);

  CarController* car_ = nullptr;
  bool ready_ = false;
  uint64_t contactStep_ = 0;  ///< the physics step of the last wall contact handled (one per step)
  bool contactSeen_ = false;
  engine::Vector3 velocityBeforeStep_{0.0f, 0.0f, 0.0f};  ///< the car's velocity as this step began
};

#pragma once
// respawnOrder: the race's respawn queue, on the scene object named
// "RespawnOrderList". It lets only one car at a time move to a given
// checkpoint, so that two cars that crash at the same place do not land on top
// of each other.
//
// A car that starts its respawn is queued with the checkpoint it goes to. The
// first car for a checkpoint claims that checkpoint's number and may move at
// once; later cars for the same number wait. When the claiming car has
// reappeared and released its entry, the number passes to the earliest-queued
// car that waits for it. Cars bound for different checkpoints never wait for
// each other.
//
// carList, checkPointNumber and canMove are parallel lists; listNumber holds
// each claimed checkpoint number once. A checkpoint's number is its object
// name read as a decimal integer.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/vehicle/car_controller.h"

class respawnOrder : public engine::Component {
  VEXO_COMPONENT(respawnOrder)
 public:
  /// Name of the scene object that carries the queue.
  static constexpr std::string_view kObjectName = "RespawnOrderList";
  /// Half extents of the box that must be free of other cars before a car reappears.
  static constexpr engine::Vector3 kSpotHalfExtents{0.1f, 0.5f, 0.5f};

  std::vector<engine::Ref<CarController>> carList;            ///< cars respawning, in order of arrival
  std::vector<engine::Ref<engine::GameObject>> checkPointNumber;  ///< the checkpoint each car goes to
  std::vector<bool> canMove;                                  ///< whether that car may move to it now
  std::vector<int> listNumber;                                ///< claimed checkpoint numbers, in order of claim

  template <class V>
  void fields(V& v) {
    v("carList", carList);
    v("checkPointNumber", checkPointNumber);
    v("canMove", canMove);
    v("listNumber", listNumber);
  }

  /// Queues `newCar` for `checkpoint`; it may move at once unless the checkpoint's number is
  /// already claimed, and claims the number when nobody holds it. A checkpoint that is missing
  /// or not named by an integer is reported; the car then moves without claiming anything.
  void Vexo_AddCarToRespawnList(CarController* newCar, engine::GameObject* checkpoint);
  /// Whether `newCar` is queued and may move to its checkpoint now.
  bool carCanGoToRespawnPosition(const CarController* newCar) const;
  /// True while another car (an object tagged "Car" that is not part of `newCar`) overlaps the
  /// box of kSpotHalfExtents around `newCar`, turned with it: the car must still wait.
  bool carCanRespawn(const CarController* newCar);
  /// Removes `newCar` from the queue, releasing its checkpoint number, and hands the number
  /// to the earliest-queued car waiting for it. Always true.
  bool UpdateCarToRespawn(const CarController* newCar);

 private:
  /// The checkpoint's number; false (reported) when it is missing or not named by an integer.
  bool CheckpointNumber(const engine::GameObject* checkpoint, int& number) const;

  std::vector<engine::Collider*> overlaps_;  ///< scratch list of carCanRespawn, reused every frame
};

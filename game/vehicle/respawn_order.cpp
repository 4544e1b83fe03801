/*
 * Keeps cars bound for the same checkpoint in line, from being queued to being removed by
 * UpdateCarToRespawn, the one place where a number passes on. The three parallel lists must be
 * added to and erased from at the same index. Numbers are parsed from the checkpoint's name each
 * time, so renaming a queued checkpoint would cut the link to its claim.
 */
#include "game/vehicle/respawn_order.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

VEXO_REGISTER_COMPONENT(respawnOrder)

namespace {

/// Reads a whole object name as a decimal integer (an optional sign, then digits).
bool ParseNumber(const std::string& name, int& out) {
  const char* first = name.data();
  const char* last = first + name.size();
  // std::from_chars takes a minus sign but no plus, so a plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, out);
  // The whole name must be used up: "12" is accepted, while "12b", an empty name and a number too
  // large for int are refused. For "12b" out already holds 12, so it counts only when the result
  // is true.
  return error == std::errc() && end == last && first != last;
}

/// Whether `part` is `car` or one of its children, at any depth.
bool BelongsTo(const engine::GameObject& car, const engine::GameObject& part) {
  for (const engine::GameObject* o = &part; o; o = o->parent())
    if (o == &car) return true;
  return false;
}

}  // namespace

bool respawnOrder::CheckpointNumber(const engine::GameObject* checkpoint, int& number) const {
  if (checkpoint && ParseNumber(checkpoint->name, number)) return true;
  engine::log::error("respawnOrder on '" + game_object().name + "': field 'checkPointNumber': " +
                     (checkpoint ? "checkpoint '" + checkpoint->name + "' is not named by an integer"
                                 : std::string("no checkpoint (no object tagged \"Checkpoint\")")) +
                     "; the car respawns without waiting its turn");
  return false;
}

void respawnOrder::Vexo_AddCarToRespawnList(CarController* newCar, engine::GameObject* checkpoint) {
  carList.emplace_back(newCar);
  checkPointNumber.emplace_back(checkpoint);
  // Entered as free to move before the checkpoint is read, so the early return below leaves the
  // lists in step and the car not waiting.
  canMove.push_back(true);
  const size_t k = canMove.size() - 1;
  int c = 0;
  if (!CheckpointNumber(checkpoint, c)) return;
  // With 3 already in listNumber, a car for 3 waits and adds nothing, while a car for 5 adds its
  // number and may move.
  const bool claimed = std::find(listNumber.begin(), listNumber.end(), c) != listNumber.end();
  if (listNumber.empty())
    canMove[k] = true;
  else if (claimed)
    canMove[k] = false;  // another car holds this checkpoint: wait for it
  if (!claimed) listNumber.push_back(c);
}

bool respawnOrder::carCanGoToRespawnPosition(const CarController* newCar) const {
  for (size_t i = 0; i < carList.size(); ++i)
    if (carList[i].get() == newCar && canMove[i]) return true;
  return false;
}

bool respawnOrder::carCanRespawn(const CarController* newCar) {
  if (!newCar) return false;
  // The box sits at the car's present transform, so the answer concerns the checkpoint only once
  // the car has been placed there.
  const engine::Transform& spot = newCar->transform();
  world().physics().overlap_box(spot.position(), kSpotHalfExtents, spot.rotation(), overlaps_);
  const engine::GameObject& own = newCar->game_object();
  for (const engine::Collider* c : overlaps_) {
    const engine::GameObject& o = c->game_object();
    // Without BelongsTo the car's own colliders inside the box could keep it waiting for itself.
    if (o.tag == "Car" && !BelongsTo(own, o)) return true;
  }
  return false;
}

bool respawnOrder::UpdateCarToRespawn(const CarController* newCar) {
  int n = 0;
  bool released = false;
  for (size_t i = 0; i < carList.size(); ++i) {
    if (carList[i].get() != newCar) continue;
    int number = 0;
    // A checkpoint without a number claimed nothing (reported when it was queued).
    const engine::GameObject* checkpoint = checkPointNumber[i].get();
    if (checkpoint && ParseNumber(checkpoint->name, number))
      for (size_t j = listNumber.size(); j-- > 0;)
        if (listNumber[j] == number) {
          n = number;
          released = true;
          // The loop runs backwards, so erasing at j does not shift the entries still to be
          // visited.
          listNumber.erase(listNumber.begin() + static_cast<std::ptrdiff_t>(j));
        }
    carList.erase(carList.begin() + static_cast<std::ptrdiff_t>(i));
    checkPointNumber.erase(checkPointNumber.begin() + static_cast<std::ptrdiff_t>(i));
    canMove.erase(canMove.begin() + static_cast<std::ptrdiff_t>(i));
    break;  // a car is queued at most once
  }
  // Nothing released (the car was not queued, or claimed nothing): nothing to hand on.
  for (size_t k = 0; released && k < carList.size(); ++k) {
    int number = 0;
    const engine::GameObject* checkpoint = checkPointNumber[k].get();
    if (checkpoint && ParseNumber(checkpoint->name, number) && number == n) {
      canMove[k] = true;
      listNumber.push_back(n);
      // Only the first match is let go; any others for this number wait until that car is removed
      // in turn.
      break;
    }
  }
  return true;
}

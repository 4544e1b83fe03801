#pragma once
// The race-state hash the machines of an online race compare once a second.
// Two machines that ran the same frames with the same inputs give the same
// hash; the first difference in any car's motion, lap or finish, or in the
// World's random numbers, changes it.

#include <cstdint>

namespace engine {
class World;
}

namespace online {

/// 64-bit hash (FNV-1a over exact bit patterns) of every car tagged "Car", in playerNumber
/// order: position, rotation, linear and angular velocity, lap, finished flag; then the
/// World's random state. Reading it changes nothing.
uint64_t RaceStateHash(engine::World& world);

/// The hash printed at the end of a race (the same value as RaceStateHash, named for callers
/// that want "the race's final state").
uint64_t final_hash(engine::World& world);

}  // namespace online

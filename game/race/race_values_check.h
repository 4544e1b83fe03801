#pragma once
// The allowed ranges of the race's designer numbers (the race manager, the
// lap counter, the difficulty table, the race configuration), checked by the
// loader as a scene or asset is read (engine/data/field_ranges.h): a value
// outside is refused with one line naming the file, the object, the
// component, the field and the range. Values the race cannot use are refused
// too: a lap count of 0 would end the race at once, and a grid of a million
// cars would never finish spawning.

#include <span>

#include "engine/data/field_ranges.h"

/// The largest grid a race can hold (start positions "Start_Position_01" … "_16").
inline constexpr int kMaxCarsInRace = 16;

/// The race's rows, for tests and tools that list them.
std::span<const engine::FieldRange> race_field_ranges();

#pragma once
// The allowed ranges of the track's designer numbers (the layout, the circuit
// and the builder), checked by the loader as the scene is read
// (engine/data/field_ranges.h): a value outside is refused with one line
// naming the file, the object, the component, the field and the range. The
// bounds leave room around the shipped tracks; past them the game misbehaves
// (a sampling of millions of cross-sections per segment exhausts the memory,
// a verge wider than the scenery multiplies the frame time, a negative loop
// length keeps every car from completing a lap).

#include <span>

#include "engine/data/field_ranges.h"

/// The track's rows, for tests and tools that list them.
std::span<const engine::FieldRange> track_field_ranges();

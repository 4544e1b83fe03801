#pragma once
// Pointer records for the user interface: the mouse and each touching finger.
// Positions are in window pixels with the origin at the top-left corner.

#include <cstdint>

namespace engine {

/// Identifies one pointer for as long as it is down: kMousePointer, or a finger's id.
using PointerId = std::int64_t;

/// The mouse; touching fingers use their own (non-negative) ids.
inline constexpr PointerId kMousePointer = -1;

enum class PointerPhase { Down, Move, Up };

/// One pointer event of the current frame.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  PointerId id = 0;
  float x = 0.0f;
  float y = 0.0f;
};

/// A pointer that is down now, at its latest position.
struct Pointer {
  PointerId id = 0;
  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace engine

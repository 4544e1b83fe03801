#pragma once
// Allowed ranges of designer numbers. Each subsystem lists, in one table, the
// numeric fields of its components and data assets with the smallest and the
// largest value the game can work with, and why; the loader refuses a file
// whose value lies outside, with one line naming the file, the object, the
// component, the field (list entries by index) and the allowed range:
//
//   constexpr engine::FieldRange kTrackRanges[] = {
//       {"TrackLayout", "samplesPerSegment", 1, 64, "each one adds a cross-section per segment to every mesh"},
//       {"TrackLayout", "waypoints[].vergeWidth", 0, 20, "..."},
//   };
//   const bool registered = engine::add_field_ranges(kTrackRanges);
//
// A field path is written as error lines name it, with "[]" standing for every
// entry of a list and "." between a record and its field. A vector's bound
// holds for each coordinate. Bounds are inclusive; a NaN is never in range.
// Fields without a row are not bounded here (the loader still refuses numbers
// that are not finite or do not fit their type).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Asset;
class Component;

struct FieldRange {
  std::string_view type;   ///< component or asset type name
  std::string_view field;  ///< field path, "[]" for list entries
  double min = 0.0;
  double max = 0.0;
  std::string_view why;    ///< what goes wrong outside the range, for the error line
};

/// Adds `table` to the ranges the loader checks (the table must outlive the program, as a
/// static constant does); returns true for static registration.
bool add_field_ranges(std::span<const FieldRange> table);

/// A value outside its range: the field as the error line names it, and what is wrong.
struct RangeFault {
  std::string field;
  std::string problem;
};

/// The first field of `c` outside its registered range, if any.
std::optional<RangeFault> check_field_ranges(Component& c);
std::optional<RangeFault> check_field_ranges(Asset& a);

}  // namespace engine

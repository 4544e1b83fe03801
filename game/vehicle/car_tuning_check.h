#pragma once
// The allowed ranges of a car's tuning (CarController) and of its computer
// driver (CarAI), checked by the loader as a car template or a scene is read
// (engine/data/field_ranges.h): a value outside is refused with one line
// naming the file, the object, the component, the field and the range.
//
// The top speed the physics clamps to is MaxSpeed plus three offsets (the
// driver's random draw, the difficulty table's, the phones'); the bounds keep
// that sum above 0 whatever the draws: at 0 or below the clamp turns the
// velocity into NaN or reverses it. Forces and rates are bounded well above
// the shipped cars so that no product of them overflows a float.

#include <span>

#include "engine/data/field_ranges.h"

/// The smallest MaxSpeed and the lowest value of each top-speed offset, by which the sum
/// stays above 0 (the difficulty table and the race configuration use the same bounds).
namespace car_speed_bounds {
inline constexpr double kMinMaxSpeed = 3.0;
inline constexpr double kMinRandomOffset = -0.5;      ///< CarAI.offsetSpeedMin/Max, difficulty speedOffset
inline constexpr double kMinDifficultyOffset = -1.45; ///< difficulty addGlobalSpeedOffset
inline constexpr double kMinMobileOffset = -0.5;      ///< InventoryCar.mobileMaxSpeedOffset
static_assert(kMinMaxSpeed + kMinRandomOffset + kMinDifficultyOffset + kMinMobileOffset > 0.5);
}  // namespace car_speed_bounds

/// The car's rows, for tests and tools that list them.
std::span<const engine::FieldRange> car_tuning_field_ranges();

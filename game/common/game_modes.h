#pragma once
// The game modes, as stored under "Which_GameMode".

#include <string_view>

namespace GameMode {

/// A single race against computer drivers.
inline constexpr std::string_view Arcade = "Arcade";
/// A lone car against the clock, with a table of best times per track.
inline constexpr std::string_view TimeTrial = "TimeTrial";
/// A fixed series of tracks with points per finishing place.
inline constexpr std::string_view Championship = "Championship";
/// Recognised by many components, which then skip spawning, pausing or
/// storing; nothing in the game sets it or serves it.
inline constexpr std::string_view OnlineMultiPlayer = "OnlineMultiPlayer";

}  // namespace GameMode

/*
 * Holds one table of minimum and maximum values, a row per component field, and hands it to the
 * engine's range registry during static initialisation. Each row pairs a component and field path
 * with its bounds and a short note giving the unit or the reason. race_field_ranges() returns a
 * view of the same table, so what tools list and what is registered cannot differ.
 */
#include "game/race/race_values_check.h"

#include "game/vehicle/car_tuning_check.h"

namespace {

using namespace car_speed_bounds;

constexpr const char* kPercent = "a percentage";
constexpr const char* kSpeed = "the cars' top speed must stay above 0 with every offset";
constexpr const char* kLength = "a loop length; 0 until measured, never negative";

// A lapNumber of 0 lies below its minimum of 1 and is refused, and so is a howManyCarsInRace of
// 17, above kMaxCarsInRace. The rows noted with kSpeed take their lower bounds from
// car_speed_bounds rather than literals, because those offsets add up with the cars' own speed.
constexpr engine::FieldRange kRaceRanges[] = {
    {"Game_Manager", "howManyCarsInRace", 2, kMaxCarsInRace,
     "the camera assignment needs a second car; every slot spawns a car with its own start position"},
    {"Game_Manager", "TimeBetweenCongratulationAndResultBoard", 0, 600, "seconds"},
    {"Game_Manager", "numberOfLine", 1, kMaxCarsInRace, "grid lines"},
    {"Game_Manager", "distanceXbetweenTwoCars", 0, 100, "metres"},
    {"Game_Manager", "distanceZbetweenTwoCars", 0, 100, "metres"},
    {"Game_Manager", "distanceZbetweenTwoCarsInSameLine", 0, 100, "metres"},
    {"Game_Manager", "offsetRoadAi", -10, 10, "metres"},
    {"Game_Manager", "randomRangeOffsetRoadAI", 0, 10, "metres"},

    {"LapCounter", "lapNumber", 1, 99, "a race needs at least one lap; 0 or fewer would end it at once"},
    {"LapCounter", "trackLengthReference", 0, 100000, kLength},
    {"LapCounter", "RefreshPosTime_", 0, 60, "seconds between refreshes of the position text"},

    {"DifficultyManager", "selectedDifficulties", 0, 2, "Easy, Medium or Expert"},
    {"DifficultyManager", "difficulties[].addGlobalSpeedOffset[]", kMinDifficultyOffset, 5, kSpeed},
    {"DifficultyManager", "difficulties[].speedOffset[]", kMinRandomOffset, 5, kSpeed},
    {"DifficultyManager", "difficulties[].waypointSuccesRate[]", 0, 100, kPercent},
    {"DifficultyManager", "difficulties[].speedSuccesRate[]", 0, 100, kPercent},
    {"DifficultyManager", "difficulties[].rotationSuccesRate[]", 0, 100, kPercent},
    {"DifficultyManager", "difficulties[].waypointMinTarget[]", -10, 10, "a sideways offset from the line, in metres"},
    {"DifficultyManager", "difficulties[].waypointMaxTarget[]", -10, 10, "a sideways offset from the line, in metres"},
    {"DifficultyManager", "difficulties[].rotationOffset[]", -180, 180, "degrees"},

    {"InventoryCar", "mobileMaxSpeedOffset", kMinMobileOffset, 5, kSpeed},
    {"InventoryCar", "mobileWheelStearingOffsetReactivity", -0.01, 10,
     "added to the cars' CarRotationSpeed, which must stay above 0"},
};

// The bool exists so that an initialiser can make this call. kRaceRanges is constexpr, so its rows
// are complete before the call runs.
const bool kRegistered = engine::add_field_ranges(kRaceRanges);

}  // namespace

// The span refers to static storage and stays valid for the whole run.
std::span<const engine::FieldRange> race_field_ranges() { return kRaceRanges; }

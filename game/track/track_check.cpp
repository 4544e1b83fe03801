/*
 * Holds the sensible limits for the number fields of TrackLayout, WaypointCircuit and
 * TrackBuilder, each with the reason for its limits. The table is constant data: it is handed to
 * the engine's field ranges while the program starts, and track_field_ranges gives the same
 * entries to any caller that wants to read them.
 */
#include "game/track/track_check.h"

namespace {

// Lengths are in metres. The shipped tracks keep within ±90 m with roads 5.5 to 7 m wide.
constexpr double kWorld = 10000.0;  ///< beyond this, float positions lose the centimetres the physics needs

// Each row gives component, field path, lowest value, highest value and reason; "[]" in a path
// stands for every entry of a list. The names must match the strings in the components' fields()
// functions. A row looks at one number alone, so rules between fields, such as a respawn slab
// thinner than groundDrop, stay in TrackBuilder::check_fields. Sizes may reach 2 * kWorld = 20000,
// the span from -10000 to 10000.
constexpr engine::FieldRange kTrackRanges[] = {
    {"TrackLayout", "waypoints[].position", -kWorld, kWorld, "the physics loses precision this far out"},
    {"TrackLayout", "waypoints[].width", 0, 50, "0 takes roadWidth; wider roads outgrow the scenery and the ground"},
    {"TrackLayout", "waypoints[].vergeWidth", 0, 20,
     "0 takes vergeWidth; wide verges cover the ground with road collision and slow every frame"},
    {"TrackLayout", "roadWidth", 1, 50, "a car is about 1 m wide; wider roads outgrow the scenery and the ground"},
    {"TrackLayout", "vergeWidth", 0, 20, "wide verges cover the ground with road collision and slow every frame"},
    {"TrackLayout", "wallHeight", 0.05, 20, "a wall must stand above 0 and stay below the cameras"},
    {"TrackLayout", "wallThickness", 0.05, 10, "a wall must have a thickness; thick walls eat the ground"},
    {"TrackLayout", "samplesPerSegment", 1, 64,
     "cross-sections per waypoint segment; every one adds vertices to each mesh and each collider"},
    {"TrackLayout", "checkpointEvery", 1, 1000, "a checkpoint every this many waypoints"},
    {"TrackLayout", "embankmentSlope", 0, 20, "0 means no banks; steeper banks are walls"},
    {"TrackLayout", "bridgeDepth", 0.05, 20, "a deck must have a depth and stay above the ground"},

    {"WaypointCircuit", "Length", 0, 100000,
     "0 measures the loop; a negative or huge length keeps every car from completing a lap"},
    {"WaypointCircuit", "points[]", -kWorld, kWorld, "the physics loses precision this far out"},
    {"WaypointCircuit", "distances[]", 0, 100000, "distances along the loop"},

    {"TrackBuilder", "groundMargin", 0, 1000, "the ground reaches this far beyond the track"},
    {"TrackBuilder", "groundDrop", 0, 100, "the ground's top lies this far below the road"},
    {"TrackBuilder", "groundThickness", 0.01, 100, "the ground slab must have a thickness"},
    {"TrackBuilder", "respawnZoneHeight", 0.01, 100, "the respawn slab must have a thickness"},
    {"TrackBuilder", "aiZoneHeight", 0.01, 100, "the computer drivers' zones must have a height"},
    {"TrackBuilder", "aiZones[].depth", 0.01, 1000, "a zone must have a length along the line"},
    {"TrackBuilder", "aiZones[].waypoint", 0, 100000, "a waypoint number"},
    {"TrackBuilder", "aiZones[].successRate_BestTargetPos[]", 0, 100, "a percentage"},
    {"TrackBuilder", "aiZones[].l_targetsValues[]", -10, 10, "a sideways offset from the line, in metres"},
    {"TrackBuilder", "respawnZones[].position", -kWorld, kWorld, "the physics loses precision this far out"},
    {"TrackBuilder", "respawnZones[].size", 0.01, 2 * kWorld, "every edge above 0, within the world"},
    {"TrackBuilder", "scenery[].position", -kWorld, kWorld, "the physics loses precision this far out"},
    {"TrackBuilder", "scenery[].size", 0, 2 * kWorld, "within the world"},
    {"TrackBuilder", "scenery[].color", 0, 1, "colour channels run from 0 to 1"},
    {"TrackBuilder", "surfaceColors[].color", 0, 1, "colour channels run from 0 to 1"},
};

// The call is made for its side effect, as the initialiser of a namespace-scope constant, so no
// other code has to trigger it. The table is constexpr and therefore ready before it, whatever
// order other files initialise in.
const bool kRegistered = engine::add_field_ranges(kTrackRanges);

}  // namespace

// The span points at the static table itself, so it stays valid for the whole run and costs no
// copy.
std::span<const engine::FieldRange> track_field_ranges() { return kTrackRanges; }

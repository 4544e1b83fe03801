/*
 * Keeps the table of allowed values for the tuning fields of CarController and CarAI and hands it
 * to the engine during static initialisation. A row names the component, the field, its lowest and
 * highest value and the reason for them. The lower bounds of the speed rows come from
 * car_speed_bounds, so they stay tied to the static_assert there. car_tuning_field_ranges shows
 * the same array that was registered.
 */
#include "game/vehicle/car_tuning_check.h"

namespace {

using namespace car_speed_bounds;

// With every speed field at its lowest the sum is 3.0 - 0.5 - 1.45 - 0.5 = 0.55, still above 0.
// Lowering one bound uses up that small margin, so another has to rise with it.
constexpr const char* kSpeed = "the top speed must stay above 0 with every offset (the clamp divides by it)";
constexpr const char* kForce = "a force this large overflows the physics step";
constexpr const char* kPercent = "a percentage";

// Components and fields are named by plain strings that the compiler does not tie to the classes,
// so renaming a field there means changing its row here too. A row limits one field by itself; a
// rule across several fields, such as the top-speed sum, holds only through the bounds chosen for
// each of them.
constexpr engine::FieldRange kCarRanges[] = {
    // Speeds in metres per second; the shipped cars run 4.45 to 4.61.
    {"CarController", "MaxSpeed", kMinMaxSpeed, 50, kSpeed},
    {"CarController", "randomSpeedOffset", kMinRandomOffset, 5, kSpeed},
    {"CarController", "offsetSpeedDifficultyManager", kMinDifficultyOffset, 5, kSpeed},
    {"CarController", "offsetSpeedForMobile", kMinMobileOffset, 5, kSpeed},
    {"CarController", "CarRotationSpeed", 0.01, 50, "the steering build-up must rise"},
    {"CarController", "offsetRotationForMobile", -0.01, 10, "added to CarRotationSpeed, which must stay above 0"},
    // Suspension: the shipped cars use springs of 175 to 245 on rays of about 0.2 m.
    {"CarController", "springConstant", 0, 10000, kForce},
    {"CarController", "damperConstant", 0, 1000, kForce},
    {"CarController", "restLength", 0, 5, "a wheel ray of a few decimetres"},
    {"CarController", "dis", 0, 5, "a wheel ray of a few decimetres"},
    {"CarController", "offsetWheelFront", -5, 5, "a wheel's height above its ground point"},
    {"CarController", "offsetWheelRear", -5, 5, "a wheel's height above its ground point"},
    {"CarController", "eulerAngleVelocity", -2000, 2000, "degrees per second; faster turns overflow the rotation"},
    {"CarController", "offsetRotationWall", -100, 100, "scale of an extra turn every step"},
    // Drive and grip: the shipped cars use 44 to 62 and 35.
    {"CarController", "Force", 0, 2000, kForce},
    {"CarController", "BrakeForce", 0, 2000, kForce},
    {"CarController", "Coeff", 0, 100, kForce},
    {"CarController", "CoeffZ", 0, 100, kForce},
    {"CarController", "refCoeffZ_Min", 0, 100, kForce},
    {"CarController", "refCoeffZ_Max", 0, 100, kForce},
    {"CarController", "CoeffZWhenCarIsSlow", 0, 100, kForce},
    {"CarController", "com", -10, 10, "the centre of mass lies within the car"},
    {"CarController", "BodyRotationValue", -90, 90, "body roll in degrees"},
    {"CarController", "MaxAudioPitch", 0, 3, "engine pitch above 0.5 at top speed"},
    {"CarController", "SpringHeight", 0, 5, "a ray of a few decimetres"},
    {"CarController", "impactVolumeMax", 0, 1, "a volume"},
    {"CarController", "playerNumber", 0, 16, "0 (numbered by the race) or a grid slot"},
    {"CarController", "GripForward", 0, 100, "a surface grip factor"},
    {"CarController", "SlideCoeff", 0, 100, "a surface grip factor"},
    {"CarController", "SlideEulerAngleY", -360, 360, "degrees"},

    {"CarAI", "CarAIEulerRotation", 0, 2000, "degrees per second; faster turns overflow the rotation"},
    {"CarAI", "raycastLength", 0.01, 100, "the obstacle ray must have a length"},
    {"CarAI", "carWaitBeforeBackwardDuration", 0, 60, "seconds"},
    {"CarAI", "carBackwardDuration", 0, 60, "seconds"},
    {"CarAI", "successRate_BestTargetPos", 0, 100, kPercent},
    {"CarAI", "successRate_BestOffsetSpeed", 0, 100, kPercent},
    {"CarAI", "successRate_BestOffsetRandomEulerAngle", 0, 100, kPercent},
    {"CarAI", "TargetPosMin", -10, 10, "a sideways offset from the line, in metres"},
    {"CarAI", "TargetPosMax", -10, 10, "a sideways offset from the line, in metres"},
    {"CarAI", "offsetSpeedMin", kMinRandomOffset, 5, kSpeed},
    {"CarAI", "offsetSpeedMax", kMinRandomOffset, 5, kSpeed},
    {"CarAI", "offsetRandomEulerAngleMin", -180, 180, "degrees"},
    {"CarAI", "offsetRandomEulerAngleMax", -180, 180, "degrees"},
};

// The variable exists for the call in its initialiser, which registers the rows without anyone
// calling into this code. The table is constexpr, so it is ready before this dynamic
// initialisation runs.
const bool kRegistered = engine::add_field_ranges(kCarRanges);

}  // namespace

// The span is a view of the static array, not a copy, and stays valid for the whole run. It covers
// the CarAI rows as well.
std::span<const engine::FieldRange> car_tuning_field_ranges() { return kCarRanges; }

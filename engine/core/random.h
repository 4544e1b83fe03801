#pragma once
// A small deterministic random number generator (PCG32: 64-bit state, 32-bit
// output). The same seed gives the same sequence on every platform and build:
// no standard-library engine or distribution is involved.

#include <cstdint>

namespace engine {

class Random {
public:
    /// Number of evenly spaced steps that range_float chooses from, minus one:
    /// a draw picks a step k in 0…kFloatSteps and returns at_step(min, max, k).
    static constexpr std::uint32_t kFloatSteps = 1u << 24;

    /// A generator seeded with `seed` (see seed()).
    explicit Random(std::uint64_t seed = 0);

    /// Restarts the sequence: equal seeds give equal sequences.
    void seed(std::uint64_t seed);

    /// The next raw 32-bit output; every value is equally likely.
    std::uint32_t next_u32();

    /// Uniform integer in [min, max_inclusive], both ends included, without
    /// modulo bias. min > max_inclusive is a caller mistake: it asserts (in a
    /// build without asserts the two bounds are swapped).
    int range_int(int min, int max_inclusive);

    /// Uniform float over the closed range [min, max]: both ends can be
    /// returned. Picks one of kFloatSteps + 1 evenly spaced steps (see
    /// at_step). min > max is allowed and gives values in [max, min].
    float range_float(float min, float max);

    /// The value of step `step` (0…kFloatSteps) between min and max:
    /// step 0 is exactly min, step kFloatSteps exactly max, the steps between
    /// are min + (max − min)·step/kFloatSteps kept inside the range.
    static float at_step(float min, float max, std::uint32_t step);

private:
    /// Uniform integer in [0, bound) for 0 < bound, without modulo bias.
    std::uint32_t below(std::uint32_t bound);

    std::uint64_t state_ = 0;
};

}  // namespace engine

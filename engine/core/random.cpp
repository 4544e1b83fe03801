#include "engine/core/random.h"

#include <cassert>
#include <utility>

namespace engine {

namespace {

// LCG multiplier of PCG32 and the (odd) increment of the one stream we use.
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = (54ull << 1u) | 1u;

}  // namespace

Random::Random(std::uint64_t seed_value) { seed(seed_value); }

void Random::seed(std::uint64_t seed_value) {
    state_ = 0;
    next_u32();
    state_ += seed_value;
    next_u32();
}

std::uint32_t Random::next_u32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Random::below(std::uint32_t bound) {
    assert(bound > 0);
    // Reject the lowest (2^32 mod bound) outputs so that every residue is
    // produced by the same number of raw values.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = next_u32();
        if (r >= threshold) return r % bound;
    }
}

int Random::range_int(int min, int max_inclusive) {
    assert(min <= max_inclusive && "Random::range_int: min above max");
    if (min > max_inclusive) std::swap(min, max_inclusive);
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(max_inclusive) - min) + 1u;
    const std::uint32_t offset = span > 0xffffffffull
                                     ? next_u32()  // the whole int range
                                     : below(static_cast<std::uint32_t>(span));
    return static_cast<int>(static_cast<std::int64_t>(min) + offset);
}

float Random::range_float(float min, float max) {
    return at_step(min, max, below(kFloatSteps + 1u));
}

float Random::at_step(float min, float max, std::uint32_t step) {
    assert(step <= kFloatSteps);
    if (step == 0) return min;
    if (step >= kFloatSteps) return max;
    // step / 2^24 is exact in float; rounding of the blend is clamped below.
    const float t = static_cast<float>(step) / static_cast<float>(kFloatSteps);
    const float value = min + (max - min) * t;
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

}  // namespace engine

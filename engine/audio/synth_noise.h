#pragma once
// The sound generator's noise source: uniform noise in [-1, 1) from a fixed seed (SplitMix64),
// the same samples on every machine. Shared by the effects and the music.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  double next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }
  /// `n` samples of noise.
  std::vector<double> signal(size_t n) {
    std::vector<double> s(n);
    for (double& v : s) v = next();
    return s;
  }

 private:
  uint64_t state_;
};

}  // namespace engine::synth

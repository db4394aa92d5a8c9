#pragma once
// Uniform random numbers for game rules (scatter, spin, wobble). Each user owns a generator with
// its own seed, so a race is the same every time it is run with the same inputs.
#include <cstdint>
#include <random>

namespace kart {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
  void seed(std::uint32_t s) { engine_.seed(s); }
  // A float in [lo, hi].
  float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  // A whole number from lo to hi, both included.
  int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  // A raw 32-bit draw, e.g. to seed another generator.
  std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

}  // namespace kart

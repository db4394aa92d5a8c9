#pragma once
#include <cstdint>
#include <vector>

namespace kart {

// An RGBA8 picture, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
  void set(int x, int y, float r, float g, float b, float a = 1.0f);
};

// Small deterministic noise for the generators: value noise in 0..1, tiling with `period`.
float hashNoise(int x, int y, int seed);
float valueNoise(float x, float y, int period, int seed);
float fractalNoise(float x, float y, int period, int octaves, int seed);

}  // namespace kart

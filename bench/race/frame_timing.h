#pragma once
// Wall time of drawn frames, each waited for until the GPU has finished it, for the race's frame
// benchmarks.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace kart::bench {

struct FrameTimes {
  double first = 0;          // ms; uploads the scene's pictures and meshes
  std::vector<double> rest;  // ms, sorted
  double quantile(double q) const {
    return rest.empty() ? 0 : rest[static_cast<std::size_t>(q * static_cast<double>(rest.size() - 1))];
  }
  double max() const { return rest.empty() ? 0 : rest.back(); }
};

inline FrameTimes timeFrames(World& world, Renderer& renderer, long frames) {
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(std::max(frames, 0L)));
  for (long f = 0; f < frames && !world.quitRequested(); ++f) {
    const auto begin = std::chrono::steady_clock::now();
    world.runFrame(1.0 / 60);
    renderer.finish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  FrameTimes t;
  if (ms.empty()) return t;
  t.first = ms.front();
  t.rest.assign(ms.begin() + 1, ms.end());
  std::sort(t.rest.begin(), t.rest.end());
  return t;
}

}  // namespace kart::bench

#pragma once
// A generated sound: mono 16-bit samples.
#include <cstdint>
#include <string>
#include <vector>

namespace kart {

struct Clip {
  std::string name;
  int sampleRate = 22050;
  bool loops = false;  // made to repeat without a click at the seam
  std::vector<std::int16_t> samples;
  double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

}  // namespace kart

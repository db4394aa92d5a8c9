#pragma once
// The game's sounds, synthesised at load: "engine1", "engine2" (engine layers, looping),
// "motor" (the engine's audible voice, looping), "skid" (sliding tyres, looping), "music" (a
// looping tune), and the one-shots "coin", "click", "tick", "explosion", "error",
// "purchase", "impact", "gasoline", "checkpoint", "heal". Mono 16-bit.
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

class ClipSynth {
 public:
  static const std::vector<std::string>& names();
  static bool known(const std::string& name);
  // An unknown name gives an empty clip.
  static Clip make(const std::string& name);
  // make(name).seconds() without synthesising the clip; 0 for an unknown name.
  static double seconds(const std::string& name);
};

}  // namespace kart

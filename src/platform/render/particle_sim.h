#pragma once
// Bursts of the particle effects, simulated on the CPU in world space. A burst starts each
// time a ParticleSystem's play count goes up; its particles outlive the component if it goes.
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/render_components.h"

namespace kart {

enum class ParticleLook { Square, Soft };

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Color color;
  float size = 0.1f;
  float spin = 0;      // radians
  float spinRate = 0;  // radians per second
  float age = 0;
  float life = 1;
  float drag = 0;      // velocity lost per second, fraction
  float gravity = 0;   // units/s^2 downwards
  float grow = 0;      // size change per second
  ParticleLook look = ParticleLook::Square;
};

class ParticleSim {
 public:
  // Starts the bursts of systems whose play count rose since the last call.
  void observe(ParticleSystem& system, Vec3 worldPosition);
  void step(float dt);
  const std::vector<Particle>& particles() const { return particles_; }
  void burst(const std::string& effect, Vec3 at, Color tint);

 private:
  struct Seen {
    Ref<Component> system;
    int plays = 0;
  };
  std::unordered_map<const ParticleSystem*, Seen> seen_;
  std::vector<Particle> particles_;
  unsigned seed_ = 12345;
  float random();  // 0..1
};

}  // namespace kart

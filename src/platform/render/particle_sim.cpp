#include "platform/render/particle_sim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kart {

float ParticleSim::random() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSim::observe(ParticleSystem& system, Vec3 at) {
  auto [it, fresh] = seen_.try_emplace(&system);
  Seen& s = it->second;
  if (fresh || !s.system) {
    // A new component (or a new one at a reused address) has burst as often as it has played
    // since the last frame; before that nothing was seen.
    s.system = &system;
    s.plays = 0;
  }
  // Many plays in one frame look like a few; more only cost time.
  s.plays = std::max(s.plays, system.plays() - 3);
  while (s.plays < system.plays()) {
    ++s.plays;
    burst(system.effect, at, system.color);
  }
}

void ParticleSim::burst(const std::string& effect, Vec3 at, Color tint) {
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  auto dir = [&](float up) {
    float a = random() * kTau, y = up + (1 - up) * random();
    float r = std::sqrt(std::max(0.0f, 1 - y * y));
    return Vec3(std::cos(a) * r, y, std::sin(a) * r);
  };
  if (effect == "sparkle") {
    for (int i = 0; i < 40; ++i) {
      Particle p;
      p.position = at + Vec3(random() - 0.5f, random() * 0.5f, random() - 0.5f) * 1.2f;
      p.velocity = Vec3(0, 0.8f + random(), 0) + dir(0.0f) * 0.3f;
      p.color = Color{std::min(1.0f, tint.r * 0.5f + 0.5f), std::min(1.0f, tint.g * 0.5f + 0.5f), std::min(1.0f, tint.b * 0.5f + 0.5f), 1};
      p.size = 0.12f + random() * 0.12f;
      p.life = 0.8f + random() * 0.7f;
      p.drag = 1.5f;
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
  } else if (effect == "explosion") {
    // The flash: a few large white-hot puffs that are gone in a blink.
    for (int i = 0; i < 4; ++i) {
      Particle p;
      p.position = at + dir(0.0f) * 0.3f;
      p.color = Color{1, 0.92f, 0.7f, 1};
      p.size = 2.2f + random();
      p.grow = 4.0f;
      p.life = 0.12f + 0.05f * random();
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
    // Smoke that lingers and rises after the fire, and dark debris thrown out and falling.
    for (int i = 0; i < 14; ++i) {
      Particle p;
      p.position = at + dir(0.0f) * 0.5f;
      p.velocity = dir(0.3f) * (0.8f + random() * 1.5f);
      const float grey = 0.22f + 0.15f * random();
      p.color = Color{grey, grey, grey * 1.05f, 1};
      p.size = 0.8f + random() * 0.6f;
      p.grow = 1.6f;
      p.life = 1.6f + random() * 1.0f;
      p.drag = 1.5f;
      p.gravity = -0.8f;
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
    for (int i = 0; i < 18; ++i) {
      Particle p;
      p.position = at;
      p.velocity = dir(0.2f) * (5.0f + random() * 6.0f);
      p.color = Color{0.12f, 0.1f, 0.08f, 1};
      p.size = 0.1f + random() * 0.12f;
      p.spinRate = (random() - 0.5f) * 16;
      p.life = 0.9f + random() * 0.6f;
      p.drag = 0.4f;
      p.gravity = 12.0f;
      particles_.push_back(p);
    }
    for (int i = 0; i < 60; ++i) {
      Particle p;
      p.position = at;
      float fire = random();
      p.velocity = dir(-0.2f) * (3.0f + random() * 5.0f);
      p.color = fire < 0.7f ? Color{1, 0.45f + 0.4f * random(), 0.05f, 1} : Color{0.3f, 0.3f, 0.3f, 1};
      p.size = 0.5f + random() * 0.6f;
      p.grow = 1.2f;
      p.life = 0.6f + random() * 0.8f;
      p.drag = 2.5f;
      p.gravity = -1.0f;  // hot smoke rises
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
  } else if (effect == "sparks") {
    // A hard knock of metal on a wall: bright specks spraying out and falling, over in a moment.
    for (int i = 0; i < 36; ++i) {
      Particle p;
      p.position = at;
      p.velocity = dir(0.1f) * (3.0f + random() * 6.0f);
      p.color = Color{1, 0.75f + 0.25f * random(), 0.35f + 0.4f * random(), 1};
      p.size = 0.05f + random() * 0.06f;
      p.life = 0.25f + random() * 0.35f;
      p.drag = 1.0f;
      p.gravity = 9.0f;
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
  } else if (effect == "trail") {
    // One puff of a flying shell's smoke, left where it was.
    for (int i = 0; i < 2; ++i) {
      Particle p;
      p.position = at + dir(-1.0f) * 0.05f;
      p.velocity = dir(0.0f) * 0.2f;
      const float grey = 0.45f + 0.2f * random();
      p.color = Color{grey, grey, grey, 1};
      p.size = 0.12f + random() * 0.06f;
      p.grow = 0.9f;
      p.life = 0.5f + random() * 0.3f;
      p.drag = 2.0f;
      p.gravity = -0.4f;
      p.look = ParticleLook::Soft;
      particles_.push_back(p);
    }
  } else {  // confetti, and any unknown effect so that a wrong name still shows
    const Color palette[] = {{1, 0.2f, 0.3f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.5f, 1, 1}, {0.9f, 0.3f, 1, 1}};
    for (int i = 0; i < 80; ++i) {
      Particle p;
      p.position = at;
      p.velocity = dir(0.35f) * (3.0f + random() * 4.0f);
      p.color = palette[i % 5];
      p.size = 0.08f + random() * 0.08f;
      p.spinRate = (random() - 0.5f) * 12;
      p.life = 2.0f + random();
      p.drag = 1.2f;
      p.gravity = 4.0f;
      particles_.push_back(p);
    }
  }
}

void ParticleSim::step(float dt) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    p.velocity *= std::max(0.0f, 1 - p.drag * dt);
    p.position += p.velocity * dt;
    p.spin += p.spinRate * dt;
    p.size = std::max(0.0f, p.size + p.grow * dt);
    // Fade over the last third of the life.
    p.color.a = std::clamp((p.life - p.age) / (p.life * 0.33f), 0.0f, 1.0f);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  std::erase_if(seen_, [](const auto& kv) { return !kv.second.system; });
}

}  // namespace kart

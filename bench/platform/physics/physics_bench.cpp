// Cost of a physics step with the kart lapping a track of 200 barriers and 30 trigger gates,
// and of one line test on that track.
#include <benchmark/benchmark.h>

#include <cmath>

#include "physics_test_scene.h"

namespace kart::physics_test {
namespace {

constexpr float kTrackRadius = 60;

// Keeps the kart lapping on the middle line at full throttle, turning right all the way round:
// it steers toward the circle's tangent, turned further in when it has drifted out.
void lapDriver(TestKart& k) {
  Vec3 p = k.position();
  float around = std::atan2(p.x, p.z);
  float distance = std::sqrt(p.x * p.x + p.z * p.z);
  float want = glm::degrees(around) + 90 + glm::clamp((distance - kTrackRadius) * 4.0f, -45.0f, 45.0f);
  float error = std::remainder(want - k.heading(), 360.0f);
  k.steer(glm::clamp(error * 0.5f, -15.0f, 15.0f));
  k.drive(k.tuning.driveTorque);
}

struct Track {
  PhysicsScene scene;
  TestKart kart;
  Track() {
    buildTestTrack(scene);
    kart = buildKart(scene.world, {0, 0.6f, kTrackRadius});
    kart.object->transform().setRotation(angleAxisDegrees(90, {0, 1, 0}));
    for (int i = 0; i < 500; ++i) step();  // up to speed and into the lap
  }
  void step() {
    lapDriver(kart);
    scene.steps(1);
  }
};

void BM_PhysicsStepKartOnTrack(benchmark::State& state) {
  Track t;
  for (auto _ : state) t.step();
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["kart_radius_m"] =
      std::sqrt(t.kart.position().x * t.kart.position().x + t.kart.position().z * t.kart.position().z);
  state.counters["speed_m_s"] = t.kart.speed();
  state.SetLabel("target >= 30000 steps/s");
}
BENCHMARK(BM_PhysicsStepKartOnTrack)->Unit(benchmark::kMicrosecond);

void BM_LinecastOnTrack(benchmark::State& state) {
  Track t;
  // Radial segments across the track from inside the oval, as a follow camera casts them.
  std::vector<std::pair<Vec3, Vec3>> lines;
  for (int i = 0; i < 64; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 64;
    Vec3 dir(std::sin(a), 0, std::cos(a));
    lines.push_back({dir * 30.0f + Vec3(0, 1, 0), dir * 80.0f + Vec3(0, 0.5f, 0)});
  }
  std::size_t i = 0, hits = 0;
  LineHit hit;
  for (auto _ : state) {
    const auto& l = lines[i++ % lines.size()];
    hits += t.scene.physics->linecast(l.first, l.second, hit) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LinecastOnTrack)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kart::physics_test

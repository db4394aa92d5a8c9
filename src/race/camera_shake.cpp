#include "race/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "race/health_controller.h"

namespace kart {

namespace {
// Two unrelated rates across and up, so the view trembles rather than swings along a line.
constexpr double kAcrossHz = 19;
constexpr double kUpHz = 27;
constexpr double kTau = 6.283185307179586;
}  // namespace

void CameraShake::start() {
  cam_ = object().getComponent<Camera>();
  if (const HealthController* h = health.get()) seen_ = h->blows;
}

void CameraShake::update() {
  if (!cam_) return;
  if (const HealthController* h = health.get(); h && h->blows != seen_) {
    seen_ = h->blows;
    const float blow = std::clamp(h->lastBlow / kFullBlow, 0.0f, 1.0f);
    // A second blow during a shake does not make it smaller.
    size_ = std::max(left_ > 0 ? size_ : 0.0f, kAmplitude * (kLightest + (1 - kLightest) * blow));
    left_ = kSeconds;
    phase_ = 0;
  }
  if (left_ <= 0) return;
  const double dt = world().time().unscaledDeltaTime;
  phase_ += dt;
  // Frame times summed in floating point miss 0.3 s by a hair: within a microsecond it is over.
  left_ = static_cast<float>(kSeconds - phase_);
  if (left_ < 1e-6f) left_ = 0;
  // Eased out: most of the jolt is in its first frames, and it lands softly on zero.
  const float k = size_ * remaining() * remaining();
  const Transform& t = transform();
  cam_->drawOffset = k * (static_cast<float>(std::sin(kTau * kAcrossHz * phase_)) * t.right() +
                          static_cast<float>(std::sin(kTau * kUpHz * phase_ + 1.0)) * t.up());
  if (left_ <= 0) cam_->drawOffset = Vec3(0.0f);
}

}  // namespace kart

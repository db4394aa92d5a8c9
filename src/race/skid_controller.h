#pragma once
// The kart's tyres sliding. A tyre slides when its patch on the road moves sideways faster than
// the tyre holds it: more than kSlideSpeed across the tyre and more than kSlideRatio of the
// speed it rolls at (in ordinary cornering the tyres creep sideways well under both). While one
// slides the skid sound plays, louder the harder the slide, and each sliding tyre lays a dark
// strip on the road in segments of about kSegment, into a ring of kCapacity marks on `marks`
// whose oldest are reused. Nothing is laid or heard while the race's time stands still.
#include <array>
#include <cstddef>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/render_components.h"

namespace kart {

class RigidBody;
class WheelCollider;

class SkidController : public Component {
 public:
  static constexpr std::size_t kCapacity = 256;  // marks in the ring
  static constexpr float kSlideSpeed = 1.0f;     // m/s across the tyre
  static constexpr float kSlideRatio = 0.04f;    // of the rolling speed
  static constexpr float kFullSlide = 5;         // m/s across where sound and marks are strongest
  static constexpr float kSegment = 0.5f;        // m of road per mark
  static constexpr float kMarkWidth = 0.2f;      // m
  static constexpr float kLift = 0.03f;          // m above the road, clear of its surface

  std::array<Ref<WheelCollider>, 4> wheels;
  Ref<GroundMarks> marks;  // on an object of its own, at the world's origin
  Ref<AudioSource> skid;   // a looping clip

  // Creation set-up: reads the saved "Sound" volume.
  void awake() override;
  void start() override;
  // Every frame: which tyres slide, their marks and the sound.
  void update() override;

  // How hard the hardest-sliding tyre slid this frame, 0 (gripping) to 1.
  float slide() const { return slide_; }

 private:
  // The strip a tyre is laying: the ends of its last segment.
  struct Trail {
    bool laying = false;
    float gripping = 0;  // seconds since the tyre last slid
    Vec3 centre{0.0f}, left{0.0f}, right{0.0f};
  };
  // The kart's motion this frame, read once for the four wheels.
  struct Motion {
    Vec3 up{0, 1, 0};
    Vec3 mass{0.0f};  // centre of mass
    Vec3 velocity{0.0f};
    Vec3 spin{0.0f};  // angular velocity
  };
  Motion motion() const;
  // How hard wheel w slides, 0..1, where its patch on the road is and its axle's direction.
  float slideOf(const WheelCollider& w, const Motion& m, Vec3& patch, Vec3& across) const;
  // Extends the tyre's strip to `patch` (already lifted off the road) once it is a segment long.
  void lay(Trail& trail, Vec3 patch, Vec3 across, float strength);
  void sound(bool sliding, float dt);

  std::array<Trail, 4> trails_{};
  std::size_t next_ = 0;  // the ring's entry to be laid next
  float slide_ = 0;
  float quiet_ = 0;  // seconds since any tyre last slid
  float sound_ = 0;
  Ref<RigidBody> body_;
};

}  // namespace kart

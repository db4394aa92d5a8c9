#pragma once
// The race camera: rides on a preferred point that moves with the kart, comes in when something
// solid stands between the kart and that point, stays at least 0.2 above the ground and looks at
// the kart. Tells the checkpoint hint when its point has sunk that low (the kart is inverted).
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class Camera;

class CameraFollowController : public Component {
 public:
  static constexpr float kMinHeight = 0.2f;
  // Pick-ups, fields and tank parts, by their object's name: the camera looks through them.
  static bool seesThrough(const std::string& name);

  Ref<SceneObject> maxLength;       // the preferred point
  Ref<SceneObject> objectToFollow;  // the kart

  void start() override;
  // The follow step, every frame.
  void update() override;

 private:
  Vec3 correction{0.0f};
  Ref<Camera> cam;  // own camera
};

}  // namespace kart

#pragma once
// The driver's view from the second camera: the steering wheel in gloved hands, the dashboard and
// the kart's red nose ahead. Shown only while the race camera is switched off, so that from the
// race camera behind the kart nothing floats at the driver's head. Drawn only.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart {

class Cockpit : public Component {
 public:
  Ref<Camera> raceCamera;  // the follow camera, which the camera button switches
  Ref<SceneObject> view;   // the cockpit's parts, children of the driver's camera

  void lateUpdate() override;
};

}  // namespace kart

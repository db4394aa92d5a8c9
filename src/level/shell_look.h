#pragma once
// How a shell looks in flight, apart from what it does: a puff of smoke left behind every frame,
// and its body drawn smaller the nearer it passes the race camera, so that a shell flying at the
// kart never fills the view. Only draw scales and particles change: the shell's flight, trigger
// and explosion are Shell's and stay as they are.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart {

class ShellLook : public Component {
 public:
  // Nearer the camera than kHidden nothing of the body shows; beyond kFull all of it does.
  static constexpr float kHidden = 1.5f, kFull = 6.0f;

  Ref<SceneObject> body;  // the parts drawn in flight (the shell's first two children)
  Ref<SceneObject> tip;
  Ref<ParticleSystem> trail;

  void start() override;
  void lateUpdate() override;

  // The draw scale of the body at `distance` units from the camera.
  static float scaleAt(float distance);

 private:
  Ref<SceneObject> camera_;
};

}  // namespace kart

#pragma once
// Places the plate scene's parts for the screen's shape. Landscape: the values panel on the
// right, the picker in the middle of the room left of it, the swatches and the save button along
// the bottom. Portrait: the values panel on top, the picker below it, the swatches and the save
// button stacked at the bottom, the camera further back so the picker fits the narrow screen.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class PlateLayout : public Component {
 public:
  Ref<UiRect> values, swatches, save;
  Ref<SceneObject> camera;
  Ref<SceneObject> canvas;  // the canvas the three rectangles are on
  Vec3 cameraPosition{0.0f};  // where the scene puts the camera, looking along +z at the picker
  float cameraFieldOfView = 60;  // vertical, degrees

  void update() override;

 private:
  Vec2 laidOutFor_{0.0f};
};

}  // namespace kart

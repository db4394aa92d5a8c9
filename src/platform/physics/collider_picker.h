#pragma once
// Pointer presses on 3D objects: the UI router asks this when a press hits no UI (see
// UiRouter::setWorldPicker), so that components get onPointerDown, onDrag and onPointerUp on the
// object of the collider under the finger.
#include "platform/core/math.h"

namespace kart {

class SceneObject;
class World;

// The object of the first collider along the ray from the rendering camera (render_list.h)
// through a screen pixel (origin bottom-left), up to the camera's far plane; nullptr when
// nothing is hit or the world has no camera or no physics. Triggers are passed through: they
// mark regions for game rules, and a press should reach the object inside one.
SceneObject* pickCollider(const World& world, Vec2 screenPixel, Vec2 screenSize);

}  // namespace kart

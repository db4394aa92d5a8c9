#pragma once
// Routes finger and mouse presses to the control on top under the pointer, and keeps each
// pointer's control until that pointer lets go. Headless: backends and tests feed it pointer
// positions in screen pixels (origin bottom-left).
//
// Rules:
//  - The topmost hit graphic wins: canvases by sort order, then later siblings and children
//    over earlier ones. Hit graphics are enabled images with raycastTarget and the controls
//    (button, toggle, slider, input field) themselves; text is not hit.
//  - The press goes to the nearest object, from the hit graphic up, that has a behaviour of its
//    own: a component whose takesPointer() is true (controls and game components; rectangles,
//    images, texts, canvases, sounds and particles are not). A hit with no such object is
//    swallowed; presses never fall through.
//  - A button that is not interactable ignores the press (nothing is delivered).
//  - Every pointer id (finger) keeps its own target: drags and the release go to it, even when
//    the release happens outside. A button clicks and a toggle flips only when released over it.
//  - Sliders follow the pointer along their width (unless not interactable: a progress bar); an input field takes the focus on a press
//    and gives it up when a press lands anywhere else.
//  - While an enabled UiModal is laid out, the last one drawn takes every press: a press on
//    anything drawn before it (what it covers, or no UI at all) is swallowed; it and what is
//    drawn over it (its own controls, a popup on a higher canvas) work as usual.
//  - A press that hits no UI asks the world picker (3D colliders), if one is set.
#include <functional>
#include <map>

#include "platform/core/events.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_layout.h"

namespace kart {

class World;
class UiInputField;

class UiRouter {
 public:
  explicit UiRouter(World& world) : world_(world) {}

  void setScreenSize(Vec2 size) { screen_ = size; }
  Vec2 screenSize() const { return screen_; }

  void pointerDown(int pointerId, Vec2 position);
  void pointerMove(int pointerId, Vec2 position);
  void pointerUp(int pointerId, Vec2 position);
  // A press on a known object (keys and gamepads press on-screen controls by name), through
  // the same rules as a finger; released with pointerUp on the same id.
  void pressObject(int pointerId, SceneObject& target, Vec2 position);
  // Releases every held pointer without clicking (the app lost the focus).
  void cancelAll();

  // The object a press at this point would go to; nullptr when none (or swallowed).
  SceneObject* receiverAt(Vec2 position);
  SceneObject* heldTarget(int pointerId) const;
  // Screen centre of a UI object's rectangle (the screen's centre for objects outside the UI).
  Vec2 centreOf(const SceneObject& object);
  bool isHeld(int pointerId) const { return pointers_.count(pointerId) > 0; }
  std::size_t heldCount() const { return pointers_.size(); }

  UiInputField* focusedField() const;
  void unfocus();

  // Finds a 3D object under a screen point (a collider raycast); set by the physics backend.
  using WorldPicker = std::function<SceneObject*(Vec2 screenPosition)>;
  void setWorldPicker(WorldPicker picker) { picker_ = std::move(picker); }

  // Whether an object would take presses itself (see the rules above).
  static bool handlesPointer(const SceneObject& object);

 private:
  struct Held {
    Ref<SceneObject> target;  // may be empty: a swallowed press still holds the pointer
    Vec2 last{0.0f};
  };
  struct Hit {
    SceneObject* receiver = nullptr;
    bool ui = false;  // a UI graphic was hit (even if nothing takes the press)
  };
  Hit hitTest(Vec2 position);
  void begin(int pointerId, SceneObject* target, Vec2 position);
  void updateSlider(SceneObject& target, Vec2 position);

  World& world_;
  Vec2 screen_{1280.0f, 720.0f};
  UiLayout layout_;
  std::map<int, Held> pointers_;
  Ref<SceneObject> focused_;
  WorldPicker picker_;
};

}  // namespace kart

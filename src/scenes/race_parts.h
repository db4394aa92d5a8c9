#pragma once
// The objects of the race scene that other parts of the build wire together. Filled stage by
// stage while the scene is built, as each stage makes them, so that no stage looks an object up by
// name again.
#include <array>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class KartController;
class CheckpointsController;
class HealthController;
class HealthField;
class RigidBody;
class StartCameraLevel;

struct RaceParts {
  // Course and pick-ups.
  Ref<SceneObject> checkpoints;  // "Checkpoints"
  Ref<CheckpointsController> checkpointsController;
  std::array<Ref<SceneObject>, 2> canisters{};  // the two "Gasoline" entries
  std::vector<Ref<HealthField>> healingFields;
  Ref<SceneObject> confetti;

  // The kart.
  Ref<SceneObject> kart;  // "Kart": rigid body and KartController
  Ref<KartController> kartController;
  Ref<RigidBody> body;
  Ref<SceneObject> cameraPoint;
  Ref<SceneObject> camera;       // "Camera", the follow camera
  Ref<HealthController> health;  // on "Health"
  Ref<AudioSource> checkpointSound;
  Ref<AudioSource> finishSound;

  // HUD.
  Ref<UiImage> healthBar;
  Ref<UiImage> healthBarBG;
  Ref<UiText> lapText;
  Ref<UiText> lastLapBanner;
  Ref<SceneObject> coinAnim;
  Ref<SceneObject> canvas;       // "Canvas", the race screen
  Ref<SceneObject> levelHud;     // the HUD buttons' layer, under the panels' background
  Ref<SceneObject> pauseButton;  // "pause"
  Ref<UiButton> pause;           // its button
  Ref<UiText> pauseTitle;        // the pause panel's title
  Ref<UiText> lowFuelText;       // the low-gasoline warning's text
  // The driving controls, and the speedometer between them.
  Ref<SceneObject> reversePedal;
  Ref<SceneObject> forwardPedal;
  Ref<SceneObject> reverseArrow;
  Ref<SceneObject> forwardArrow;
  Ref<SceneObject> rightArrow;
  Ref<SceneObject> leftArrow;
  Ref<SceneObject> speedometer;

  // Set-up, HUD buttons and panels (race_level.cpp, race_panels.cpp).
  Ref<SceneObject> panelCanvas;  // above the race screen: countdown, offer, results
  Ref<StartCameraLevel> level;
  Ref<UiButton> forceFieldButton;
  Ref<SceneObject> forceField;  // the force-field object; activated by its button
  Ref<SceneObject> panelResults;
  Ref<SceneObject> panelVideo;
  Ref<UiButton> watchButton;      // the offer's watch button
  Ref<SceneObject> replayScreen;  // the loading screen of the replay path, inactive
};

}  // namespace kart

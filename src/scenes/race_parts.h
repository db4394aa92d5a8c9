#pragma once
// The objects of the race scene that other parts of the build wire together. Filled stage by
// stage while the scene is built; every pointer is to a detached object of the scene being
// built, alive until the scene is unloaded.
#include <array>
#include <vector>

#include "platform/audio/audio_source.h"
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
  SceneObject* checkpoints = nullptr;  // "Checkpoints"
  CheckpointsController* checkpointsController = nullptr;
  std::array<SceneObject*, 2> canisters{};  // the two "Gasoline" entries
  std::vector<HealthField*> healingFields;
  SceneObject* confetti = nullptr;

  // The kart.
  SceneObject* kart = nullptr;  // "Kart": rigid body and KartController
  KartController* kartController = nullptr;
  RigidBody* body = nullptr;
  SceneObject* cameraPoint = nullptr;
  SceneObject* camera = nullptr;  // "Camera", the follow camera
  HealthController* health = nullptr;  // on "Health"
  AudioSource* checkpointSound = nullptr;
  AudioSource* finishSound = nullptr;

  // HUD.
  UiImage* healthBar = nullptr;
  UiImage* healthBarBG = nullptr;
  UiText* lapText = nullptr;
  UiText* lastLapBanner = nullptr;
  SceneObject* coinAnim = nullptr;
  SceneObject* canvas = nullptr;     // "Canvas", the race screen
  SceneObject* levelHud = nullptr;   // the HUD buttons' layer, under the panels' background
  SceneObject* pauseButton = nullptr;  // "pause"
  UiButton* pause = nullptr;           // its button
  UiText* pauseTitle = nullptr;        // the pause panel's title
  UiText* lowFuelText = nullptr;       // the low-gasoline warning's text
  // The driving controls, and the speedometer between them.
  SceneObject* reversePedal = nullptr;
  SceneObject* forwardPedal = nullptr;
  SceneObject* reverseArrow = nullptr;
  SceneObject* forwardArrow = nullptr;
  SceneObject* rightArrow = nullptr;
  SceneObject* leftArrow = nullptr;
  SceneObject* speedometer = nullptr;

  // Set-up, HUD buttons and panels (race_level.cpp, race_panels.cpp).
  SceneObject* panelCanvas = nullptr;  // above the race screen: countdown, offer, results
  StartCameraLevel* level = nullptr;
  UiButton* forceFieldButton = nullptr;
  SceneObject* forceField = nullptr;  // the force-field object; activated by its button
  SceneObject* panelResults = nullptr;
  SceneObject* panelVideo = nullptr;
  UiButton* watchButton = nullptr;      // the offer's watch button
  SceneObject* replayScreen = nullptr;  // the loading screen of the replay path, inactive
};

}  // namespace kart

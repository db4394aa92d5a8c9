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
class RigidBody;

struct RaceParts {
  // Course and pick-ups.
  SceneObject* checkpoints = nullptr;  // "Checkpoints"
  CheckpointsController* checkpointsController = nullptr;
  std::array<SceneObject*, 2> canisters{};  // the two "Gasoline" entries
  std::vector<SceneObject*> healingFields;
  SceneObject* confetti = nullptr;

  // The kart.
  SceneObject* kart = nullptr;  // "Kart": rigid body and KartController
  KartController* kartController = nullptr;
  RigidBody* body = nullptr;
  SceneObject* cameraPoint = nullptr;
  HealthController* health = nullptr;  // on "Health"
  AudioSource* checkpointSound = nullptr;
  AudioSource* finishSound = nullptr;

  // HUD.
  UiImage* healthBar = nullptr;
  UiImage* healthBarBG = nullptr;
  UiText* lapText = nullptr;
  UiText* lastLapBanner = nullptr;
  SceneObject* coinAnim = nullptr;
  SceneObject* panelResults = nullptr;
  SceneObject* canvas = nullptr;  // "Canvas"

  // Power-ups. The HUD stage builds the force-field button; the hazards stage, which runs after
  // it, builds the sphere and, when the button is there, lets its press activate the sphere
  // (which starts one field) and hands the button to the sphere's ForceField.
  UiButton* forceFieldButton = nullptr;
  SceneObject* forceField = nullptr;  // the sphere around the kart, inactive between fields
};

}  // namespace kart

#pragma once
// The race's set-up on its first frame (sky, kart and wheel skins, plate, counts of kits and
// force fields) and the HUD buttons: kit, force field, steering mode, checkpoint cooldown, second
// camera, pause, home and click. Also lowers the render resolution until the race runs smoothly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class StartCameraLevel : public Component {
 public:
  // Frames measured in each window of the adaptive resolution, and the frame rate it aims above.
  static constexpr int kWindowFrames = 10;
  static constexpr float kTargetFps = 29;
  // The reduction passes stop here, however slow the renderer: a picture this low is the floor.
  static constexpr float kMinHeight = 240;

  Ref<UiText> pause;       // caption of the pause panel
  Ref<UiText> kit;         // kits left
  Ref<UiText> forceField;  // force fields left
  Ref<UiButton> kitBut;
  Ref<UiButton> forceFieldBut;
  Ref<UiButton> checkpointBut;
  Ref<UiImage> flag;        // checkpoint button icon, dimmed while cooling down
  Ref<UiImage> hoop;        // ring round the checkpoint button; its fill shows the cooldown
  Ref<UiImage> management;  // steering-mode icon
  std::array<Sprite, 2> sprites;      // 0: arrow steering, 1: tilt steering
  std::vector<Ref<SceneObject>> arrows;  // HUD controls; entries 4..9 swap with the steering mode
  std::string sky;                    // the sky of sky choice 1
  std::vector<Ref<Light>> light;      // the first three are dimmed for sky choice 1
  std::vector<std::string> kartSkin;  // kart body textures by saved choice
  std::vector<std::string> wheelSkin; // wheel textures by saved choice
  Ref<SceneObject> backNumber;        // licence plate: a world text with its own renderer
  Ref<MeshRenderer> kart;             // the kart body
  Ref<AudioSource> click;
  Ref<AudioSource> kitSound;  // a kit used, at the "Sound" volume
  std::int32_t startWidth = 0;
  std::int32_t startHeight = 0;

  // Wiring of the scene, not choices of the player.
  Ref<SceneLook> look;                // the scene's sky, fog and ambient light
  Ref<SceneObject> forceFieldObject;  // activated by the force-field button; may be unset
  Ref<UiText> kitNotice;              // beside the kit button, shown for a moment; may be unset

  // Race set-up, on the scene's first frame.
  void start() override;

  void Click();
  // Back to the set-up resolution (the pause itself is the kart's).
  void butPause();
  // Back to the set-up resolution and to the menu scene.
  void tohome();
  // Switches between the race camera and the second camera.
  void butCamera();
  // One first-aid kit: +0.4 health. Does nothing with no kit left. At full health the kit is
  // still spent, and kitNotice says that health was already full.
  void Kit();
  // One force field: counts it and starts the field. Does nothing with none left or one running.
  void ForceField();
  // Arrow buttons <-> tilt.
  void Acceleration();
  // Starts the checkpoint button's cooldown.
  void StartWait();

 private:
  Routine Wait();
  Routine FirstStepToLuck();
  Routine ShowKitNotice();
  void setResolution(float w, float h);
  float measureFps() const;

  // Adaptive resolution state.
  Ref<Terrain> ter;
  float width = 0;
  float height = 0;
  float maxFPS = 0;
  float lastResolution = 0;
  std::int32_t i = 0;
};

}  // namespace kart

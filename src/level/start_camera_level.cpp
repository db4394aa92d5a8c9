#include "level/start_camera_level.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "panels/own_texts.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "saved/saved_plate.h"

namespace kart {

namespace {

constexpr float kKitHeal = 0.4f;
constexpr float kFineTerrain = 0;     // pixel error while measuring: the costliest terrain
constexpr float kCoarseTerrain = 25;  // pixel error for the rest of the race
constexpr float kStep = 0.95f;        // each reduction keeps 95 % of the size

bool localized(const Store& s) { return !s.getString(saved::textKey(0)).empty(); }

}  // namespace

void StartCameraLevel::start() {
  Store& s = store();
  if (localized(s) && pause) pause->text = s.getString(saved::textKey(16));

  const std::int32_t kits = s.getInt(saved::Kit);
  const std::int32_t fields = s.getInt(saved::ForceField);
  if (kit) kit->text = std::to_string(kits);
  if (forceField) forceField->text = std::to_string(fields);
  if (kits <= 0 && kitBut) kitBut->interactable = false;
  if (fields <= 0 && forceFieldBut) forceFieldBut->interactable = false;

  world().setTimeScale(1);

  if (s.getInt(saved::Sky) == 1) {
    if (look) {
      look->environment.skybox = sky;
      look->environment.fogColor = {0.95f, 0.78f, 0.65f, 1};
    }
    for (std::size_t n = 0; n < 3 && n < light.size(); ++n)
      if (Light* l = light[n].get()) l->intensity = 0.4f;
  }

  // Choices outside the textures the scene has keep the scene's own.
  const std::int32_t kartChoice = s.getInt(saved::Kart);
  if (kart && kartChoice > 0 && static_cast<std::size_t>(kartChoice) < kartSkin.size())
    kart->material.mainTexture = kartSkin[static_cast<std::size_t>(kartChoice)];
  const std::int32_t wheelChoice = s.getInt(saved::Wheel);
  if (wheelChoice >= 0 && static_cast<std::size_t>(wheelChoice) < wheelSkin.size())
    for (int n = 1; n <= 4; ++n)
      if (SceneObject* w = world().find(names::kWheelPrefix + std::to_string(n)))
        if (auto* r = w->getComponent<MeshRenderer>()) r->material.mainTexture = wheelSkin[static_cast<std::size_t>(wheelChoice)];

  if (backNumber) {
    // The same plate as in the garage: a stored text or colour the garage cannot draw is drawn
    // here as the garage draws it.
    if (s.hasKey(saved::BackNumber))
      if (auto* t = backNumber->getComponent<TextMesh>()) t->text = saved::plateText(s.getString(saved::BackNumber));
    if (const auto colour = saved::plateColor(s))
      if (auto* r = backNumber->getComponent<MeshRenderer>()) r->material.color = *colour;
  }

  if (click) click->volume = static_cast<float>(s.getInt(saved::Sound)) * 0.01f;

  startWidth = world().device().screenWidth;
  startHeight = world().device().screenHeight;
  startRoutine(FirstStepToLuck());
}

// ---------------------------------------------------------------- buttons

void StartCameraLevel::Click() {
  if (click) click->play();
}

void StartCameraLevel::butPause() { world().device().setResolution(startWidth, startHeight); }

void StartCameraLevel::tohome() {
  butPause();
  world().loadScene(kMenuScene);
}

void StartCameraLevel::butCamera() {
  if (SceneObject* o = world().find(names::kCamera))
    if (auto* cam = o->getComponent<Camera>()) cam->setEnabled(!cam->enabled());
}

void StartCameraLevel::Kit() {
  // A press that reaches us before the button shows the empty stock (in the frame before the
  // set-up, or twice within one frame) must not spend a kit that is not there.
  const std::int32_t left = store().getInt(saved::Kit);
  if (left <= 0) {
    if (kitBut) kitBut->interactable = false;
    return;
  }
  store().setInt(saved::Kit, left - 1);
  if (kit) kit->text = std::to_string(left - 1);
  if (left - 1 <= 0 && kitBut) kitBut->interactable = false;
  if (AudioSource* a = kitSound.get()) {
    a->volume = static_cast<float>(store().getInt(saved::Sound)) * 0.01f;
    a->play();
  }
  if (SceneObject* h = world().find(names::kHealth))
    if (auto* hc = h->getComponent<HealthController>()) {
      const bool full = hc->health >= 1;
      hc->_HealthController(-kKitHeal);
      if (full && kitNotice) startRoutine(ShowKitNotice());
    }
}

Routine StartCameraLevel::ShowKitNotice() {
  // Real seconds: the notice goes away even while the race is paused.
  kitNotice->text = own_texts::text(own_texts::HealthFull, store());
  kitNotice->object().setActive(true);
  const std::int64_t until = time().unscaledMicros + 1'500'000;
  while (time().unscaledMicros < until) co_await NextFrame{};
  if (kitNotice) kitNotice->object().setActive(false);
}

void StartCameraLevel::ForceField() {
  const std::int32_t left = store().getInt(saved::ForceField);
  if (left <= 0) {
    if (forceFieldBut) forceFieldBut->interactable = false;
    return;
  }
  // A field already running (its button just not yet disabled) is not a second one.
  if (forceFieldObject && forceFieldObject->activeSelf()) return;
  store().setInt(saved::ForceField, left - 1);
  if (forceField) forceField->text = std::to_string(left - 1);
  if (SceneObject* field = forceFieldObject.get()) field->setActive(true);
}

void StartCameraLevel::Acceleration() {
  if (!management) return;
  management->sprite = management->sprite == sprites[1] ? sprites[0] : sprites[1];
  for (std::size_t n = 4; n <= 9 && n < arrows.size(); ++n)
    if (SceneObject* a = arrows[n].get()) a->setActive(!a->activeSelf());
  if (SceneObject* k = world().find(names::kKart))
    if (auto* kc = k->getComponent<KartController>()) kc->isAcceleration = !(management->sprite == sprites[0]);
}

void StartCameraLevel::StartWait() { startRoutine(Wait()); }

Routine StartCameraLevel::Wait() {
  if (checkpointBut) checkpointBut->interactable = false;
  if (flag) flag->color = {1, 1, 1, 0.6f};
  while (hoop && hoop->fillAmount != 1) {
    hoop->fillAmount = std::min(hoop->fillAmount + 0.01f, 1.0f);
    co_await WaitSeconds{0.01};
  }
  if (flag) flag->color = {1, 1, 1, 0.95f};
  if (hoop) hoop->fillAmount = 0;
  if (checkpointBut) checkpointBut->interactable = true;
}

// ---------------------------------------------------------------- adaptive resolution

float StartCameraLevel::measureFps() const {
  const double dt = world().time().deltaTime;
  return dt > 0 ? static_cast<float>(1.0 / dt) : std::numeric_limits<float>::infinity();
}

void StartCameraLevel::setResolution(float w, float h) {
  // Whole pixels, truncated; never below one.
  world().device().setResolution(std::max(static_cast<int>(w), 1), std::max(static_cast<int>(h), 1));
}

Routine StartCameraLevel::FirstStepToLuck() {
  if (SceneObject* t = world().find(names::kTerrain)) ter = t->getComponent<Terrain>();
  if (Terrain* t = ter.get()) t->heightmapPixelError = kFineTerrain;
  co_await NextFrame{};

  const Device& device = world().device();
  width = static_cast<float>(device.screenWidth);
  height = static_cast<float>(device.screenHeight);
  maxFPS = 0;
  i = 0;
  lastResolution = device.screenHeight > 900 ? 0.6f : 0.75f;

  for (; i < kWindowFrames; ++i) {
    maxFPS = std::max(maxFPS, measureFps());
    setResolution(width * kStep, height * kStep);
    co_await NextFrame{};
  }

  bool finish = true;  // false: stop at 95 % of the set-up size
  if (maxFPS > kTargetFps) {
    finish = false;
  } else if (maxFPS < kTargetFps) {
    do {
      maxFPS = 0;
      for (i = 0; i < kWindowFrames; ++i) {
        maxFPS = std::max(maxFPS, measureFps());
        co_await NextFrame{};
      }
      // A renderer that never gets there would otherwise shrink the picture to nothing.
      if (height * kStep < kMinHeight) break;
      width *= kStep;
      height *= kStep;
      setResolution(width, height);
      co_await NextFrame{};
    } while (maxFPS < kTargetFps);
  }
  if (finish) setResolution(width * lastResolution, height * lastResolution);
  if (Terrain* t = ter.get()) t->heightmapPixelError = kCoarseTerrain;

  char line[96];
  std::snprintf(line, sizeof line, "render size %dx%d of %dx%d (best %.0f frames a second)", device.renderWidth,
                device.renderHeight, device.screenWidth, device.screenHeight, static_cast<double>(maxFPS));
  logLine(name(), line);
}

}  // namespace kart

/*
 * Builds the scene piece by piece and gives the tests direct handles into it. The constructor
 * connects the store and creates the race state, buildKart then fills the rig, and
 * buildCheckpoints, when used, comes after it because it takes the kart and results panel from
 * there. Objects with references are wired while still outside the world and added last, so their
 * components start with everything set. After that, tests advance time with step or deliver
 * contacts directly through enter and enterCheckpoint.
 */
#pragma once
// A small race scene for the race components: a World with a memory store, the kart with its
// HUD, health and wheels, and optionally the 15 checkpoints. One runFrame(0.02) = one physics step.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"
#include "race/buttons_controller.h"
#include "race/checkpoint.h"
#include "race/checkpoint_hint.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart::test {


// Angle in degrees between two rotations.
inline float angleBetween(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, so the sign is dropped; without that,
  // equal rotations could read as 360 degrees. Normalizing removes scale, and the cap at 1 below
  // keeps acos from returning NaN when rounding pushes the product slightly above it.
  float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

// Everything the kart references, reachable by the tests.
struct KartRig {
  // These are plain pointers that own nothing. They stay null until buildKart runs and stop being
  // valid once a test destroys the object.
  SceneObject* body = nullptr;      // "Kart": rigid body and KartController
  SceneObject* collider = nullptr;  // "Kart" directly under the body
  KartController* kc = nullptr;
  RigidBody* rb = nullptr;
  HealthController* health = nullptr;
  UiImage* healthBar = nullptr;
  UiImage* healthBarBG = nullptr;
  // Front left, front right, rear left, rear right. The visuals use the same order, and tests take
  // indices below 2 as the front.
  std::array<WheelCollider*, 4> wheels{};
  std::array<SceneObject*, 4> visuals{};
  SceneObject* mesh = nullptr;  // kart body mesh
  SceneObject* rudder = nullptr;
  SceneObject* plate = nullptr;
  UiText* kmh = nullptr;
  UiText* timer = nullptr;
  UiText* money = nullptr;
  UiRect* needle = nullptr;
  UiImage* gasBar = nullptr;
  SceneObject* gas = nullptr;
  SceneObject* panelVideo = nullptr;
  SceneObject* panelResults = nullptr;
  SceneObject* bg = nullptr;
  SceneObject* panelPause = nullptr;
  SceneObject* pause = nullptr;  // "pause": image and button
  UiImage* pauseImage = nullptr;
  UiButton* pauseButton = nullptr;
  AudioSource* engine1 = nullptr;
  AudioSource* engine2 = nullptr;
  AudioSource* impact = nullptr;
  AudioSource* coin = nullptr;
  AudioSource* gasolineAudio = nullptr;
  std::array<SceneObject*, 2> canisters{};
};

class RaceTest : public ::testing::Test {
 protected:
  RaceTest() {
    // Has to come before any object is created, because components read saved values as they come
    // alive.
    world.setStore(&store);
    // As in the race scene: the race state comes before every other object.
    race = &world.createObject("Race").addComponent<RaceState>();
  }

  // Back to the state a new race starts with.
  void resetRace() {
    // Resets only the race state. The kart, health, HUD and store keep what they hold.
    RaceState& r = *race;
    r.Vertical = r.HorizontalInt = r.time = 0;
    r.isWin = r.isInverted = false;
    r.isCanImpact = r.isCan = true;
    r.nowCheckpoint = r.actingCheckpoint = r.circles = 0;
  }

  void step(int n = 1) {
    // At 0.02 s per frame each frame holds one physics step, so 50 steps are one second of game
    // time.
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }
  // Runs whole physics steps for about `s` seconds of game time.
  void runSeconds(double s) { step(static_cast<int>(std::lround(s / 0.02))); }

  // Creates the object in the world straight away. This suits HUD parts, which need no references
  // of their own before they start.
  SceneObject& hud(const std::string& name, bool active = true) {
    SceneObject& o = world.createObject(name);
    o.setActive(active);
    return o;
  }
  template <class T>
  T& hudWith(const std::string& name, bool active = true) {
    return hud(name, active).addComponent<T>();
  }

  // The kart at `position`, facing +z, with all its references set before it comes alive.
  KartRig& buildKart(Vec3 position = {0, 0.5f, 0}) {
    KartRig& k = rig;
    // Kept outside the world until both bars are assigned, unlike the HUD objects, which join at
    // once.
    auto healthObj = std::make_unique<SceneObject>("Health");
    k.health = &healthObj->addComponent<HealthController>();
    k.healthBar = &hudWith<UiImage>("HealthBar");
    k.healthBarBG = &hudWith<UiImage>("HealthBarBG");
    k.health->healthBar = k.healthBar;
    k.health->healthBarBG = k.healthBarBG;
    world.add(std::move(healthObj));

    k.kmh = &hudWith<UiText>("Speed");
    k.timer = &hudWith<UiText>("Timer");
    // The clock does not write its text during the opening wait, so the starting text is given
    // here.
    k.timer->text = "00:00:00";
    k.money = &hudWith<UiText>("Money");
    k.needle = &hudWith<UiRect>("Needle");
    k.gasBar = &hudWith<UiImage>("GasolineBar");
    // The warning, the panels and bg start hidden, so a test that finds one shown knows the race
    // code opened it.
    k.gas = &hud("GasWarning", false);
    k.panelVideo = &hud("PanelVideo", false);
    k.panelResults = &hud("PanelResults", false);
    k.bg = &hud("BG", false);
    k.panelPause = &hud("PanelPause", false);
    k.pause = &hud("pause");
    k.pauseImage = &k.pause->addComponent<UiImage>();
    k.pauseButton = &k.pause->addComponent<UiButton>();
    k.pauseImage->sprite = {"pause0"};
    SceneObject& sounds = hud("Sounds");
    // Each source sits on its own child and is labelled with its clip, which a failing volume
    // check prints.
    auto sound = [&](const char* clip) {
      AudioSource& a = sounds.createChild(clip).addComponent<AudioSource>();
      a.clip = clip;
      return &a;
    };
    k.engine1 = sound("engine1");
    k.engine2 = sound("engine2");
    k.impact = sound("impact");
    k.coin = sound("coin");
    k.gasolineAudio = sound("gasoline");
    for (int n = 0; n < 2; ++n) {
      SceneObject& can = hud("Gasoline", n == 0);
      can.addComponent<BoxCollider>().isTrigger = true;
      // 100 and 110 units away along x, so the kart does not touch a canister by itself. Tests
      // deliver that contact with enter.
      can.transform().setPosition({100.0f + 10.0f * static_cast<float>(n), 0, 0});
      k.canisters[static_cast<std::size_t>(n)] = &can;
    }

    // The body stays outside the world until the end of this method, so the controller does not
    // start before its references are filled in.
    auto body = std::make_unique<SceneObject>("Kart");
    body->transform().setPosition(position);
    k.rb = &body->addComponent<RigidBody>();
    k.rb->mass = 100;
    k.kc = &body->addComponent<KartController>();
    // The child has the same name as the body and holds the collider. Contacts are reported with
    // this collider, so other objects see the child and not the body.
    SceneObject& col = body->createChild("Kart");
    col.addComponent<BoxCollider>().size = {1.2f, 0.5f, 2.0f};
    k.collider = &col;
    k.mesh = &body->createChild("KartMesh");
    k.mesh->addComponent<MeshRenderer>();
    k.rudder = &body->createChild("Rudder");
    k.rudder->addComponent<MeshRenderer>();
    k.plate = &body->createChild("BackNumber");
    // Front is +z. The left and right wheels of an axle differ only in the sign of x.
    const std::array<Vec3, 4> wheelAt{Vec3(-0.6f, 0, 0.8f), Vec3(0.6f, 0, 0.8f), Vec3(-0.6f, 0, -0.8f),
                                      Vec3(0.6f, 0, -0.8f)};
    for (std::size_t w = 0; w < 4; ++w) {
      SceneObject& wc = body->createChild("WheelCol");
      wc.transform().setLocalPosition(wheelAt[w]);
      k.wheels[w] = &wc.addComponent<WheelCollider>();
      // Visual wheels hang under the mesh while the wheel colliders hang under the body, and both
      // get the same local offset. The names count from 1, the arrays from 0.
      SceneObject& vis = k.mesh->createChild("Wheel_" + std::to_string(w + 1));
      vis.transform().setLocalPosition(wheelAt[w]);
      vis.addComponent<MeshRenderer>();
      k.visuals[w] = &vis;
    }

    KartController& c = *k.kc;
    // Entry 0 is the canister that starts out shown. Picking one up swaps the two entries, so the
    // order matters.
    c.Gasoline = {k.canisters[0], k.canisters[1]};
    c.panelVideo = k.panelVideo;
    c.panelResults = k.panelResults;
    c.bg = k.bg;
    c.kart = k.mesh;
    c.gas = k.gas;
    c.backNumber = k.plate;
    for (std::size_t w = 0; w < 4; ++w) {
      c.wheels[w] = k.wheels[w];
      c.wheelsVisuals[w] = k.visuals[w];
    }
    c.rudder = k.rudder;
    c.arrow = k.needle;
    c.kmhText = k.kmh;
    c.timer = k.timer;
    c.money = k.money;
    c.engine1 = k.engine1;
    c.engine2 = k.engine2;
    c.impact = k.impact;
    c.coin = k.coin;
    c.gasolineAudio = k.gasolineAudio;
    c.gasolineBar = k.gasBar;
    c.healthController = k.health;
    c.pause = k.pauseImage;
    c.panelPause = k.panelPause;
    // Index 0 is the picture of a running race and index 1 that of a paused one.
    c.sprites = {Sprite{"pause0"}, Sprite{"pause1"}};
    // Ownership passes to the world here. The objects themselves do not move, so the pointers
    // gathered above remain valid.
    k.body = &world.add(std::move(body));
    return k;
  }

  // Checkpoints "0".."14" along +x, 20 apart, each facing +x; "0" at the origin.
  CheckpointsController& buildCheckpoints() {
    confetti = &hudWith<ParticleSystem>("Confetti");
    coinAnim = &hud("CoinAnim", false);
    lapText = &hudWith<UiText>("Laps");
    lapText->text = "1/3";
    banner = &hudWith<UiText>("LastCircle");
    // Only the text component is switched off; its object stays active.
    banner->setEnabled(false);
    bannerRect = &banner->object().addComponent<UiRect>();
    checkpointSound = &hudWith<AudioSource>("CheckpointSound");
    finishSound = &hudWith<AudioSource>("FinishSound");
    // Cleared before the starting set is built, so that set is included in the count.
    coinSetsBuilt = 0;
    // Stands in for the coins already lying on the track when a race begins.
    world.instantiate(coinSet(), Vec3(0.0f), identityRotation()).setName("Coins(Clone)");

    auto root = std::make_unique<SceneObject>("Checkpoints");
    cc = &root->addComponent<CheckpointsController>();
    for (int n = 0; n <= 14; ++n) {
      // The number serves as the name, which is how checkpointObject finds it and how the kart
      // reads it on entry. The tag is needed as well, since a number alone does not make a
      // checkpoint.
      SceneObject& cp = root->createChild(std::to_string(n));
      cp.setTag("Respawn");
      // "14" therefore lies at x = 280. The quarter turn about the vertical axis points each one
      // along the row.
      cp.transform().setPosition({20.0f * static_cast<float>(n), 1, 0});
      cp.transform().setRotation(eulerDegrees(0, 90, 0));
      cp.addComponent<BoxCollider>().isTrigger = true;
      auto& checkpoint = cp.addComponent<Checkpoint>();
      checkpoint.number = static_cast<std::uint8_t>(n);
      checkpoint.controller = cc;
      // Added in counting order, so the index into points equals the checkpoint's number.
      cc->points.emplace_back(&cp);
    }
    cc->kart = rig.body;
    // The kart is optional here. Without buildKart the rig is still empty, and the kart and
    // results panel references stay null.
    if (rig.kc) rig.kc->checkpoints = cc;
    cc->markerTemplate = [](SceneObject& o) {
      o.setName("Marker");
      o.addComponent<SpriteRenderer>().color = {1, 0, 0, 0.5f};
    };
    cc->panelResults = rig.panelResults;
    cc->coins = coinSet();
    cc->coinAnim = coinAnim;
    cc->checkpoint = checkpointSound;
    cc->finish = finishSound;
    cc->text = lapText;
    cc->lastCircleText = banner;
    // Added only after the points and all references are set, for the same reason as the kart.
    world.add(std::move(root));
    return *cc;
  }

  Template coinSet() {
    // The template keeps a pointer to the fixture, so it must not be run after the test has ended.
    // Each run adds one coin and raises the counter, which shows how often a set was laid out.
    return [this](SceneObject& o) {
      ++coinSetsBuilt;
      SceneObject& c = o.createChild("Coin");
      c.addComponent<BoxCollider>().isTrigger = true;
    };
  }

  // Dereferences the search result without a check, so buildCheckpoints must have run and n must
  // lie within 0 to 14.
  SceneObject& checkpointObject(int n) { return *world.find(std::to_string(n)); }
  // The kart enters checkpoint n's volume: the volume's side of the contact.
  void enterCheckpoint(int n) {
    world.deliverTriggerEnter(checkpointObject(n), *rig.collider->getComponent<Collider>());
  }
  // The kart's side of the contact: the body receives the volume's collider. The volume must have
  // a collider, and its own components are not told.
  void enter(SceneObject& volume) { world.deliverTriggerEnter(*rig.body, *volume.getComponent<Collider>()); }

  // Declared before the world so that it is destroyed after it. The world holds a pointer to the
  // store.
  MemoryStore store;
  World world;
  RaceState* race = nullptr;
  KartRig rig;
  CheckpointsController* cc = nullptr;
  ParticleSystem* confetti = nullptr;
  SceneObject* coinAnim = nullptr;
  UiText* lapText = nullptr;
  UiText* banner = nullptr;
  UiRect* bannerRect = nullptr;
  AudioSource* checkpointSound = nullptr;
  AudioSource* finishSound = nullptr;
  int coinSetsBuilt = 0;
};

}  // namespace kart::test

/*
 * Builds a World with its services, loads the menu scene into it and gives the tests short ways to
 * reach its parts. SetUp connects the services before any scene exists, so a test first fills the
 * store and scripts the time answer, then calls open(). From there time passes only through
 * frames() and seconds(). The accessors look objects up on each call, so they stay right when a
 * test opens the menu again.
 */
#pragma once
// The menu scene in a headless world: a memory store, a scripted web service and scripted adverts,
// time advanced by hand at 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/energy.h"
#include "menu/panel_energy.h"
#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "platform/ads/scripted_ads.h"
#include "platform/core/build_settings.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_elements.h"
#include "platform/web/scripted_web_client.h"
#include "platform/web/web_poller.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"

namespace kart::testing {

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t T = 1'700'000'000;

  void SetUp() override {
    registerGameScenes(registry);
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    world.addHooks(&poller);
    world.setService<WebClient>(&web);
    ads = std::make_unique<ScriptedAds>(world);
    world.setService<AdsService>(ads.get());
    settings.serviceUrl = "http://127.0.0.1:9/";
    settings.adsGameId = "1234567";
    settings.makerPage = "https://maker.invalid/games";
    world.setService<BuildSettings>(&settings);
  }
  void TearDown() override {
    // The scene objects go while the physics world still exists, since removing their colliders
    // may need it.
    world.clear();
    physics.reset();
  }

  // Loads the menu and runs its first frame.
  void open() {
    world.loadScene(kMenuScene);
    // Carries out the requested load at once, so the frame that follows already belongs to the
    // menu.
    world.flushSceneLoad();
    frames(1);
  }
  void frames(int n) {
    for (int k = 0; k < n; ++k) world.runFrame(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest frame: 9.9 * 60 may come out just below 594, and the cast
  // alone would then lose a frame.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  void answerTime(const std::string& body, bool ok = true, int afterPolls = 1) { web.answer("time", body, ok, afterPolls); }

  // Inside this template T is the component type and hides the service time T.
  template <class T>
  T& on(const std::string& name) {
    SceneObject* o = world.find(name);
    EXPECT_NE(o, nullptr) << name;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  StartCamera& menu() { return on<StartCamera>(names::kMainCamera); }
  Energy& energy() { return on<Energy>(names::kCharge); }
  // The shop panel is inactive until opened, so World::find does not see it: the menu's handle does.
  PanelShop& shop() {
    SceneObject* panel = menu().shopPanel.get();
    PanelShop* shop = panel ? panel->getComponent<PanelShop>() : nullptr;
    EXPECT_NE(shop, nullptr) << names::kPanelShop;
    return *shop;
  }
  std::string popupText() {
    SceneObject* p = menu().message.get();
    // A hidden popup gives a marker text, so one comparison covers both whether it shows and what
    // it says.
    return p->activeSelf() ? p->child(0).getComponent<UiText>()->text : "(hidden)";
  }
  int sound(const std::string& which) {
    SceneObject* o = menu().message ? menu().message->findChild(which) : nullptr;
    EXPECT_NE(o, nullptr) << which;
    // -1 can never equal a number of plays, so a missing sound also fails the caller's check.
    return o ? o->getComponent<AudioSource>()->plays() : -1;
  }
  bool kartDrag() { return on<Collider>(names::kKart).enabled(); }
  // World::find skips inactive objects, so finding one means it is active. A misspelt name gives
  // false as well.
  bool active(const std::string& name) { return world.find(name) != nullptr; }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  ScriptedWebClient web;
  // Takes web by reference, so web has to be declared above it.
  WebPoller poller{web};
  std::unique_ptr<ScriptedAds> ads;
  BuildSettings settings;
  std::unique_ptr<PhysicsWorld> physics;
};

}  // namespace kart::testing

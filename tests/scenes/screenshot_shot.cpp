/*
 * Draws one scene through a real window to a PNG and turns the file into a Shot that tests can
 * probe by pixel or by UI object name. The store, scene registry and physics are set up before the
 * scene loads, then frames run until the window has had its chance to write the picture. UI
 * centres and captions are gathered while the world still holds its objects. Only then is the
 * window closed, the world cleared and the PNG decoded.
 */
#include "art/game_art.h"
#include "screenshot_shot.h"

#include "gl_library_pin.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"
#include "platform/window/window_presentation.h"
#include "saved/saved_keys.h"

namespace kart {

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Takes p from the bottom left, while the rows in px run from the top: in a picture 720 high, y =
// 0 reads row 719. Points outside are clamped to the nearest edge pixel.
Rgb Shot::at(Vec2 p) const {
  const int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
  const unsigned char* c = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {c[0], c[1], c[2]};
}

Shot shoot(const std::string& name, std::function<void(Store&)> before, std::function<void(World&)> during, int frames, int scene) {
  kart::testing::pinGlLibraries();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Shot shot;
  const std::string path = name + ".png";
  // A picture left by an earlier run must not pass for this one's.
  std::remove(path.c_str());
  MemoryStore store;
  store.setInt(saved::Language, 0);
  store.setInt(saved::FirstRaceTips, 1);  // a returning player: the race view is not covered
  // Runs after the defaults, so a test can override or delete them, and before the scene reads the
  // store.
  if (before) before(store);
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  auto physics = PhysicsWorld::create(world);
  WindowOptions o;
  o.screenshotPath = path;
  o.screenshotFrame = frames;
  WindowFailure failure = WindowFailure::None;
  registerGameArt();
  auto window = WindowPresentation::open(world, o, &failure);
  if (!window) {
    shot.skipped = true;
    return shot;
  }
  world.loadScene(scene);
  world.flushSceneLoad();
  for (int i = 0; i < frames + 5 && !world.quitRequested(); ++i) {
    if (i == 3 && during) during(world);
    world.runFrame(1.0 / 60);
  }
  UiLayout layout;
  layout.build(world, Vec2(1280, 720));
  std::map<std::string, Vec2> centres;
  for (const auto& n : layout.nodes()) {
    auto c = UiLayout::corners(n);
    // Opposite corners average to the centre: (100, 50) and (300, 90) give (200, 70). emplace
    // keeps the first object of a repeated name.
    centres.emplace(n.object->name(), (c[0] + c[2]) * 0.5f);
  }
  for (const auto& n : layout.nodes())
    if (const auto* t = n.object->getComponent<UiText>())
      if (n.object->name() == "Text" && n.object->parent()) shot.captions.emplace(n.object->parent()->name(), t->text);
  // Holds its own copy of the map, since the Shot outlives this function. An unknown name fails
  // the test but still returns a point, so the caller carries on.
  shot.centre = [centres](const std::string& n) {
    auto it = centres.find(n);
    EXPECT_NE(it, centres.end()) << n;
    return it == centres.end() ? Vec2(0.0f) : it->second;
  };
  window.reset();
  world.clear();
  int n = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &n, 4)) {
    shot.px.assign(data, data + static_cast<std::size_t>(shot.width * shot.height * 4));
    stbi_image_free(data);
  }
  return shot;
}

}  // namespace kart

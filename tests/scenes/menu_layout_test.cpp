// The menu, its panels and the plate scene laid out at every window shape a player may use, from
// 4:3 to 21:9 and in portrait: nothing off the screen, no two parts of a screen on each other;
// and every text of every language laid out in its box, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "panels/language_tables.h"
#include "panels/own_texts.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"
#include "layout_box.h"

namespace kart {
namespace {

using test::Box;
using test::boxOf;

const Vec2 kScreens[] = {{960, 720}, {1024, 768}, {1280, 720}, {1920, 1080}, {2520, 1080}, {720, 1280}, {1080, 2400}, {600, 800}};

std::string at(Vec2 screen) { return std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)); }

class MenuLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameScenes(registry);
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
  }
  void TearDown() override {
    world.clear();
    physics.reset();
  }
  // Writes a language's texts as its choice on the language panel does, then opens a scene.
  void open(int scene, int language = 0) {
    store.deleteAll();
    store.setInt(saved::Language, language);
    if (language > 0) {
      auto write = [this](const char* table, auto key) {
        std::stringstream items(table);
        std::string item;
        for (int n = 0; std::getline(items, item, ';'); ++n) store.setString(key(n), item);
      };
      write(language_tables::languages[static_cast<std::size_t>(language - 1)], saved::textKey);
      write(language_tables::achievements[static_cast<std::size_t>(language - 1)], saved::achievementKey);
    }
    world.loadScene(scene);
    world.flushSceneLoad();
    world.runFrame(1.0 / 60);
  }
  // Active or not.
  SceneObject* named(const std::string& name) {
    SceneObject* found = nullptr;
    for (std::size_t i = 0; i < world.rootCount() && !found; ++i)
      world.root(i).forEachInTree([&](SceneObject& o) {
        if (!found && o.name() == name && !o.isRemoved()) found = &o;
      });
    return found;
  }
  SceneObject& must(const std::string& name) {
    SceneObject* o = named(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error(name);
    return *o;
  }
  // The screen box of an object with everything drawn on it.
  // None of `parts` off the screen or on another, at every shape.
  void expectApartAndOnScreen(const std::vector<SceneObject*>& parts, const std::string& what) {
    for (Vec2 screen : kScreens) {
      world.device().screenWidth = static_cast<int>(screen.x);
      world.device().screenHeight = static_cast<int>(screen.y);
      world.runFrame(1.0 / 60);  // parts that place themselves by the screen's shape do so
      UiLayout layout;
      layout.build(world, screen);
      std::vector<Box> boxes;
      for (SceneObject* p : parts) {
        boxes.push_back(boxOf(layout, *p));
        EXPECT_TRUE(boxes.back().inside(screen)) << what << ": " << p->name() << " off the screen at " << at(screen);
      }
      for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
          EXPECT_FALSE(boxes[a].overlaps(boxes[b]))
              << what << ": " << parts[a]->name() << " and " << parts[b]->name() << " at " << at(screen);
    }
  }
  // The active children of a panel: what it shows side by side.
  static std::vector<SceneObject*> shownChildren(SceneObject& panel) {
    std::vector<SceneObject*> out;
    for (std::size_t i = 0; i < panel.childCount(); ++i)
      if (SceneObject& c = panel.child(i); c.activeSelf() && c.getComponent<UiRect>()) out.push_back(&c);
    return out;
  }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
};

TEST_F(MenuLayout, TheMenuScreenAndEveryPanelFitEveryWindowShapeWithoutOverlaps) {
  open(kMenuScene);
  // The energy display at its widest (no service time: the error in place of the cells).
  must("Energy").getComponent<UiRect>()->sizeDelta.x = 305;
  std::vector<SceneObject*> screen;
  for (const char* name : {"Coins", "MoneyText", "Diamonds", "DiamondText", "Energy", "Play", "Shop", "Achievements",
                           "Options", "Games", "Exit", "Report", "Title"})
    screen.push_back(&must(name));
  expectApartAndOnScreen(screen, "menu");

  // Each panel by itself over the menu, its parts side by side.
  for (const char* name : {names::kPanelShop, names::kPanelSettings, names::kPanelLanguage, names::kPanelRemoveAndExit,
                           "PanelGames", "PanelReport", "PanelRating", "PanelEnergy"}) {
    SceneObject& panel = must(name);
    panel.setActive(true);
    std::vector<SceneObject*> parts = shownChildren(panel);
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](SceneObject* o) { return o->name() == "Placeholder"; }), parts.end());
    expectApartAndOnScreen(parts, name);
    expectApartAndOnScreen({&panel}, name);
    panel.setActive(false);
  }
  // The achievements panel slid in, and the popup over everything.
  SceneObject& achievements = must(names::kPanelAchievements);
  achievements.getComponent<UiRect>()->anchoredPosition.x = -15;
  SceneObject& content = *achievements.findChild("Content");
  std::vector<SceneObject*> parts = shownChildren(achievements);
  parts.erase(std::remove(parts.begin(), parts.end(), &content), parts.end());
  for (SceneObject* row : shownChildren(content)) parts.push_back(row);
  expectApartAndOnScreen(parts, "achievements");
  SceneObject& popup = must("Message");
  popup.setActive(true);
  expectApartAndOnScreen({&popup}, "popup");
}

TEST_F(MenuLayout, ThePlateSceneFitsEveryWindowShapeWithoutOverlaps) {
  open(kPlateScene);
  std::vector<SceneObject*> parts;
  for (const char* name : {"Values", "Colors", "Save", "Back"}) parts.push_back(&must(name));
  expectApartAndOnScreen(parts, "plate");
  // The picker itself, a 3D object, stays clear of the parts and on the screen: its ring's
  // outer edge, projected, is inside the screen and outside every part's box.
  for (Vec2 screen : kScreens) {
    world.device().screenWidth = static_cast<int>(screen.x);
    world.device().screenHeight = static_cast<int>(screen.y);
    world.runFrame(1.0 / 60);
    const Camera* camera = world.find(names::kMainCamera)->getComponent<Camera>();
    const Vec3 eye = camera->transform().position();
    const Vec3 centre = must("Picker").transform().position();
    const float ringRadius = 0.25f * 3;  // local radius times the picker's scale
    // Straight ahead along +z: pixels per world unit at the picker's distance.
    const float perUnit = screen.y / (2 * (centre.z - eye.z) * std::tan(glm::radians(camera->fieldOfView * 0.5f)));
    const Vec2 mid = screen * 0.5f + Vec2(centre.x - eye.x, centre.y - eye.y) * perUnit;
    Box ring;
    ring.add(mid - Vec2(ringRadius * perUnit));
    ring.add(mid + Vec2(ringRadius * perUnit));
    EXPECT_TRUE(ring.inside(screen)) << "the ring off the screen at " << at(screen);
    UiLayout layout;
    layout.build(world, screen);
    for (SceneObject* p : parts) EXPECT_FALSE(ring.overlaps(boxOf(layout, *p))) << "the ring under " << p->name() << " at " << at(screen);
  }
}

class EveryText : public MenuLayout {
 protected:
  void SetUp() override {
    MenuLayout::SetUp();
    if (fonts.loadSystemFonts() < 2) GTEST_SKIP() << "needs fonts-dejavu-core and fonts-droid-fallback";
    atlas = std::make_unique<GlyphAtlas>(fonts);
  }
  // Every text laid out now fits its box at the size the renderer would draw it.
  void expectEveryTextFits(Vec2 screen, const std::string& what) {
    UiLayout layout;
    layout.build(world, screen);
    for (const UiNode& n : layout.nodes()) {
      if (const UiInputField* f = n.object->getComponent<UiInputField>(); f && !f->placeholder.empty()) {
        // The placeholder as the renderer draws it: as tall as the field allows, at most the
        // one-line field's size (32 units), inside a margin.
        const Vec2 size = n.max - n.min;
        const float scale = layout.canvases()[static_cast<std::size_t>(n.canvas)].scale;
        const float px = std::min(size.y * 0.55f, 32 * scale), pad = std::min(size.y * 0.2f, px * 0.5f);
        expectFits(f->placeholder, px, size - Vec2(2 * pad, pad), what + " " + n.object->name() + " placeholder at " + at(screen));
      }
      const UiText* t = n.object->getComponent<UiText>();
      if (!t || !t->enabled() || t->text.empty()) continue;
      const float scale = layout.canvases()[static_cast<std::size_t>(n.canvas)].scale;
      expectFits(t->text, t->fontSize * scale, n.max - n.min, what + " " + n.object->name() + " at " + at(screen));
    }
  }
  void expectFits(const std::string& text, float pixels, Vec2 box, const std::string& what) {
    const TextBlock b = layoutTextToFit(*atlas, text, pixels, box, TextAlign::Center);
    ++checked;
    EXPECT_TRUE(fits(b, box)) << what << ": \"" << text << "\" does not fit " << box.x << "x" << box.y;
  }

  FontLibrary fonts;
  std::unique_ptr<GlyphAtlas> atlas;
  int checked = 0;
};

TEST_F(EveryText, EveryTextOfEveryLanguageShowsWholeInItsBox) {
  for (int language = 0; language < own_texts::kLanguages; ++language) {
    const std::string lang = "language " + std::to_string(language);
    open(kMenuScene, language);
    for (const char* name : {names::kPanelShop, names::kPanelSettings, "PanelGames", "PanelReport", "PanelRating",
                             "PanelEnergy", "PanelReference"})
      must(name).setActive(true);
    must(names::kPanelAchievements).getComponent<UiRect>()->anchoredPosition.x = -15;
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280)}) expectEveryTextFits(screen, lang);
    // The panels that show one at a time over the others.
    for (const char* name : {names::kPanelLanguage, names::kPanelRemoveAndExit}) {
      must(name).setActive(true);
      expectEveryTextFits({1280, 720}, lang);
      must(name).setActive(false);
    }
    // Every message the popup can show, in its text's box.
    SceneObject& popup = must("Message");
    popup.setActive(true);
    UiLayout layout;
    layout.build(world, {1280, 720});
    const UiNode& box = layout.nodes()[static_cast<std::size_t>(layout.indexOf(&popup.child(0)))];
    const UiText& popupText = *popup.child(0).getComponent<UiText>();
    std::vector<std::string> messages;
    for (int key : {8, 26, 27, 28, 30, 31, 37, 41, 42}) messages.push_back(store.getString(saved::textKey(key)));
    for (own_texts::Id id : {own_texts::PageNotOpened, own_texts::NothingToCollect})
      messages.push_back(own_texts::text(id, language));
    for (const std::string& m : messages)
      if (!m.empty()) expectFits(m, popupText.fontSize, box.max - box.min, lang + " popup");

    open(kPlateScene, language);
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280)}) expectEveryTextFits(screen, lang + " plate");

    // The race's panels, each with the longest of the texts it can show.
    open(kRaceScene, language);
    for (const char* name : {"PanelResults", "PanelPause", "FirstRaceTips", "LowGasoline"}) must(name).setActive(true);
    SceneObject& results = must("PanelResults");
    for (const char* part : {"Outcome", "BestTime", "Diamond"})
      if (SceneObject* p = results.findChild(part)) p->setActive(true);
    for (own_texts::Id reason : {own_texts::Finished, own_texts::OutOfFuel, own_texts::Destroyed, own_texts::TimeIsUp}) {
      if (SceneObject* outcome = results.findChild("Outcome"))
        if (auto* t = outcome->getComponent<UiText>()) t->text = own_texts::text(reason, language);
      for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280)}) expectEveryTextFits(screen, lang + " race");
    }
  }
  EXPECT_GT(checked, 500) << "the scenes' texts were all found";
}

}  // namespace
}  // namespace kart

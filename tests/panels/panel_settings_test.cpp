// Settings (volumes, vibration, language name) and the reset / quit confirmation.
#include <gtest/gtest.h>

#include "panels/panel_remove_and_exit.h"
#include "panels/panel_settings.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_builder.h"
#include "saved/saved_keys.h"

namespace kart::test {
namespace {

// Builds the menu through a scene recipe, not directly, because the reset reloads the scene. The
// raw pointers below are set again by each build and are good only until the next load.
class Settings : public ::testing::Test {
 protected:
  Settings() {
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    SceneRecipe menu;
    menu.name = "main";
    // Runs on each load of the scene and captures the fixture, which therefore has to outlive the
    // world's scenes. The counter tells a reload from a first load.
    menu.stages.push_back([this](SceneBuild& b) {
      ++builds;
      SceneObject& canvas = b.root("Canvas");
      canvas.addComponent<Canvas>();
      // No field of the settings panel is pointed at this source, yet the slider test expects its
      // volume to follow the music slider.
      auto& player = b.root("Music(Clone)").addComponent<AudioSource>();
      musicPlayer = &player;
      kartCollider = &b.root("Kart").addComponent<SphereCollider>();
      kartCollider->setEnabled(false);  // a panel covers the garage

      SceneObject& p = ui::rect(canvas, {.name = "PanelSettings", .active = false});
      auto& s = p.addComponent<PanelSettings>();
      s.settings = &ui::textRect(p, {.name = "Title"}, {.text = "Settings"});
      s.vibration = &ui::textRect(p, {.name = "VibrationLabel"}, {.text = "Vibration"});
      s.remove = &ui::textRect(p, {.name = "RemoveLabel"}, {.text = "Reset settings"});
      s.language = &ui::textRect(p, {.name = "LanguageName"}, {.text = "English"});
      // Slot 0 is music and slot 1 is sound; the tests rely on this order when they move or read a
      // slider.
      for (std::size_t n = 0; n < 2; ++n) {
        auto& slider = ui::rect(p, {.name = n ? "SoundSlider" : "MusicSlider"}).addComponent<UiSlider>();
        slider.setValue(1);  // the scene's starting position
        s.sliders[n] = &slider;
      }
      // Index 0 holds the muted picture and index 1 the audible one, in both sets.
      s.musicSprites = {Sprite{"music_off"}, Sprite{"music_on"}};
      s.soundSprites = {Sprite{"sound_off"}, Sprite{"sound_on"}};
      s.music = &ui::imageRect(p, {.name = "MusicIcon"}, {.sprite = "music_on"});
      s.sound = &ui::imageRect(p, {.name = "SoundIcon"}, {.sprite = "sound_on"});
      auto& toggle = ui::rect(p, {.name = "Toggle"}).addComponent<UiToggle>();
      toggle.setIsOn(true);
      s.toggle = &toggle;
      s.ghost = &ui::rect(p, {.name = "GhostToggle"}).addComponent<UiToggle>();
      s.click = &p.addComponent<AudioSource>();
      settings = &s;

      SceneObject& q = ui::rect(canvas, {.name = "PanelRemoveAndExit", .active = false});
      auto& r = q.addComponent<PanelRemoveAndExit>();
      // The order is fixed: the question first, then the yes and no labels. The confirmation test
      // reads them by these positions.
      r.texts = {&ui::textRect(q, {.name = "Question"}, {.text = "?"}), &ui::textRect(q, {.name = "Yes"}, {.text = "Yes"}),
                 &ui::textRect(q, {.name = "No"}, {.text = "No"})};
      r.coll = kartCollider;
      confirm = &r;
    });
    registry.add(0, std::move(menu));
  }
  ~Settings() override { world.clear(); }

  // Loads the scene at once instead of waiting for a frame, then zeroes the counter so that builds
  // counts only the loads a test causes later.
  void boot() {
    world.loadScene(0);
    world.flushSceneLoad();
    builds = 0;
    world.runFrame(0.02);
  }
  // Showing the panel is what triggers its set-up from the store, so a test has to write its
  // stored values before calling this.
  void openSettings() {
    settings->object().setActive(true);
    world.runFrame(0.02);
  }
  std::string icon(const Ref<UiImage>& i) { return i->sprite.name; }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  PanelSettings* settings = nullptr;
  PanelRemoveAndExit* confirm = nullptr;
  AudioSource* musicPlayer = nullptr;
  SphereCollider* kartCollider = nullptr;
  int builds = 0;
};

// Out-of-range percentages are clamped for display only: 250 shows as a full slider and -7 as an
// empty one, while the store keeps both numbers. Vibration is stored inverted, and of the values
// tried only 1 switches the toggle off; 3 still shows it on.
TEST_F(Settings, FirstOpeningShowsTheStoreAndOutOfRangeValuesClampedWithoutRewriting) {
  struct Case {
    int music, sound, vibration;
    float musicSlider, soundSlider;
    bool toggleOn;
  } cases[] = {{100, 100, 0, 1, 1, true}, {50, 0, 1, 0.5f, 0, false}, {250, -7, 3, 1, 0, true}, {37, 29, 0, 0.37f, 0.29f, true}};
  for (const Case& c : cases) {
    store.deleteAll();
    store.setInt(saved::Music, c.music);
    store.setInt(saved::Sound, c.sound);
    store.setInt(saved::Vibration, c.vibration);
    // Loading the scene again gives each case a new panel, so its set-up runs from the start and
    // not from the previous case's state.
    boot();
    openSettings();
    EXPECT_FLOAT_EQ(settings->sliders[0]->value(), c.musicSlider) << c.music;
    EXPECT_FLOAT_EQ(settings->sliders[1]->value(), c.soundSlider) << c.sound;
    EXPECT_EQ(settings->toggle->isOn(), c.toggleOn) << c.vibration;
    // Moving a slider normally stores its value, so a set-up that let its own moves through would
    // turn 250 into 100 here.
    EXPECT_EQ(store.getInt(saved::Music), c.music) << "never rewritten by the set-up";
    EXPECT_EQ(store.getInt(saved::Sound), c.sound);
    EXPECT_EQ(store.getInt(saved::Vibration), c.vibration);
    EXPECT_FLOAT_EQ(settings->click->volume, c.sound == 100 ? 1.0f : std::clamp(c.sound, 0, 100) / 100.0f) << c.sound;
    EXPECT_EQ(icon(settings->sound), c.sound > 0 ? "sound_on" : "sound_off") << c.sound;
  }
}

// Stored percentages are cut, not rounded, so 0.999 becomes 99. The value 0.29f lies just below
// 0.29: times 100 in double precision it is about 28.9999992 and would be cut to 28, while a float
// product rounds to 29 first.
TEST_F(Settings, SlidersStoreWholePercentCutTowardZeroAndSetTheVolumes) {
  store.setInt(saved::Music, 100);
  store.setInt(saved::Sound, 100);
  boot();
  openSettings();
  struct Case {
    float value;
    int stored;
    // The icon follows the slider and not the stored number: 0.001 is stored as 0 but still shows
    // the "on" picture, and only an exact 0 shows "off".
    const char* icon;
  } cases[] = {{0.5f, 50, "on"}, {0.999f, 99, "on"}, {0.29f, 29, "on"}, {0.001f, 0, "on"}, {0, 0, "off"}, {1, 100, "on"}};
  for (const Case& c : cases) {
    settings->sliders[0]->setValue(c.value);
    settings->sliders[1]->setValue(c.value);
    EXPECT_EQ(store.getInt(saved::Music), c.stored) << c.value;
    EXPECT_EQ(store.getInt(saved::Sound), c.stored) << c.value;
    // Volumes come from the stored whole percent, so a slider at 0.999 plays at 0.99 and one at
    // 0.001 is silent.
    EXPECT_FLOAT_EQ(musicPlayer->volume, c.stored / 100.0f) << c.value;
    EXPECT_FLOAT_EQ(settings->click->volume, c.stored / 100.0f) << c.value;
    EXPECT_EQ(icon(settings->music), std::string("music_") + c.icon) << c.value;
    EXPECT_EQ(icon(settings->sound), std::string("sound_") + c.icon) << c.value;
  }
  settings->toggle->setIsOn(false);
  EXPECT_EQ(store.getInt(saved::Vibration), 1);
  settings->toggle->setIsOn(true);
  EXPECT_EQ(store.getInt(saved::Vibration), 0);
}

// The key says whether the ghost is hidden, so it is the inverse of the toggle: a missing key or 0
// shows it on, and 1 shows it off.
TEST_F(Settings, TheGhostToggleShowsAndKeepsItsOwnKeyOnByDefault) {
  struct Case {
    bool stored;
    int hideGhost;
    bool on;
  } cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}};
  for (const Case& c : cases) {
    store.deleteAll();
    if (c.stored) store.setInt(saved::HideGhost, c.hideGhost);
    boot();
    openSettings();
    EXPECT_EQ(settings->ghost->isOn(), c.on) << c.hideGhost;
    EXPECT_EQ(store.hasKey(saved::HideGhost), c.stored) << "opening the panel writes nothing";
  }
  // The last case left the toggle off, so this is a real change and has to write 0 over the stored
  // 1.
  settings->ghost->setIsOn(true);
  EXPECT_EQ(store.getInt(saved::HideGhost), 0);
  settings->ghost->setIsOn(false);
  EXPECT_EQ(store.getInt(saved::HideGhost), 1);
}

// The three labels come from the stored strings L_6, L_5 and L_11. "Deutsch" is in none of the
// stored strings, so the name has to be found from the language number.
TEST_F(Settings, GermanShowsItsLabelsAndTheLanguageName) {
  store.setInt(saved::Language, 5);
  store.setString("L_0", "Spiel");
  store.setString("L_5", "Vibration");
  store.setString("L_6", "Einstellungen");
  store.setString("L_11", "Einstellungen zurücksetzen");
  boot();
  openSettings();
  EXPECT_EQ(settings->settings->text, "Einstellungen");
  EXPECT_EQ(settings->vibration->text, "Vibration");
  EXPECT_EQ(settings->remove->text, "Einstellungen zurücksetzen");
  EXPECT_EQ(settings->language->text, "Deutsch");
}

// Index 1 asks about quitting and 0 about resetting. Answering no switches the kart's collider on
// only for the quit question; after the reset question it stays off.
TEST_F(Settings, ConfirmationAsksItsQuestionAndNoGivesTheGarageBack) {
  boot();
  struct Case {
    int index;
    const char* question;
  } cases[] = {{1, "Do you want to quit the game?"}, {0, "Do you want to reset all settings?"}};
  for (const Case& c : cases) {
    // The index is set before the panel is shown, because the question is already expected right
    // after activation, with no frame in between.
    confirm->SetIndex(c.index);
    confirm->object().setActive(true);
    EXPECT_EQ(confirm->texts[0]->text, c.question);
    EXPECT_EQ(confirm->texts[1]->text, "Yes");
    confirm->No();
    EXPECT_EQ(kartCollider->enabled(), c.index == 1) << c.index;
    confirm->object().setActive(false);
    // Closing puts the index back to 0, so a quit question cannot carry over to a later opening
    // that sets no index.
    EXPECT_EQ(confirm->index, 0);
    EXPECT_FALSE(kartCollider->enabled()) << "closing switches the collider off";
  }
  store.setString("L_0", "Играть");
  store.setString("L_15", "Ты действительно хочешь выйти?");
  store.setString("L_12", "Да");
  confirm->SetIndex(1);
  confirm->object().setActive(true);
  EXPECT_EQ(confirm->texts[0]->text, "Ты действительно хочешь выйти?");
  EXPECT_EQ(confirm->texts[1]->text, "Да");
  EXPECT_FALSE(world.quitRequested());
  confirm->Yes();
  EXPECT_TRUE(world.quitRequested());
}

// Yes on the reset question has to clear integer, string and float entries alike. The scene is
// rebuilt by the end of the next frame, and since the store is checked after that, the rebuilt
// menu must not have written anything either.
TEST_F(Settings, ResetEmptiesTheStoreAndReloadsTheMenu) {
  boot();
  for (const char* key : {"Money", "Language", "Rating", "Reward_3", "Energy", "LastSession"}) store.setInt(key, 4);
  store.setString("L_0", "Spiel");
  store.setFloat("R", 0.5f);
  confirm->object().setActive(true);  // opened without SetIndex: reset
  confirm->Yes();
  world.runFrame(0.02);
  EXPECT_TRUE(store.entries().empty());
  // boot() set the counter to zero, so exactly one build here means one reload.
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(world.quitRequested());
}

}  // namespace
}  // namespace kart::test

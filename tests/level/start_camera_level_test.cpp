// The race set-up on the first frame, the HUD buttons and the adaptive render resolution.
#include <cmath>
#include <functional>

#include "level/start_camera_level.h"
#include "platform/core/scene_registry.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Adds to the kart of RaceTest the scene objects that the set-up component works on. SetUp makes
// them once per test, and level() puts a new component over them each time it is called, so a test
// can run several set-ups in one world if it destroys the previous component first. The set-up
// itself waits for a step(), which leaves room to change the store or the component between
// level() and that frame. Results are read from the store, the scene objects and the component's
// public fields.
class StartCameraLevelTest : public RaceTest {
 protected:
  void SetUp() override {
    buildKart();
    rig.plate->addComponent<TextMesh>().text = "KART";
    rig.plate->addComponent<MeshRenderer>().material.color = {1, 1, 1, 1};
    rig.mesh->getComponent<MeshRenderer>()->material.mainTexture = "kart0";
    terrain = &hudWith<Terrain>("Terrain");
    camera = &hudWith<Camera>("Camera");
    look = &hudWith<SceneLook>("Look");
    for (int n = 0; n < 3; ++n) lights.push_back(&hudWith<Light>("Light" + std::to_string(n)));
    // Arrows 0 to 7 start shown, 8 and 9 hidden. The swapped group therefore has arrows in both
    // states, and a swap that merely hid or showed the whole group would fail the steering test.
    for (int n = 0; n < 10; ++n) arrows.push_back(&hud("Arrow" + std::to_string(n), n < 8));
    fieldObject = &hud("ForceFieldSphere", false);
  }

  // The set-up component with every reference the scene gives it; it wakes up now and sets the
  // race up on the next frame.
  StartCameraLevel& level() {
    auto root = std::make_unique<SceneObject>("Level");
    StartCameraLevel& l = root->addComponent<StartCameraLevel>();
    l.pause = &hudWith<UiText>("PauseCaption");
    l.pause->text = "PAUSE";
    l.kit = &hudWith<UiText>("KitCount");
    l.forceField = &hudWith<UiText>("ForceFieldCount");
    l.kitBut = &hudWith<UiButton>("KitButton");
    l.forceFieldBut = &hudWith<UiButton>("ForceFieldButton");
    l.checkpointBut = &hudWith<UiButton>("CheckpointButton");
    l.flag = &hudWith<UiImage>("Flag");
    l.hoop = &hudWith<UiImage>("Hoop");
    // The ring has to start empty: the cooldown test expects exactly 0.01 right after StartWait().
    l.hoop->fillAmount = 0;
    l.management = &hudWith<UiImage>("Management");
    l.sprites = {Sprite{"arrows"}, Sprite{"tilt"}};
    l.management->sprite = l.sprites[0];
    for (SceneObject* a : arrows) l.arrows.emplace_back(a);
    l.sky = "sky1";
    for (Light* li : lights) l.light.emplace_back(li);
    l.kartSkin = {"kart0", "kart1", "kart2"};
    l.wheelSkin = {"wheel0", "wheel1", "wheel2"};
    l.backNumber = rig.plate;
    l.kart = rig.mesh->getComponent<MeshRenderer>();
    l.click = &root->addComponent<AudioSource>();
    l.kitSound = &root->createChild("KitSound").addComponent<AudioSource>();
    l.look = look;
    l.forceFieldObject = fieldObject;
    // Both handlers keep a reference to the component, so these buttons may be clicked only while
    // its object is alive.
    l.kitBut->onClick.push_back([&l] { l.Kit(); });
    l.forceFieldBut->onClick.push_back([&l] { l.ForceField(); });
    // Moving the unique_ptr hands over ownership without moving the object, so l still refers to
    // the component when it is returned.
    world.add(std::move(root));
    return l;
  }

  Terrain* terrain = nullptr;
  Camera* camera = nullptr;
  SceneLook* look = nullptr;
  std::vector<Light*> lights;
  std::vector<SceneObject*> arrows;
  SceneObject* fieldObject = nullptr;
};

// Only the saved sky 1 changes the scene: 0 and 2 both expect the skybox "sky0" and full light,
// while 1 expects the component's own sky and lights at 0.4.
TEST_F(StartCameraLevelTest, SetUpAppliesTheSavedChoicesOnTheFirstFrame) {
  struct Case {
    int sky, kartChoice, wheel;
    bool plate, colour;
    const char* skybox;
    float light;
    const char* kartTexture;
    const char* plateText;
  } cases[] = {
      {0, 0, 0, false, false, "sky0", 1.0f, "kart0", "KART"},
      {1, 2, 1, true, true, "sky1", 0.4f, "kart2", "RACE 7"},
      {2, 1, 2, true, false, "sky0", 1.0f, "kart1", "RACE 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sky);
    // Puts back what the previous pass changed. The wheels get a texture that is none of the wheel
    // skins, so wheel choice 0 passes only if the set-up really writes "wheel0" and does not treat
    // 0 as nothing to do.
    for (SceneObject* w : rig.visuals) w->getComponent<MeshRenderer>()->material.mainTexture = "scene";
    rig.mesh->getComponent<MeshRenderer>()->material.mainTexture = "kart0";
    rig.plate->getComponent<TextMesh>()->text = "KART";
    rig.plate->getComponent<MeshRenderer>()->material.color = {1, 1, 1, 1};
    look->environment = Environment{.skybox = "sky0"};  // as the race scene builds it
    for (Light* l : lights) l->intensity = 1;
    // An empty store matters for the cases without a plate or colour: the plate must then keep the
    // scene's "KART" and its white, which works only if the keys of the previous case are gone.
    store.deleteAll();
    store.setInt(saved::Sky, c.sky);
    store.setInt(saved::Kart, c.kartChoice);
    store.setInt(saved::Wheel, c.wheel);
    store.setInt(saved::Sound, 40);
    if (c.plate) store.setString(saved::BackNumber, "RACE 7");
    if (c.colour) {
      store.setFloat(saved::R, 0.2f);
      store.setFloat(saved::G, 0.4f);
      store.setFloat(saved::B, 0.6f);
    }
    // Time starts stopped so that the check for 1 below shows that the set-up itself sets it
    // running, as is needed when a race begins after a paused one.
    world.setTimeScale(0);
    StartCameraLevel& l = level();
    step();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_EQ(look->environment.skybox, c.skybox);
    for (Light* li : lights) EXPECT_FLOAT_EQ(li->intensity, c.light);
    if (c.sky == 1) {
      const Color fog = look->environment.fogColor;
      EXPECT_FLOAT_EQ(fog.r, 0.95f);
      EXPECT_FLOAT_EQ(fog.g, 0.78f);
      EXPECT_FLOAT_EQ(fog.b, 0.65f);
    }
    EXPECT_EQ(rig.mesh->getComponent<MeshRenderer>()->material.mainTexture, c.kartTexture);
    for (SceneObject* w : rig.visuals)
      EXPECT_EQ(w->getComponent<MeshRenderer>()->material.mainTexture, "wheel" + std::to_string(c.wheel))
          << "every wheel choice, 0 included";
    EXPECT_EQ(rig.plate->getComponent<TextMesh>()->text, c.plateText);
    const Color plate = rig.plate->getComponent<MeshRenderer>()->material.color;
    // The store holds only red, green and blue. A saved colour is drawn with a fixed alpha of 0.8,
    // and without one the scene's alpha of 1 stays.
    EXPECT_FLOAT_EQ(plate.r, c.colour ? 0.2f : 1.0f);
    EXPECT_FLOAT_EQ(plate.a, c.colour ? 0.8f : 1.0f);
    // The saved sound is a percentage: 40 becomes a volume of 0.4.
    EXPECT_FLOAT_EQ(l.click->volume, 0.4f);
    EXPECT_EQ(l.startWidth, 1280);
    EXPECT_EQ(l.startHeight, 720);
    // The component goes before the next pass, otherwise two of them would work on the same kart,
    // lights and store.
    world.destroy(l.object());
  }
}

// The race draws the plate the garage draws: a store holding what no plate can show is drawn
// clamped and cut, and keeps what it holds.
TEST_F(StartCameraLevelTest, APlateOutOfRangeIsDrawnAsTheGarageDrawsItWithoutRewritingTheStore) {
  // The name is 4 + 10000 = 10004 characters long. Its two control characters are dropped when
  // drawn, so the text starts with "ABx", and it is cut to 24 at most. The \n right after \x01
  // also ends the hex escape, which would otherwise swallow the B as another digit.
  store.setString(saved::BackNumber, std::string("A\x01\nB") + std::string(10000, 'x'));
  store.setFloat(saved::R, -1);
  store.setFloat(saved::G, 0.5f);
  store.setFloat(saved::B, 250);
  StartCameraLevel& l = level();
  step();
  const std::string& text = rig.plate->getComponent<TextMesh>()->text;
  EXPECT_EQ(text.substr(0, 3), "ABx");
  EXPECT_LE(text.size(), 24u);
  // Each channel is clamped to 0..1 on its own: -1 becomes 0, 250 becomes 1 and 0.5 stays.
  EXPECT_EQ(rig.plate->getComponent<MeshRenderer>()->material.color, (Color{0, 0.5f, 1, 0.8f}));
  EXPECT_FLOAT_EQ(store.getFloat(saved::R), -1);
  EXPECT_FLOAT_EQ(store.getFloat(saved::B), 250);
  EXPECT_EQ(store.getString(saved::BackNumber).size(), 10004u);
  world.destroy(l.object());
}

// The caption comes from text 16, whatever text 0 says: both "Pause" and "x" there lead to
// "Pausa". With neither saved, the caption keeps the "PAUSE" given by level().
TEST_F(StartCameraLevelTest, CountsAndTheirButtonsAndThePauseCaption) {
  struct Case {
    int kits, fields;
    const char* l0;
  } cases[] = {{3, 2, ""}, {0, 1, "Pause"}, {2, 0, ""}, {-1, -3, "x"}};
  for (const Case& c : cases) {
    store.deleteAll();
    store.setInt(saved::Kit, c.kits);
    store.setInt(saved::ForceField, c.fields);
    if (*c.l0) {
      store.setString(saved::textKey(0), c.l0);
      store.setString(saved::textKey(16), "Pausa");
    }
    StartCameraLevel& l = level();
    step();
    // A count below 0 is shown as it is stored, but its button needs a count above 0, so -1 and -3
    // leave both buttons disabled.
    EXPECT_EQ(l.kit->text, std::to_string(c.kits));
    EXPECT_EQ(l.forceField->text, std::to_string(c.fields));
    EXPECT_EQ(l.kitBut->interactable, c.kits > 0);
    EXPECT_EQ(l.forceFieldBut->interactable, c.fields > 0);
    EXPECT_EQ(l.pause->text, *c.l0 ? "Pausa" : "PAUSE");
    world.destroy(l.object());
  }
}

// A kit adds 0.4 of health: 0.5 becomes 0.9, and the second kit would give 1.3 but stops at 1.0.
TEST_F(StartCameraLevelTest, AKitHealsUpToFullAndTheLastOneDisablesItsButton) {
  store.setInt(saved::Kit, 2);
  store.setInt(saved::Sound, 40);
  StartCameraLevel& l = level();
  step();
  rig.health->health = 0.5f;
  l.kitBut->click();
  EXPECT_FLOAT_EQ(rig.health->health, 0.9f);
  EXPECT_EQ(store.getInt(saved::Kit), 1);
  EXPECT_TRUE(l.kitBut->interactable);
  EXPECT_EQ(l.kitSound->plays(), 1) << "a kit used has its own sound";
  EXPECT_FLOAT_EQ(l.kitSound->volume, 0.4f);
  l.kitBut->click();
  EXPECT_FLOAT_EQ(rig.health->health, 1.0f) << "capped at full";
  EXPECT_EQ(store.getInt(saved::Kit), 0);
  EXPECT_EQ(l.kit->text, "0");
  EXPECT_FALSE(l.kitBut->interactable);
  // Calls the method directly, past the disabled button, so the method's own check of the count is
  // what keeps the sound at two plays.
  l.Kit();
  EXPECT_EQ(l.kitSound->plays(), 2) << "no kit left, no sound";
}

TEST_F(StartCameraLevelTest, AKitAtFullHealthIsStillSpentAndSaysSoForAMoment) {
  store.setInt(saved::Kit, 2);
  StartCameraLevel& l = level();
  // level() leaves kitNotice unset and the other kit tests run that way, so the component has to
  // work without a notice.
  l.kitNotice = &hudWith<UiText>("KitNotice");
  l.kitNotice->object().setActive(false);
  step();
  // From 0.7 the first kit reaches the cap, since 0.7 + 0.4 is over 1. It still heals, so the
  // notice must wait for the second kit, which finds full health.
  rig.health->health = 0.7f;
  l.kitBut->click();
  EXPECT_FALSE(l.kitNotice->object().activeSelf()) << "a kit that heals needs no word";
  l.kitBut->click();  // now at full health
  EXPECT_EQ(store.getInt(saved::Kit), 0) << "the kit is spent as ever";
  EXPECT_FLOAT_EQ(rig.health->health, 1.0f);
  EXPECT_TRUE(l.kitNotice->object().activeSelf());
  EXPECT_EQ(l.kitNotice->text, "Health is already full");
  // 100 frames of 0.02 s are 2 s, the longest the notice may stay.
  for (int n = 0; n < 100; ++n) world.runFrame(0.02);
  EXPECT_FALSE(l.kitNotice->object().activeSelf()) << "gone after a moment";
}

// The methods are called directly, because a disabled button could hide a missing check inside
// them. With 2 kits, 1 field and 5 presses, the kits end at max(0, 2 - 5) = 0 and the fields at 0.
TEST_F(StartCameraLevelTest, PressesFasterThanFramesOrBeforeTheSetUpNeverTakeACountBelowZero) {
  struct Case {
    int kits, fields, presses;
    bool beforeSetUp;
  } cases[] = {{1, 1, 3, false}, {0, 0, 2, true}, {2, 1, 5, true}, {0, 0, 1, false}};
  for (const Case& c : cases) {
    store.setInt(saved::Kit, c.kits);
    store.setInt(saved::ForceField, c.fields);
    // A field left on by the previous case would make ForceField() refuse the first press of this
    // one.
    fieldObject->setActive(false);
    StartCameraLevel& l = level();
    // Without this step the presses arrive before the component's first frame, so the counting may
    // not rely on anything the set-up prepares.
    if (!c.beforeSetUp) step();
    // All within one frame: the button's state may not have caught up yet.
    for (int n = 0; n < c.presses; ++n) {
      l.Kit();
      l.ForceField();
    }
    EXPECT_EQ(store.getInt(saved::Kit), std::max(0, c.kits - c.presses));
    // However many presses come, one field at most is taken: the first switches the sphere on, and
    // while it is on the others take nothing.
    EXPECT_EQ(store.getInt(saved::ForceField), std::max(0, c.fields - 1)) << "one field at a time";
    EXPECT_EQ(fieldObject->activeSelf(), c.fields > 0);
    step();
    EXPECT_GE(store.getInt(saved::Kit), 0);
    world.destroy(l.object());
    step();
  }
}

TEST_F(StartCameraLevelTest, AForceFieldIsCountedAndStartedByOnePress) {
  store.setInt(saved::ForceField, 2);
  StartCameraLevel& l = level();
  step();
  l.forceFieldBut->click();
  EXPECT_EQ(store.getInt(saved::ForceField), 1);
  EXPECT_EQ(l.forceField->text, "1");
  EXPECT_TRUE(fieldObject->activeSelf());
  EXPECT_TRUE(l.forceFieldBut->interactable) << "the field itself disables and re-enables its button";
}

TEST_F(StartCameraLevelTest, TheSteeringModeSwapsIconArrowsAndTiltAndTwoPressesGoBack) {
  StartCameraLevel& l = level();
  step();
  std::vector<bool> before;
  for (SceneObject* a : arrows) before.push_back(a->activeSelf());
  l.Acceleration();
  EXPECT_EQ(l.management->sprite, l.sprites[1]);
  EXPECT_TRUE(rig.kc->isAcceleration);
  // Arrows 0 to 3 keep their state and those from 4 on are inverted: 4 to 7 go off, 8 and 9 come
  // on. The second press must bring back the recorded states exactly.
  for (std::size_t n = 0; n < arrows.size(); ++n) EXPECT_EQ(arrows[n]->activeSelf(), n >= 4 ? !before[n] : before[n]) << n;
  l.Acceleration();
  EXPECT_EQ(l.management->sprite, l.sprites[0]);
  EXPECT_FALSE(rig.kc->isAcceleration);
  for (std::size_t n = 0; n < arrows.size(); ++n) EXPECT_EQ(arrows[n]->activeSelf(), before[n]) << n;
}

TEST_F(StartCameraLevelTest, TheCheckpointCooldownFillsTheRingAFrameAtATimeAndHoldsWhilePaused) {
  StartCameraLevel& l = level();
  step();
  l.StartWait();
  EXPECT_FALSE(l.checkpointBut->interactable);
  EXPECT_FLOAT_EQ(l.flag->color.a, 0.6f);
  // StartWait() makes the first step of 0.01 itself, before any frame has passed.
  EXPECT_FLOAT_EQ(l.hoop->fillAmount, 0.01f);
  step(50);
  world.setTimeScale(0);
  const float held = l.hoop->fillAmount;
  // 200 frames are more than the whole cooldown needs, so an unchanged ring shows that it stands
  // still and is not just slow.
  step(200);
  EXPECT_FLOAT_EQ(l.hoop->fillAmount, held) << "the cooldown waits in game time";
  EXPECT_FALSE(l.checkpointBut->interactable);
  world.setTimeScale(1);
  int frames = 0;
  // 50 frames have already counted and the paused ones have not, so 51 more are expected. The
  // limit of 200 ends the loop if the button never comes back.
  while (!l.checkpointBut->interactable && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_EQ(50 + frames, 101) << "one step of 0.01 a frame, 101 from empty";
  EXPECT_FLOAT_EQ(l.hoop->fillAmount, 0);
  EXPECT_FLOAT_EQ(l.flag->color.a, 0.95f);
}

TEST_F(StartCameraLevelTest, CameraButtonTogglesTheRaceCameraAndPauseOrHomeRestoreTheResolution) {
  SceneRegistry registry;
  // tohome() needs a registered scene 0 to go to, and the active scene is checked only after a
  // further step().
  registry.add(0, SceneRecipe{"main", {}});
  world.setSceneRegistry(&registry);
  StartCameraLevel& l = level();
  step(3);
  // If the width had not dropped yet, the checks on restoring it would pass without anything being
  // restored.
  ASSERT_LT(world.device().renderWidth, 1280) << "the adaptive resolution has begun";
  l.butCamera();
  EXPECT_FALSE(camera->enabled());
  l.butCamera();
  EXPECT_TRUE(camera->enabled());
  l.butPause();
  EXPECT_EQ(world.device().renderWidth, 1280);
  EXPECT_EQ(world.device().renderHeight, 720);
  // A size that no pass would leave behind makes tohome() prove its own restoring, apart from what
  // butPause() has already done.
  world.device().setResolution(10, 10);
  l.tohome();
  EXPECT_EQ(world.device().renderHeight, 720);
  step();
  EXPECT_EQ(world.activeSceneIndex(), 0);
}

// The adaptive resolution against a renderer whose frame rate follows the number of pixels.
class AdaptiveResolution : public StartCameraLevelTest {
 protected:
  // fps(render width, render height) gives each frame's rate; runs until the routine has ended.
  void run(int screenW, int screenH, const std::function<double(int, int)>& fps, int frames = 400) {
    // Screen and render size are both set before the component exists, so it measures from the
    // full size and not from what the previous run left.
    world.device().screenWidth = world.device().renderWidth = screenW;
    world.device().screenHeight = world.device().renderHeight = screenH;
    level();
    for (int n = 0; n < frames; ++n) {
      // The rate is asked anew before each frame, so a cut made in one frame changes the length of
      // the next, as with a real renderer. A rate of 0 or less falls back to 0.02 s, which avoids
      // a division by zero.
      const double rate = fps(world.device().renderWidth, world.device().renderHeight);
      world.runFrame(rate > 0 ? 1 / rate : 0.02);
      if (n == 1) {
        EXPECT_FLOAT_EQ(terrain->heightmapPixelError, 0) << "finest while measuring";
      }
    }
  }
  Vec2 size() const { return {world.device().renderWidth, world.device().renderHeight}; }
};

TEST_F(AdaptiveResolution, SettlesAsTheFrameRateAllows) {
  // The rate falls in proportion to the pixels. Cutting both sides to 95 % leaves 0.9025 of them,
  // so 25 fps at 1280x720 becomes 27.7 fps at 1216x684.
  const auto area = [](int w, int h) { return static_cast<double>(w) * h; };
  struct Case {
    const char* what;
    int w, h;
    std::function<double(int, int)> fps;
    Vec2 expected;
  } cases[] = {
      {"60 fps keeps 95 %", 1280, 720, [](int, int) { return 60.0; }, {1216, 684}},
      // 25 fps at the full 1280x720: passes at 95 %, 95 % and 90 % of the size; the third
      // reaches 30.8 fps, then 75 % of the last size.
      {"25 fps on a 720 screen", 1280, 720, [area](int w, int h) { return 25 * area(1280, 720) / area(w, h); }, {823, 462}},
      // 20 fps at the full 1920x1080: passes at 95 %, 95 %, 90 %, 86 %, 81 % of the size;
      // the fifth pass reaches 30 fps, then 60 % of the last size.
      {"20 fps on a 1080 screen", 1920, 1080, [area](int w, int h) { return 20 * area(1920, 1080) / area(w, h); }, {891, 501}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.w, c.h, c.fps);
    EXPECT_EQ(size(), c.expected);
    EXPECT_FLOAT_EQ(terrain->heightmapPixelError, 25);
    // run() does not hand back its component, so it is found by name and destroyed before the next
    // case starts another.
    for (std::size_t i = 0; i < world.rootCount(); ++i)
      if (world.root(i).name() == "Level") world.destroy(world.root(i));
    step();
  }
}

TEST_F(AdaptiveResolution, APausedGameCountsAsFastAndAHopelessRendererStopsAtAFloor) {
  // Frames of a paused game last no game time at all.
  run(1280, 720, [this](int, int) { world.setTimeScale(0); return 10.0; }, 30);
  EXPECT_EQ(size(), Vec2(1216, 684));

  for (std::size_t i = 0; i < world.rootCount(); ++i)
    if (world.root(i).name() == "Level") world.destroy(world.root(i));
  step();
  // The time scale is still 0 from the run above, and the new component's set-up is what starts it
  // again. At a steady 5 fps no cut ever helps, so only the floor can end the routine.
  run(1280, 720, [](int, int) { return 5.0; }, 3000);
  EXPECT_FLOAT_EQ(terrain->heightmapPixelError, 25) << "the routine ended";
  // The bound allows for one 95 % pass below kMinHeight, a final cut to 75 % and one pixel of
  // rounding.
  EXPECT_GE(size().y, StartCameraLevel::kMinHeight * 0.75f * 0.95f - 1);
  EXPECT_GT(size().x, 0);
}

}  // namespace
}  // namespace kart::test

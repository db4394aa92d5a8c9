// UI layout and pointer routing, without a window: pointers are fed in screen pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_router.h"
#include "pointer_recorder.h"

namespace kart {
namespace {

using kart::testing::PointerRecorder;

// Builds small canvases in a world, feeds pointers to a UiRouter in screen pixels and checks which
// object gets each press, drag and release. The recorders on the controls write to one shared log
// with the pointer's id, so a test sees both the receiver and the order. Layout tests skip the
// router and build a UiLayout directly, comparing the corners it works out. A pointer stays held
// until it is released or cancelled, which is why many tests use a new id for each press.
struct UiFixture : ::testing::Test {
  World world;
  UiRouter router{world};
  std::vector<std::string> log;
  SceneObject* canvas = nullptr;

  void SetUp() override {
    auto root = std::make_unique<SceneObject>("Canvas");
    root->addComponent<Canvas>();
    canvas = &world.add(std::move(root));
    // At this size one canvas unit is one pixel, so the tests can use the same numbers for element
    // positions and pointer offsets.
    router.setScreenSize(Vec2(1280, 720));
  }

  // An element at the canvas centre offset by `at`, size in canvas units.
  SceneObject& element(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, bool image = true) {
    SceneObject& o = parent.createChild(name);
    auto& r = o.addComponent<UiRect>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    // Without an image the element has a rectangle but nothing for a pointer to hit.
    if (image) o.addComponent<UiImage>();
    return o;
  }
  SceneObject& control(const std::string& name, Vec2 at, Vec2 size = Vec2(100, 100)) {
    SceneObject& o = element(*canvas, name, at, size);
    o.addComponent<PointerRecorder>(log);
    return o;
  }
  UiButton& button(const std::string& name, Vec2 at, int* clicks) {
    SceneObject& o = control(name, at);
    auto& b = o.addComponent<UiButton>();
    // The counter is captured as a pointer, so it must outlive any click; the tests keep it in a
    // local variable.
    b.onClick.push_back([clicks] { ++*clicks; });
    return b;
  }
  // Screen y grows upwards, so a positive offset is above the middle.
  static Vec2 centre(Vec2 offset = Vec2(0)) { return Vec2(640, 360) + offset; }
};

TEST_F(UiFixture, LayoutPlacesRectanglesByAnchorsPivotScaleAndRotation) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec3 scale;
    float rotationZ;
    Vec2 screen;
    Vec2 expectMin, expectMax;  // screen-space bounds of the corners
  };
  // Worked numbers: the stretched case spans 1280 by 720, and the size of (-40, -20) is added to
  // that, leaving 1240 by 700 around the centre, so x runs from 20 to 1260. In the top-left case
  // the pivot lands at (20, 710) and the box hangs right and down from it. The quarter turn swaps
  // 100 by 50 for 50 by 100 about (640, 360).
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, 0, {1280, 720}, {590, 335}, {690, 385}},
      {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {20, -10}, {100, 50}, {1, 1, 1}, 0, {1280, 720}, {20, 660}, {120, 710}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {1, 1, 1}, 0, {1280, 720}, {20, 10}, {1260, 710}},
      {"canvas scales with the screen height", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}, {1, 1, 1}, 0, {2560, 1440}, {20, 20}, {220, 220}},
      {"scaled about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {2, 3, 1}, 0, {1280, 720}, {640, 360}, {840, 510}},
      {"turned a quarter about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, 90, {1280, 720}, {615, 310}, {665, 410}},
  };
  for (const Case& c : cases) {
    SceneObject& o = element(*canvas, c.what, c.position, c.size);
    auto* r = o.getComponent<UiRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    o.transform().setLocalScale(c.scale);
    o.transform().setLocalEulerAngles(Vec3(0, 0, c.rotationZ));
    UiLayout layout;
    layout.build(world, c.screen);
    int i = layout.indexOf(&o);
    // A negative index would turn into a huge one in the cast below, so the test ends here if the
    // element was not laid out.
    ASSERT_GE(i, 0) << c.what;
    // The bounds start inverted so that the first corner replaces them. Taking the extremes avoids
    // relying on corner order, which the turned case changes on screen.
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : UiLayout::corners(layout.nodes()[static_cast<std::size_t>(i)])) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_NEAR(lo.x, c.expectMin.x, 0.01f) << c.what;
    EXPECT_NEAR(lo.y, c.expectMin.y, 0.01f) << c.what;
    EXPECT_NEAR(hi.x, c.expectMax.x, 0.01f) << c.what;
    EXPECT_NEAR(hi.y, c.expectMax.y, 0.01f) << c.what;
    // Each case adds its own element to the shared canvas, so it is destroyed and a zero-length
    // frame run before the next one.
    world.destroy(o);
    world.runFrame(0);
  }
}

TEST_F(UiFixture, ACanvasWithAMinimumWidthMatchesThatWidthOnNarrowScreens) {
  canvas->getComponent<Canvas>()->minWidth = 960;
  SceneObject& right = element(*canvas, "BottomRight", Vec2(0), Vec2(100, 100));
  auto* r = right.getComponent<UiRect>();
  // With anchors and pivot all at (1, 0) the element's lower right corner sits on the canvas's, so
  // any error in the canvas width moves it off the screen edge.
  r->anchorMin = r->anchorMax = r->pivot = Vec2(1, 0);
  struct Case {
    Vec2 screen;
    float scale;      // screen pixels per canvas unit
    Vec2 canvasSize;  // in canvas units
  } cases[] = {
      {{1280, 720}, 1, {1280, 720}},        // wide enough: matches the height
      {{2520, 1080}, 1.5f, {1680, 720}},    // 21:9
      {{960, 720}, 1, {960, 720}},          // exactly 4:3
      {{720, 1280}, 0.75f, {960, 1706.67f}},  // portrait: matches the width
  };
  for (const Case& c : cases) {
    UiLayout layout;
    layout.build(world, c.screen);
    // In portrait, matching the height would give 1280 / 720 = 1.78 and leave only 405 units
    // across, under the minimum of 960. The width decides instead: 720 / 960 = 0.75, and the
    // height becomes 1280 / 0.75 = 1706.67 units.
    EXPECT_FLOAT_EQ(layout.canvases()[0].scale, c.scale) << c.screen.x;
    auto corners = UiLayout::corners(layout.nodes()[static_cast<std::size_t>(layout.indexOf(&right))]);
    // Corner 1 is on the right side and corner 0 on the left, so their distance is the width in
    // pixels.
    EXPECT_NEAR(corners[1].x, c.screen.x, 0.01f) << "stays in the corner " << c.screen.x;
    EXPECT_NEAR(corners[1].x - corners[0].x, 100 * c.scale, 0.01f) << c.screen.x;
    Vec2 size = uiRectSize(*canvas, c.screen);
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f) << c.screen.x;
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f) << c.screen.x;
  }
}

TEST_F(UiFixture, ChildrenFollowTheirParentsTransform) {
  SceneObject& parent = element(*canvas, "Parent", Vec2(0), Vec2(200, 200));
  parent.transform().setLocalScale(Vec3(0.5f, 0.5f, 1));
  SceneObject& child = element(parent, "Child", Vec2(100, 0), Vec2(20, 20));
  UiLayout layout;
  layout.build(world, Vec2(1280, 720));
  // Corners 0 and 2 are opposite, so their mean is the centre: 640 + 100 * 0.5 = 690.
  auto c = UiLayout::corners(layout.nodes()[static_cast<std::size_t>(layout.indexOf(&child))]);
  EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, 690, 0.01f);  // 100 units right, halved by the parent
  EXPECT_NEAR(c[2].x - c[0].x, 10, 0.01f);
}

TEST_F(UiFixture, TopmostControlWins) {
  control("Under", Vec2(0));
  control("Over", Vec2(20, 0));  // a later sibling draws on top
  // Under covers x from 590 to 690 and Over from 610 to 710. This press at 650 is on both; the
  // next, at 595, is on Under alone.
  router.pointerDown(1, centre(Vec2(10, 0)));
  router.pointerDown(2, centre(Vec2(-45, 0)));  // only the lower one is there
  EXPECT_EQ(log, (std::vector<std::string>{"Over down 1", "Under down 2"}));

  // A canvas with a higher sort order is on top whatever the scene order.
  log.clear();
  auto top = std::make_unique<SceneObject>("Popup");
  top->addComponent<Canvas>().sortOrder = 5;
  SceneObject& popup = world.add(std::move(top));
  element(popup, "Cover", Vec2(0), Vec2(400, 400)).addComponent<PointerRecorder>(log);
  SceneObject& lowCanvas = *canvas;
  // The first canvas is raised as well, but 1 is still below the popup's 5.
  lowCanvas.getComponent<Canvas>()->sortOrder = 1;
  router.pointerDown(3, centre());
  EXPECT_EQ(log, (std::vector<std::string>{"Cover down 3"}));
}

TEST_F(UiFixture, PressesGoToTheNearestObjectWithBehaviourAndNeverFallThrough) {
  SceneObject& b = control("Button", Vec2(0), Vec2(200, 100));
  // A picture on the button, with a sound and a burst of its own: the button takes the press.
  SceneObject& icon = element(b, "Icon", Vec2(0), Vec2(50, 50));
  // Sound and particles are components too, but they do not handle pointers, so the search must go
  // on from the icon up to its parent.
  icon.addComponent<AudioSource>();
  icon.addComponent<ParticleSystem>();
  SceneObject& label = element(b, "Label", Vec2(60, 0), Vec2(50, 50), false);
  label.addComponent<UiText>().text = "Go";      // text is not hit: the button under it is
  control("Behind", Vec2(300, 0), Vec2(200, 200));
  element(*canvas, "Blocker", Vec2(300, 0), Vec2(50, 50));  // a bare picture over it
  router.pointerDown(1, centre());
  router.pointerDown(2, centre(Vec2(60, 0)));
  // The blocker has no behaviour on itself or above it, so this press is lost instead of reaching
  // Behind, and nothing is logged for pointer 3. The next press, at 360, is past the blocker's
  // edge at 325 but still on Behind, which ends at 400.
  router.pointerDown(3, centre(Vec2(300, 0)));
  router.pointerDown(4, centre(Vec2(360, 0)));
  EXPECT_EQ(log, (std::vector<std::string>{"Button down 1", "Button down 2", "Behind down 4"}));
}

TEST_F(UiFixture, TwoFingersHoldTwoControlsEachKeepingItsOwn) {
  control("pedal_2", Vec2(-300, 0));
  control("arrow_bg3", Vec2(300, 0));
  router.pointerDown(0, centre(Vec2(-300, 0)));
  router.pointerDown(1, centre(Vec2(300, 0)));
  router.pointerMove(1, centre(Vec2(310, 5)));
  // The press decides who owns the pointer. Later moves and the release go to that object wherever
  // the finger is, so a pedal is not left stuck down.
  router.pointerMove(0, centre(Vec2(200, 0)));   // slides onto nothing, still its pedal's
  router.pointerUp(1, centre(Vec2(310, 5)));
  // Lifting one finger must leave the other's hold alone.
  EXPECT_TRUE(router.isHeld(0));
  router.pointerUp(0, centre(Vec2(600, 300)));  // released far outside
  EXPECT_EQ(log, (std::vector<std::string>{"pedal_2 down 0", "arrow_bg3 down 1", "arrow_bg3 drag 1", "pedal_2 drag 0",
                                           "arrow_bg3 up 1", "pedal_2 up 0"}));
  EXPECT_EQ(router.heldCount(), 0u);
}

TEST_F(UiFixture, ButtonsClickOnlyWhenReleasedOverThemAndOnlyWhenInteractable) {
  int clicks = 0, lockedClicks = 0;
  button("Play", Vec2(0), &clicks);
  UiButton& locked = button("Locked", Vec2(300, 0), &lockedClicks);
  locked.interactable = false;

  router.pointerDown(0, centre());
  router.pointerUp(0, centre(Vec2(10, 10)));
  EXPECT_EQ(clicks, 1);
  router.pointerDown(0, centre());
  // At 200 the pointer is beyond Play, which ends at 50, and short of Locked, which starts at 250.
  // The release is still logged, but it does not count as a click.
  router.pointerUp(0, centre(Vec2(200, 0)));  // dragged off before letting go
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Play down 0", "Play up 0", "Play down 0", "Play up 0"}));

  log.clear();
  router.pointerDown(1, centre(Vec2(300, 0)));
  router.pointerUp(1, centre(Vec2(300, 0)));
  EXPECT_EQ(lockedClicks, 0);
  // The lock also keeps events from the recorder on the same object, not just from onClick. The
  // message is evaluated only on failure, when the log has a first entry.
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(router.receiverAt(centre(Vec2(300, 0))), nullptr);

  // Locked while held: the release still arrives, the click does not.
  UiButton* play = world.find("Play")->getComponent<UiButton>();
  router.pointerDown(0, centre());
  // Whether a click counts is settled at the release, so locking the button in between cancels it
  // while the held pointer still ends normally.
  play->interactable = false;
  router.pointerUp(0, centre());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.back(), "Play up 0");
}

TEST_F(UiFixture, AProgressBarIsNotMovedByThePointer) {
  SceneObject& s = control("Progress", Vec2(0), Vec2(200, 40));
  UiSlider& bar = s.addComponent<UiSlider>();
  bar.interactable = false;
  // Code can still set the value while the bar is not interactable; only the pointer is shut out.
  bar.setValue(0.5f);
  router.pointerDown(0, centre(Vec2(-90, 0)));
  router.pointerMove(0, centre(Vec2(90, 0)));
  router.pointerUp(0, centre(Vec2(90, 0)));
  EXPECT_FLOAT_EQ(bar.value(), 0.5f);
}

TEST_F(UiFixture, SlidersFollowThePointerAndTogglesFlipOnClick) {
  SceneObject& s = control("Volume", Vec2(0), Vec2(200, 40));
  UiSlider& slider = s.addComponent<UiSlider>();
  std::vector<float> changes;
  slider.onValueChanged.push_back([&](float v) { changes.push_back(v); });
  router.pointerDown(0, centre(Vec2(-50, 0)));  // a quarter of the way along
  // The slider spans -100 to 100 about the centre, so -50 gives (100 - 50) / 200 = 0.25. At 500
  // the same sum gives 3, which is clamped to 1.
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  router.pointerMove(0, centre(Vec2(500, 0)));  // past the end: clamped
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  router.pointerUp(0, centre(Vec2(500, 0)));
  // The release comes at the value already set, so it must not report a third change.
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));

  SceneObject& t = control("Sound", Vec2(0, 200), Vec2(40, 40));
  UiToggle& toggle = t.addComponent<UiToggle>();
  // The toggle starts off, so the first click turns it on and the second turns it off again.
  for (bool expected : {true, false}) {
    router.pointerDown(0, centre(Vec2(0, 200)));
    router.pointerUp(0, centre(Vec2(0, 200)));
    EXPECT_EQ(toggle.isOn(), expected);
  }
  router.pointerDown(0, centre(Vec2(0, 200)));
  router.pointerUp(0, centre(Vec2(0, 0)));  // released elsewhere: no change
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(UiFixture, InputFieldTakesTheFocusAndGivesItUpOnAPressElsewhere) {
  SceneObject& f = control("Name", Vec2(0), Vec2(300, 50));
  UiInputField& field = f.addComponent<UiInputField>();
  std::string ended;
  field.onEndEdit.push_back([&](const std::string& text) { ended = text; });
  router.pointerDown(0, centre());
  router.pointerUp(0, centre());
  ASSERT_EQ(router.focusedField(), &field);
  // Text outside ASCII must come back from onEndEdit unchanged.
  field.type("Ёжик 刺猬");
  // The press alone ends the edit; no release is sent. The point is 300 above the centre, while
  // the field reaches only 25.
  router.pointerDown(0, centre(Vec2(0, 300)));  // empty space
  EXPECT_EQ(router.focusedField(), nullptr);
  EXPECT_FALSE(field.focused);
  EXPECT_EQ(ended, "Ёжик 刺猬");
}

TEST_F(UiFixture, AModalPanelTakesEveryPressAndWhatIsDrawnOverItStillWorks) {
  SceneObject& kart = world.createObject("Kart");
  kart.addComponent<PointerRecorder>(log);
  // The picker answers with the kart for every point, so any press that slips past the UI shows up
  // in the log.
  router.setWorldPicker([&](Vec2) { return &kart; });
  control("Beside", Vec2(-450, 0));  // a menu button the panel does not cover
  SceneObject& panel = element(*canvas, "Panel", Vec2(0), Vec2(500, 400));
  UiModal& modal = panel.addComponent<UiModal>();
  SceneObject& inside = element(panel, "Inside", Vec2(0), Vec2(100, 100));
  inside.addComponent<PointerRecorder>(log);
  // A second modal drawn later (the panel opened on top) rules; then a popup on a higher canvas.
  SceneObject& top = element(*canvas, "Top", Vec2(0, 250), Vec2(200, 80));
  // Disabled at first, so that the panel rules alone; the recorder lets Top take presses itself
  // once its modal is switched on.
  top.addComponent<UiModal>().setEnabled(false);
  top.addComponent<PointerRecorder>(log);
  auto popupRoot = std::make_unique<SceneObject>("PopupCanvas");
  popupRoot->addComponent<Canvas>().sortOrder = 2;
  SceneObject& popup = element(world.add(std::move(popupRoot)), "Popup", Vec2(450, 0), Vec2(100, 100));
  popup.addComponent<PointerRecorder>(log);

  router.pointerDown(1, centre(Vec2(-450, 0)));  // beside the panel: swallowed
  router.pointerDown(2, centre(Vec2(0, -330)));  // no UI there, the 3D world beneath: swallowed
  router.pointerDown(3, centre());               // the panel's own control
  router.pointerDown(4, centre(Vec2(450, 0)));   // the popup over everything
  top.getComponent<UiModal>()->setEnabled(true);
  // Top is a later sibling of the panel, so with its modal on, Inside lies beneath it and gets
  // nothing, though pointer 3 reached it at the same spot.
  router.pointerDown(5, centre());               // the first panel is now beneath the second
  router.pointerDown(6, centre(Vec2(0, 250)));
  top.getComponent<UiModal>()->setEnabled(false);
  // With both modals off, the last two presses repeat the points of the first two and now reach
  // Beside and the kart.
  modal.setEnabled(false);
  router.pointerDown(7, centre(Vec2(-450, 0)));  // closed: the screen works again
  router.pointerDown(8, centre(Vec2(0, -330)));
  EXPECT_EQ(log, (std::vector<std::string>{"Inside down 3", "Popup down 4", "Top down 6", "Beside down 7", "Kart down 8"}));
}

TEST_F(UiFixture, PressesOffTheUiGoToTheWorldPicker) {
  SceneObject& kart = world.createObject("Kart");
  kart.addComponent<PointerRecorder>(log);
  control("Button", Vec2(0));
  // The picker is given screen pixels and returns null where the world has nothing: 1100 finds the
  // kart, 640 does not.
  router.setWorldPicker([&](Vec2 p) { return p.x > 1000 ? &kart : nullptr; });
  router.pointerDown(0, Vec2(1100, 100));
  router.pointerMove(0, Vec2(1150, 100));
  router.pointerUp(0, Vec2(1150, 100));
  router.pointerDown(1, centre());  // the UI comes first
  EXPECT_EQ(log, (std::vector<std::string>{"Kart down 0", "Kart drag 0", "Kart up 0", "Button down 1"}));
}

TEST_F(UiFixture, CancelReleasesEveryHeldPointer) {
  control("A", Vec2(-200, 0));
  control("B", Vec2(200, 0));
  router.pointerDown(0, centre(Vec2(-200, 0)));
  router.pointerDown(1, centre(Vec2(200, 0)));
  // Each held control gets its release, so nothing stays pressed; the log shows them in the order
  // the pointers went down.
  router.cancelAll();
  EXPECT_EQ(router.heldCount(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"A down 0", "B down 1", "A up 0", "B up 1"}));
}

TEST_F(UiFixture, HiddenAndRemovedControlsTakeNothing) {
  SceneObject& hidden = control("Hidden", Vec2(0));
  // An inactive object is passed over although its image and recorder are still there.
  hidden.setActive(false);
  SceneObject& picture = control("NoRaycast", Vec2(300, 0));
  // The image is the only thing to hit on this control, so switching off its raycast target takes
  // the whole control out of reach.
  picture.getComponent<UiImage>()->raycastTarget = false;
  SceneObject& gone = control("Gone", Vec2(-300, 0));
  router.pointerDown(0, centre());
  router.pointerDown(1, centre(Vec2(300, 0)));
  router.pointerDown(2, centre(Vec2(-300, 0)));
  // The object goes while pointer 2 is still held on it. The release below must not reach for it,
  // so "Gone down 2" stays the only entry.
  world.destroy(gone);
  world.runFrame(0);
  router.pointerUp(2, centre(Vec2(-300, 0)));  // its target went while held
  EXPECT_EQ(log, (std::vector<std::string>{"Gone down 2"}));
}

}  // namespace
}  // namespace kart

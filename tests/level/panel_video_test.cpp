// The revive offer's panel: grow-in, the 4 s ring with its pulse, expiry and the back key.
#include "level/panel_video.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// The panel is added to the world hidden and at scale 0.3, so its growth and its 4 s begin only
// when a test activates it.
class PanelVideoTest : public RaceTest {
 protected:
  void SetUp() override {
    buildKart();
    hoop = &hudWith<UiImage>("Hoop");
    auto root = std::make_unique<SceneObject>("PanelVideo");
    root->setActive(false);
    root->transform().setLocalScale({0.3f, 0.3f, 1});
    offer = &root->addComponent<PanelVideo>();
    offer->pause = rig.pauseButton;
    offer->panelResults = rig.panelResults;
    offer->hoop = hoop;
    panel = &world.add(std::move(root));
    step();
  }
  float scale() const { return panel->transform().localScale().x; }
  bool gone() const { return world.find("PanelVideo") == nullptr && !panelRef; }

  UiImage* hoop = nullptr;
  PanelVideo* offer = nullptr;
  SceneObject* panel = nullptr;
  // Turns false once the object is destroyed, which the plain pointer above cannot tell. Tests set
  // it after showing the panel.
  Ref<SceneObject> panelRef;
};

TEST_F(PanelVideoTest, GrowsInPulsesWhileTheRingDrainsAndLeavesTheResultsWhenItRunsOut) {
  panel->setActive(true);
  panelRef = panel;
  // Checked before any step: showing the panel blocks the pause button at once.
  EXPECT_FALSE(rig.pauseButton->interactable);
  step(20);
  EXPECT_NEAR(scale(), 1, 0.06f) << "grown in";
  float lo = 10, hi = 0;
  // The scale swings around 1, so the extremes over 150 steps are kept instead of one sample.
  for (int n = 0; n < 150; ++n) {
    step();
    lo = std::min(lo, scale());
    hi = std::max(hi, scale());
  }
  EXPECT_GT(hi, 1.01f) << "pulses toward 1.05";
  EXPECT_LT(lo, 0.99f) << "and toward 0.95";
  // 20 + 150 steps are 3.4 s; at a quarter of the ring per second, 0.15 is left.
  EXPECT_NEAR(hoop->fillAmount, 1 - 0.25f * 170 * 0.02f, 1e-3f);
  step(29);  // 3.98 s
  EXPECT_GT(hoop->fillAmount, 0);
  EXPECT_FALSE(rig.panelResults->activeSelf());
  step(1);
  EXPECT_NEAR(hoop->fillAmount, 0, 1e-5f) << "empty after 4 s";
  int shrink = 0;
  // The limit of 100 ends the loop if the results never appear. The scale is not read here, as the
  // panel may already be destroyed.
  while (panelRef && !rig.panelResults->activeSelf() && shrink < 100) {
    step();
    ++shrink;
  }
  EXPECT_TRUE(rig.panelResults->activeSelf());
  EXPECT_LE(shrink, 8) << "about 0.1 s to shrink away";
  step();
  EXPECT_FALSE(panelRef) << "the offer is removed";
}

TEST_F(PanelVideoTest, TheBackKeyEndsTheOfferAtOnceAndAPauseHoldsIt) {
  panel->setActive(true);
  panelRef = panel;
  step(40);
  world.setTimeScale(0);
  const float fill = hoop->fillAmount;
  // 300 frames are 6 s of real time, longer than the whole offer, so a ring that ignored the time
  // scale would run out.
  step(300);
  EXPECT_FLOAT_EQ(hoop->fillAmount, fill);
  EXPECT_TRUE(panelRef);
  world.setTimeScale(1);
  world.input().backPressed = true;
  step();
  world.input().backPressed = false;
  // One step is enough here, without the shrinking that follows a normal expiry; the panel itself
  // is gone a step later.
  EXPECT_TRUE(rig.panelResults->activeSelf());
  step();
  EXPECT_FALSE(panelRef);
}

TEST_F(PanelVideoTest, HidingTheOfferRefillsItsRing) {
  panel->setActive(true);
  step(60);
  // 60 steps drained the ring to about 0.7. Hiding refills it directly, with no step in between.
  panel->setActive(false);
  EXPECT_FLOAT_EQ(hoop->fillAmount, 1);
}

}  // namespace
}  // namespace kart::test

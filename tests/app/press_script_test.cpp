// Scripted presses: due time, a shown button, and (headless) a web client that has settled.
#include <gtest/gtest.h>

#include <memory>

#include "app/press_script.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_router.h"
#include "platform/web/scripted_web_client.h"
#include "platform/web/web_poller.h"

namespace kart {
namespace {

struct PressFixture : ::testing::Test {
  World world;
  UiRouter router{world};
  ScriptedWebClient web;
  WebPoller poller{web};
  int clicks = 0;
  long clickedFrame = -1;
  double wall = 0;  // seconds; the test moves it

  void SetUp() override {
    auto root = std::make_unique<SceneObject>("Canvas");
    root->addComponent<Canvas>();
    SceneObject& canvas = world.add(std::move(root));
    router.setScreenSize(Vec2(1280, 720));
    SceneObject& o = canvas.createChild("Play");
    o.addComponent<UiRect>().sizeDelta = Vec2(100, 100);
    o.addComponent<UiImage>();
    o.addComponent<UiButton>().onClick.push_back([this] {
      ++clicks;
      clickedFrame = static_cast<long>(world.time().frame);
    });
    world.addHooks(&poller);  // polls before the script looks, as in the game
  }
  void TearDown() override { world.clear(); }

  // Runs frames of 0.1 s game time, each taking `wallPerFrame` of wall time.
  void run(PressScript& script, int frames, double wallPerFrame) {
    world.addHooks(&script);
    for (int i = 0; i < frames; ++i) {
      world.runFrame(0.1);
      wall += wallPerFrame;
    }
    world.removeHooks(&script);
  }
  PressScript::Settle settle() {
    return {.web = &web, .limitSeconds = 3.0, .wallSeconds = [this] { return wall; }};
  }
};

TEST_F(PressFixture, APressWaitsForTheAnswerInFlightAndComesTheFrameAfterIt) {
  web.answer("time", "100", true, 20);
  web.post("http://127.0.0.1:1/", {{"time", "true"}});  // answered in the 20th frame's poll
  PressScript script(router, {{"Play", 0.15}}, settle());
  run(script, 40, 0.001);
  EXPECT_EQ(clicks, 1);
  // Pressed in frame 21, released (clicked) in frame 22: the answer's routine ran in frame 20.
  EXPECT_EQ(clickedFrame, 22);
}

TEST_F(PressFixture, ARequestThatNeverEndsDelaysThePressByTheWallLimitOnly) {
  web.answer("time", "100", true, 1000000);
  web.post("http://127.0.0.1:1/", {{"time", "true"}});
  PressScript script(router, {{"Play", 0}}, settle());
  run(script, 25, 0.1);  // 2.5 s of wall time: still waiting
  EXPECT_EQ(clicks, 0);
  run(script, 10, 0.1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(script.done());
}

TEST_F(PressFixture, WithoutAWebClientAPressComesAtItsTime) {
  web.answer("time", "100", true, 1000000);
  web.post("http://127.0.0.1:1/", {{"time", "true"}});
  PressScript script(router, {{"Play", 0.45}});
  run(script, 10, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickedFrame, 6);  // due in frame 5 (0.5 s), released in frame 6
}

}  // namespace
}  // namespace kart

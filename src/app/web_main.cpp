// The browser build's main(): the page passes its URL parameters as the command line (kart_page.js
// turns ?scene=race&autopilot into --scene race --autopilot), the game runs on the page's animation
// frames, and a journey ends with the same summary line a headless run prints.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/options.h"
#include "app/settings.h"
#include "platform/browser/browser_page.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/browser_store.h"
#include "platform/ui/ui_elements.h"
#include "platform/web/fetch_web_client.h"

namespace kart {
namespace {

// Everything the frames need, alive from main() on: main returns, the page keeps running.
struct WebGame {
  Options options;
  bool journey = false;  // limited by seconds or frames, or an autopilot race: ends with a summary
  std::unique_ptr<BrowserStore> store;
  std::unique_ptr<FetchWebClient> web;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<BrowserPage> page;
};

WebGame* game = nullptr;

// What a test or a benchmark in the page can read between frames (window.kartPage.state): the
// kart's place and heading, which of the panels a back key closes are open, and the store's
// notice; and the pictures the loading screens showed, in order (window.kartPage.introes), which
// a test polling between frames could miss.
EM_JS(void, kart_page_state, (int scene, int hasKart, float x, float z, float heading, int panels, const char* intro), {
  if (!window.kartPage) return;
  const picture = UTF8ToString(intro);
  window.kartPage.state = { scene: scene, kart: hasKart ? { x: x, z: z, heading: heading } : null, panels: panels, intro: picture };
  if (picture && picture !== window.kartPage.lastIntro) (window.kartPage.introes = window.kartPage.introes || []).push(picture);
  window.kartPage.lastIntro = picture;
});

constexpr const char* kPanels[] = {"PanelSettings", "PanelShop", "PanelLanguage", "PanelRemoveAndExit",
                                   "PanelAchievements", "PanelPause", "StoreNotice"};

void publishState(World& world) {
  int panels = 0;
  for (std::size_t i = 0; i < std::size(kPanels); ++i)
    if (world.find(kPanels[i])) panels |= 1 << i;
  const SceneObject* kart = world.find("Kart");
  Vec3 p = kart ? kart->transform().position() : Vec3(0);
  Vec3 f = kart ? kart->transform().forward() : Vec3(0, 0, 1);
  // The loading screen's picture, while one shows.
  const SceneObject* intro = world.find("Intro");
  const UiImage* picture = intro ? intro->getComponent<UiImage>() : nullptr;
  kart_page_state(world.activeSceneIndex(), kart != nullptr, p.x, p.z, std::atan2(f.x, f.z), panels,
                  picture ? picture->sprite.name.c_str() : "");
}

void end() {
  emscripten_cancel_main_loop();
  if (game->journey) BrowserPage::reportSummary(game->session->summaryLine());
  else BrowserPage::showExitScreen();
  game->page.reset();
  game->session->finish();
}

void frame() {
  if (!game->session->frame()) return end();
  publishState(game->session->world());
}

}  // namespace
}  // namespace kart

int main(int argc, char** argv) {
  using namespace kart;
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kart: %s\n", parsed.error.c_str());
    return 2;
  }
  game = new WebGame();
  Options& o = game->options;
  o = parsed.options;
  o.headless = false;
  o.screenshotPath.clear();
  // The service is the page's own origin unless the address names another.
  if (o.serviceUrl.empty()) o.serviceUrl = BrowserPage::origin();
  bool fixedFrameTime = false;
  for (const std::string& a : args) fixedFrameTime = fixedFrameTime || a == "--frame-time";
  game->journey = o.seconds || o.frames || o.autopilot;

  LoadedSettings settings = loadSettings(o, [](const char* name) { return std::getenv(name); });
  for (const auto& w : settings.warnings) std::fprintf(stderr, "kart: %s\n", w.c_str());
  game->store = BrowserStore::open();
  game->web = std::make_unique<FetchWebClient>();
  game->session = GameSession::start(o, settings, *game->store, *game->web, true, fixedFrameTime);
  if (!game->session) return 1;
  game->page = std::make_unique<BrowserPage>(game->session->world());
  // The browser calls each frame when it draws (requestAnimationFrame): no wait, no thread.
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}

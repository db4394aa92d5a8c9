/*
 * Runs one coroutine over the race's first frames that captures the kart view and then one stretch
 * view, skipping either capture when its camera or the renderer is absent.
 */
#include "level/intro_shots.h"

#include "panels/kart_introes.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

void IntroShots::start() {
  if (world().service<Renderer>()) startRoutine(Take());
}

Routine IntroShots::Take() {
  // The first frame is drawn before any capture: it has the pictures and meshes to upload.
  co_await NextFrame{};
  co_await NextFrame{};
  World& w = world();
  if (Camera* view = kartView.get())
    if (Renderer* r = w.service<Renderer>()) r->capture(w, *view, intro_shots::kKartOnTrack, intro_shots::kAspect);
  co_await NextFrame{};
  // The modulo below needs a non-empty list.
  if (stretchViews.empty()) co_return;
  int pick = store().getInt(saved::LoadScene);
  // Cast to std::size_t, a negative counter would become a huge number; with 3 views, a counter of
  // 7 picks index 1.
  if (pick < 0) pick = 0;
  if (Camera* view = stretchViews[static_cast<std::size_t>(pick) % stretchViews.size()].get())
    if (Renderer* r = w.service<Renderer>()) r->capture(w, *view, intro_shots::kStretch, intro_shots::kAspect);
}

}  // namespace kart

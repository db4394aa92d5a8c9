/*
 * One routine drives the whole sequence: it sets the texts, waits a second between steps, and
 * finally destroys its own object.
 */
#include "level/countdown.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

void Countdown::start() {
  if (auto* tick = object().getComponent<AudioSource>())
    tick->volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
  startRoutine(Wait());
}

void Countdown::show(const char* text) {
  if (GO) GO->text = text;
  // Copies from GO, so the shadow stays unchanged when there is no main text.
  if (GO_shadow && GO) GO_shadow->text = GO->text;
}

Routine Countdown::Wait() {
  i = 0;
  show("3");
  co_await WaitSeconds{1};
  for (;;) {
    if (auto* tick = object().getComponent<AudioSource>()) tick->play();
    ++i;
    // The tick comes before this test, so "GO!" gets one too: i = 1 shows "2", i = 2 shows "1", i
    // = 3 leaves the loop.
    if (i > 2) break;
    show(std::to_string(3 - i).c_str());
    co_await WaitSeconds{1};
  }
  show("GO!");
  if (SceneObject* bg = world().find(names::kBackdrop)) bg->setActive(false);
  if (SceneObject* c = world().find(names::kConfetti))
    if (auto* p = c->getComponent<ParticleSystem>()) p->play();
  co_await WaitSeconds{1};
  world().destroy(object());
}

}  // namespace kart

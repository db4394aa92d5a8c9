/*
 * Runs one protective field per activation. onEnable() resets the counters and starts the
 * routines, which mostly set rates and targets; update() turns those into motion every frame.
 * Wait() sets the panel closing, update() deactivates the object when it has closed, and
 * onDisable() undoes what onEnable() changed.
 */
#include "level/force_field.h"

#include <algorithm>
#include <string>

#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart {

void ForceField::awake() {
  race_ = &RaceState::of(*this);
  renderer_ = object().getComponent<MeshRenderer>();
  random_.seed(seed);
}

void ForceField::onEnable() {
  // End() shrinks this interval, so each field has to start it afresh.
  time = 0.1f;
  i = 0;
  anim = 10;
  if (UiButton* b = forceField.get()) b->interactable = false;
  startRoutine(Wait());
  startRoutine(Rotate());
  startRoutine(Scale());
  if (RaceState* r = race_.get()) r->isCanImpact = false;
  if (AudioSource* a = sound.get()) {
    a->volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
    a->play();
  }
}

Routine ForceField::Wait() {
  while (true) {
    if (i <= 10) {
      startRoutine(Text());
      if (UiText* c = count.get()) c->text = std::to_string(10 - i);
    }
    // At i = 9, nine seconds in, the blinking routine starts. At i = 10 the number reads 0, and
    // 0.6 s later the panel begins to close.
    if (i == 9) startRoutine(End());
    if (i >= 10) break;
    ++i;
    co_await WaitSeconds{1};
  }
  co_await WaitSeconds{0.6};
  anim = -10;
}

// Pops the number once a second: from 0.5 it grows at 1.7 for 0.2 s to about 0.84, then creeps on
// at 0.15.
Routine ForceField::Text() {
  if (UiText* c = count.get()) c->object().transform().setLocalScale({0.5f, 0.5f, 1});
  text = 1.7f;
  co_await WaitSeconds{0.2};
  text = 0.15f;
}

Routine ForceField::End() {
  co_await WaitSeconds{0.8};
  toggleRenderer();
  co_await WaitSeconds{time};
  // Has no exit of its own; stopAllRoutines() in onDisable() ends it. The waits go 0.1, 0.067,
  // 0.044 s and so on.
  while (true) {
    time /= 1.5f;
    toggleRenderer();
    co_await WaitSeconds{time};
  }
}

Routine ForceField::Rotate() {
  while (true) {
    speed = static_cast<std::int8_t>(random_.range(3, 11));
    co_await WaitSeconds{1.5};
    number = static_cast<std::int8_t>(-number);
  }
}

Routine ForceField::Scale() {
  while (true) {
    co_await WaitSeconds{0.5};
    scale = -scale;
  }
}

void ForceField::toggleRenderer() {
  if (MeshRenderer* r = renderer_.get()) r->setEnabled(!r->enabled());
}

void ForceField::update() {
  const float dt = static_cast<float>(world().time().deltaTime);
  if (text != 0)
    if (UiText* c = count.get()) {
      Transform& t = c->object().transform();
      Vec3 s = t.localScale();
      s.x += text * dt;
      s.y += text * dt;
      t.setLocalScale(s);
    }
  if (anim != 0)
    if (SceneObject* panel = TCount.get()) {
      Transform& t = panel->transform();
      Vec3 s = t.localScale();
      s.x += static_cast<float>(anim) * dt;
      t.setLocalScale(s);
      // Strict limits matter: opening starts at exactly 0 and closing at exactly 1, and neither
      // may count as finished. At 10 a second either takes about 0.1 s.
      if (s.x > 1 || s.x < 0) {
        const bool opening = anim == 10;
        anim = 0;
        t.setLocalScale(opening ? Vec3(1, 1, 1) : Vec3(0, 1, 1));
        if (!opening) {
          object().setActive(false);
          return;
        }
      }
    }
  rotate += (static_cast<float>(number) - rotate) * std::min(1.0f, dt * static_cast<float>(speed));
  transform().rotate(Vec3(rotate * dt, 7 * dt, rotate * dt));
  const float aim = 1 + scale;
  Vec3 s = transform().localScale();
  // Slow on purpose of the 0.3 rate: in the half second before scale flips, the sphere covers only
  // about 14% of the way to 1.2 or 0.8.
  s += (Vec3(aim) - s) * std::min(1.0f, dt * 0.3f);
  transform().setLocalScale(s);
}

void ForceField::onDisable() {
  if (UiButton* b = forceField.get(); b && store().getInt(saved::ForceField) > 0) b->interactable = true;
  // Blinking may have left the sphere hidden, and the next field must start visible.
  if (MeshRenderer* r = renderer_.get()) r->setEnabled(true);
  stopAllRoutines();
  if (RaceState* r = race_.get()) r->isCanImpact = true;
}

}  // namespace kart

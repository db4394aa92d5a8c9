/*
 * Turns held keys and pad state into synthetic pointer presses and releases at the UI router. The
 * input methods only update what is held and then call apply, which compares the wanted controls
 * with those already pressed and acts on the differences. Each control has its own pointer id, so
 * several can be held at once.
 */
#include "platform/ui/drive_controls.h"

#include "platform/core/world.h"
#include "platform/ui/ui_router.h"

namespace kart {

namespace {
constexpr float kTriggerPress = 0.3f;
constexpr float kStickSteer = 0.35f;
unsigned bit(DriveControl c) { return 1u << static_cast<unsigned>(c); }
}  // namespace

unsigned padControls(const PadState& p) {
  unsigned m = 0;
  if (p.rightTrigger > kTriggerPress || p.a || p.dpadUp) m |= bit(DriveControl::Forward);
  if (p.leftTrigger > kTriggerPress || p.b || p.dpadDown) m |= bit(DriveControl::Reverse);
  // A stick within 0.35 of the centre presses neither arrow: 0.2 does nothing, 0.5 presses Right.
  if (p.leftX > kStickSteer || p.dpadRight) m |= bit(DriveControl::Right);
  if (p.leftX < -kStickSteer || p.dpadLeft) m |= bit(DriveControl::Left);
  return m;
}

void DriveControls::setTable(DriveControlTable table) {
  // Clearing the held keys first keeps them from being read through the new bindings.
  releaseAll();
  table_ = std::move(table);
}

void DriveControls::keyDown(Key key) {
  if (!table_.controlForKey(key)) return;
  keys_.insert(key);
  apply();
}

void DriveControls::keyUp(Key key) {
  auto it = keys_.find(key);
  if (it == keys_.end()) return;
  // Erasing by iterator removes one entry, so a key reported down twice needs two keyUps.
  keys_.erase(it);
  apply();
}

void DriveControls::setPad(const PadState& pad) {
  pad_ = padControls(pad);
  apply();
}

void DriveControls::releaseAll() {
  keys_.clear();
  pad_ = 0;
  apply();
}

unsigned DriveControls::wanted() const {
  unsigned m = pad_;
  for (Key k : keys_)
    if (auto c = table_.controlForKey(k)) m |= bit(*c);
  return m;
}

void DriveControls::apply() {
  unsigned want = wanted();
  for (int i = 0; i < kDriveControlCount; ++i) {
    auto c = static_cast<DriveControl>(i);
    int id = kFirstPointerId + i;
    bool on = (want & bit(c)) != 0, was = (pressed_ & bit(c)) != 0;
    if (on && !was) {
      const std::string& name = table_.objectOf(c);
      SceneObject* target = name.empty() ? nullptr : world_.find(name);
      if (!target) continue;  // not on screen now; refresh() tries again
      targets_[i] = target;
      pressed_ |= bit(c);
      router_.pressObject(id, *target, router_.centreOf(*target));
    } else if (!on && was) {
      pressed_ &= ~bit(c);
      // If the object is gone the pointer is still lifted, at the middle of the screen, so the
      // router gets a release for every press.
      Vec2 at = targets_[i] ? router_.centreOf(*targets_[i]) : router_.screenSize() * 0.5f;
      router_.pointerUp(id, at);
      targets_[i] = nullptr;
    }
  }
}

}  // namespace kart

#pragma once
// Desktop and gamepad driving: keys and pad buttons press and release the on-screen pedals and
// arrows by object name, through the UI router, exactly as fingers on them would. The game hands
// over its table: which object each drive control is and which keys hold it.
// Pad: right trigger, A or d-pad up forward; left trigger, B or d-pad down reverse; left stick
// or d-pad left/right steer. A control held by several keys or by both a key and the pad is
// pressed once and released when the last of them lets go.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class World;
class UiRouter;

enum class DriveControl { Forward, Reverse, Right, Left };
inline constexpr int kDriveControlCount = 4;

// Keys the game cares about, independent of any window library.
enum class Key { Other, W, A, S, D, Up, Down, Left, Right, Q, E, Escape, Back };

struct KeyBinding {
  Key key;
  DriveControl control;
};

// The game's driving controls: the object name of each control (index = DriveControl) and the
// keys that hold them. An empty table drives nothing.
struct DriveControlTable {
  std::array<std::string, kDriveControlCount> objects;
  std::vector<KeyBinding> keys;

  std::optional<DriveControl> controlForKey(Key key) const {
    for (const KeyBinding& b : keys)
      if (b.key == key) return b.control;
    return std::nullopt;
  }
  const std::string& objectOf(DriveControl control) const { return objects[static_cast<std::size_t>(control)]; }
};

struct PadState {
  float leftX = 0;  // -1 (left) .. 1 (right)
  float leftTrigger = 0, rightTrigger = 0;  // 0 .. 1
  bool a = false, b = false;
  bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
};
// Bit i set: DriveControl(i) held.
unsigned padControls(const PadState& pad);

class DriveControls {
 public:
  // Synthetic pointers use these ids, clear of finger ids.
  static constexpr int kFirstPointerId = 100;

  DriveControls(World& world, UiRouter& router) : world_(world), router_(router) {}

  // Replaces the table; controls held under the old one are released first.
  void setTable(DriveControlTable table);
  const DriveControlTable& table() const { return table_; }

  void keyDown(Key key);
  void keyUp(Key key);
  void setPad(const PadState& pad);
  // Presses controls whose object has appeared since a key went down (a scene load); call once
  // per frame.
  void refresh() { apply(); }
  // Releases everything (the app lost the focus).
  void releaseAll();
  unsigned pressed() const { return pressed_; }

 private:
  void apply();
  unsigned wanted() const;

  World& world_;
  UiRouter& router_;
  DriveControlTable table_;
  std::multiset<Key> keys_;
  unsigned pad_ = 0;
  unsigned pressed_ = 0;
  Ref<SceneObject> targets_[kDriveControlCount];
};

}  // namespace kart

#pragma once
// The names of the on-screen driving controls, the one place they are spelled. The HUD builds
// controls with these names, ButtonsController reads its command from them, and the desktop keys,
// the gamepad and the autopilot press them by name.
#include "platform/ui/drive_controls.h"

namespace kart::controls {

inline constexpr const char* kReversePedal = "pedal_1";
inline constexpr const char* kForwardPedal = "pedal_2";
inline constexpr const char* kReverseArrow = "arrow_bg1";
inline constexpr const char* kForwardArrow = "arrow_bg2";
inline constexpr const char* kRightArrow = "arrow_bg3";
inline constexpr const char* kLeftArrow = "arrow_bg4";

// The table the engine's key and gamepad mapper drives with:
//   W / Up -> forward pedal, S / Down -> reverse pedal, D / Right -> right arrow, A / Left -> left arrow.
inline DriveControlTable driveControlTable() {
  DriveControlTable t;
  t.objects[static_cast<std::size_t>(DriveControl::Forward)] = kForwardPedal;
  t.objects[static_cast<std::size_t>(DriveControl::Reverse)] = kReversePedal;
  t.objects[static_cast<std::size_t>(DriveControl::Right)] = kRightArrow;
  t.objects[static_cast<std::size_t>(DriveControl::Left)] = kLeftArrow;
  t.keys = {{Key::W, DriveControl::Forward}, {Key::Up, DriveControl::Forward},
            {Key::S, DriveControl::Reverse}, {Key::Down, DriveControl::Reverse},
            {Key::D, DriveControl::Right},   {Key::Right, DriveControl::Right},
            {Key::A, DriveControl::Left},    {Key::Left, DriveControl::Left}};
  return t;
}

}  // namespace kart::controls

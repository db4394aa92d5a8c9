#pragma once
// The plate colour picker: a hue ring around a triangle that mixes the hue with white and black,
// preset swatches, and three sliders with number texts and a hex code that show the result.
// Pointer rays from the camera hit the picker's collider; coordinates are the picker object's
// local x and y: the triangle's hue corner at (0, 0.125), white at about (-0.145, -0.145), black
// at about (0.145, -0.145); the ring between radius 0.2 and 0.3.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class ColorSelector : public Component {
 public:
  Ref<Camera> maincamera;             // casts the pointer ray
  Ref<MeshRenderer> ColorCircle;      // the triangle; "_Color" and its hue corner show the hue
  Ref<SceneObject> handle;            // on the ring at the picked angle
  Ref<SceneObject> colors;            // children: the swatches (images)
  std::array<Ref<UiSlider>, 3> slider;  // red, green, blue, 0-1
  Ref<UiImage> colorBox;              // shows the final colour
  std::array<Ref<UiText>, 3> value;   // red, green, blue as 0-255
  Ref<UiText> text;                   // the final colour as six hex digits
  Ref<RigidBody2D> rb;                // the triangle's marker

  Color selectedColor{1, 0, 0, 1};  // the hue
  Color finalColor{0, 0, 0, 0};     // the picked colour
  Vec2 innerDelta{0.0f};            // last point picked in the triangle
  Vec2 localPosition{0.0f};         // where the pointer ray last hit, local
  float v = 0, w = 0, u = 0;        // hue, white and black shares
  std::uint8_t click = 0;           // zone of the press: 0 none, 1 ring, 2 triangle

  // Shows the stored plate colour ("R", "G", "B"), or the garage's white plate before one is saved.
  void start() override;
  // Tracks the pointer; while a press that began on the picker continues, picks the colour.
  void update() override;
  // Chooses the zone from where the press hit.
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override { held_ = false; }

  // Bound to the swatches: the colour of swatch `index` becomes the final colour, and the ring's
  // handle and the triangle's marker move to where that colour lies.
  void SetFinalColor(int index);
  // Makes `c` the final colour with the ring, the triangle and the marker showing it: the hue of
  // its brightest and darkest parts (a grey keeps the hue shown), its white and black shares.
  void ShowColor(Color c);

  // The hue for an angle in radians from +y toward +x (the ring's colours).
  static Color hueForAngle(float radians);
  // "RRGGBB" of a colour, each part clamped to 0-1 and rounded to 0-255.
  static std::string hexCode(Color c);

 private:
  void SetValues();
  void Drag();
  // Weights of a point relative to the hue corner, written to the three outputs.
  static void Barycentric(Vec2 point, float& u, float& v, float& w);
  bool track(Vec2 screenPoint);
  Color mixed() const;
  void showHue();
  bool held_ = false;
};

}  // namespace kart

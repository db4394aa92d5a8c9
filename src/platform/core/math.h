#pragma once
// Math types of the engine. Conventions: y is up, +z is an object's forward, +x its right
// (a left-handed frame: the game's positions, rotations and track data are written in it). A positive rotation about +y turns
// forward toward right, as seen from above. Angles at the component level are in degrees.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace kart {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees, applied z first, then x, then y (roll, pitch, yaw).
Quat eulerDegrees(float x, float y, float z);
inline Quat eulerDegrees(Vec3 e) { return eulerDegrees(e.x, e.y, e.z); }
// Inverse of eulerDegrees; each angle in [0, 360).
Vec3 toEulerDegrees(Quat q);
// Rotation about an axis by an angle in degrees.
Quat angleAxisDegrees(float degrees, Vec3 axis);
// Builds a quaternion from raw components (x, y, z, w) and normalises it.
Quat normalizedQuat(float x, float y, float z, float w);
// Rotation whose forward (+z) looks along `direction`, with `up` as the up hint.
Quat lookRotation(Vec3 direction, Vec3 up = Vec3(0, 1, 0));

// A half-line in world space: cameras make them through screen points, physics tests them.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Colour with alpha, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace kart

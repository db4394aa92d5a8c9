#pragma once
// Camera matrices in GL clip conventions, derived from the engine's left-handed frame. The view
// matrix mirrors z so that the camera's forward (+z) becomes GL's -z; screen positions are not
// mirrored by this, so triangles keep their on-screen winding.
#include "platform/core/math.h"

namespace kart {

class Camera;

struct CameraView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 position{0.0f};
};

// The view of a camera component's object, moved by its draw offset, for a viewport of this
// aspect ratio (width / height).
CameraView cameraView(const Camera& camera, float aspect);
CameraView cameraView(Vec3 position, Quat rotation, float fovDegrees, float nearClip, float farClip, float aspect);

// Screen pixel (origin bottom-left) of a world point, and whether it lies in front of the camera.
struct ScreenPoint {
  Vec2 pixel{0.0f};
  float depth = 0;  // distance along the camera's forward
  bool inFront = false;
};
ScreenPoint worldToScreen(const CameraView& view, Vec3 world, Vec2 screenSize);

// The ray (core/math.h) from the camera through a screen pixel, starting on the near plane.
Ray screenToRay(const CameraView& view, Vec2 pixel, Vec2 screenSize);

// Frustum planes (inward normals, plane.w the offset) for sphere tests.
struct Frustum {
  Vec4 planes[6];
  bool intersectsSphere(Vec3 centre, float radius) const;
};
Frustum frustumOf(const Mat4& viewProjection);

}  // namespace kart

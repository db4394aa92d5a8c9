/*
 * Builds a camera's matrices and uses them in both directions: world points to pixels, pixels to
 * rays, and the combined matrix to planes for culling. All of these start from the same
 * view-projection matrix, so drawing, picking and culling agree as long as they are given the same
 * CameraView.
 */
#include "platform/render/camera_math.h"

#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart {

CameraView cameraView(Vec3 position, Quat rotation, float fovDegrees, float nearClip, float farClip, float aspect) {
  CameraView v;
  v.position = position;
  Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  // The flip stands on the left and so acts last, on camera-space z, after the inverse has moved
  // the world into the camera's frame.
  v.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
  // An aspect of zero or less, as from an empty viewport, is replaced by 1 to avoid a division by
  // zero.
  v.projection = glm::perspective(glm::radians(fovDegrees), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
  v.viewProjection = v.projection * v.view;
  return v;
}

CameraView cameraView(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  return cameraView(t.position() + camera.steadyOffset + camera.drawOffset, camera.steadyTurn * t.rotation(), camera.fieldOfView, camera.nearClip, camera.farClip, aspect);
}

ScreenPoint worldToScreen(const CameraView& view, Vec3 world, Vec2 screenSize) {
  Vec4 clip = view.viewProjection * Vec4(world, 1);
  ScreenPoint s;
  // Undoes the flip, so points ahead have positive depth. It is set for points behind the camera
  // too.
  s.depth = -(view.view * Vec4(world, 1)).z;
  // A point level with or behind the camera has no usable projection; its pixel stays at (0, 0).
  s.inFront = clip.w > 1e-6f;
  if (!s.inFront) return s;
  Vec2 ndc = Vec2(clip) / clip.w;
  s.pixel = (ndc * 0.5f + 0.5f) * screenSize;
  return s;
}

Ray screenToRay(const CameraView& view, Vec2 pixel, Vec2 screenSize) {
  Vec2 ndc = pixel / screenSize * 2.0f - 1.0f;
  Mat4 inv = glm::inverse(view.viewProjection);
  // The same pixel on the near (-1) and far (1) planes. Both need the division by w before they
  // are world points.
  Vec4 nearPoint = inv * Vec4(ndc, -1, 1), farPoint = inv * Vec4(ndc, 1, 1);
  Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
  return Ray{a, glm::normalize(b - a)};
}

Frustum frustumOf(const Mat4& m) {
  // Rows of the matrix combine into the six clip planes (Gribb and Hartmann).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  // Scales each plane to a unit normal, so that plane tests give distances in world units and can
  // be compared with a radius.
  for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane, so one near a corner may pass
// although it is outside.
bool Frustum::intersectsSphere(Vec3 centre, float radius) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  return true;
}

}  // namespace kart

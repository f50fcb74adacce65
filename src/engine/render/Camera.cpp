/*
 * Maps points between world, viewport and screen, builds the matrices for drawing, and keeps the
 * camera registered with the render system. The viewport is the middle stage of the screen and
 * world mappings: the pixel rect leads to the screen, the transform and half extents lead to the
 * world. Enabling adds the camera to the render system's list, which main() and allCameras() read;
 * disabling or destroying it takes it out.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Hands out increasing numbers from 1, which gives cameras of equal depth a stable order by
// creation.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
      .Property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
      .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::set_nearClipPlane)
      .Property("farClipPlane", &Camera::farClipPlane, &Camera::set_farClipPlane)
      .Property("backgroundColor", &Camera::backgroundColor, &Camera::set_backgroundColor)
      .Property("clearFlags", &Camera::clearFlags, &Camera::set_clearFlags)
      .Property("depth", &Camera::depth, &Camera::set_depth)
      .Property("cullingMask", &Camera::cullingMask, &Camera::set_cullingMask)
      .Property("rect", &Camera::rect, &Camera::set_rect);
}

Camera::Camera() : serial_(NextSerial()) {}

Camera::~Camera() {
  // Catches a camera destroyed while still registered, which would leave a dangling pointer in the
  // render system's list. Find may return null, and then there is no list to leave.
  if (registered_)
    if (RenderSystem* system = RenderSystem::Find()) system->RemoveCamera(*this);
}

Camera* Camera::main() {
  const RenderSystem* system = RenderSystem::Find();
  if (!system) return nullptr;
  for (Camera* c : system->cameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  const RenderSystem* system = RenderSystem::Find();
  return system ? system->cameras() : std::vector<Camera*>{};
}

int Camera::allCamerasCount() {
  const RenderSystem* system = RenderSystem::Find();
  return system ? static_cast<int>(system->cameras().size()) : 0;
}

void Camera::set_orthographic(bool orthographic) {
  if (!orthographic)
    Log::Error("Camera: only orthographic projection is supported; the camera stays orthographic",
               this);
}

void Camera::set_orthographicSize(float size) {
  // The lower bound keeps the half height above zero, since WorldToViewportPoint divides by it.
  orthographicSize_ = std::max(0.0001f, size);
}

void Camera::set_rect(const Rect& rect) {
  // Clamps the edges and not the size: x 0.8 with width 0.5 would end at 1.3, so it becomes 0.8 to
  // 1.0, width 0.2. A negative width collapses to an empty rect through the max below.
  const float x0 = Clamp01(rect.xMin()), y0 = Clamp01(rect.yMin());
  const float x1 = Clamp01(rect.xMax()), y1 = Clamp01(rect.yMax());
  rect_ = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const {
  // Adding a half before the cast rounds to the nearest pixel instead of cutting down.
  return static_cast<int>(pixelRect().width + 0.5f);
}

int Camera::pixelHeight() const {
  return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  // An empty rect has no shape, so 1 stands in for the division by zero.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  const Transform* t = transform();
  const Vector3 local = Quaternion::Inverse(t->rotation()) * (position - t->position());
  const float halfH = HalfHeight();
  const float halfW = halfH * aspect();
  // With half height 5 and aspect 2 the view is 20 wide, so a point 5 to the right of the centre
  // gives 5 / 20 + 0.5 = 0.75. The z stays a distance in world units and is not normalised.
  return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  const Transform* t = transform();
  const float halfH = HalfHeight();
  const float halfW = halfH * aspect();
  // Undoes WorldToViewportPoint: 0.75 in a view 20 wide gives (0.75 - 0.5) * 20 = 5 units right of
  // the centre. The caller must supply z as the wanted distance, since the picture alone does not
  // fix it.
  const Vector3 local{(position.x - 0.5f) * 2.0f * halfW, (position.y - 0.5f) * 2.0f * halfH,
                      position.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  // The pixel rect's origin is subtracted first, so for a camera on part of the screen 0 is its
  // own left or bottom edge. An empty rect answers 0.
  return {r.width > 0.0f ? (position.x - r.x) / r.width : 0.0f,
          r.height > 0.0f ? (position.y - r.y) / r.height : 0.0f, position.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  const Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
  // The unit scale above leaves the object's own scale out. The flip stands on the left, so it
  // applies after the move into camera space and turns forward +z into -z.
  return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * cameraToWorld.inverse();
}

Matrix4x4 Camera::ProjectionFor(float aspect) const {
  const float halfH = HalfHeight();
  const float halfW = halfH * aspect;
  return Matrix4x4::Ortho(-halfW, halfW, -halfH, halfH, nearClipPlane_, farClipPlane_);
}

void Camera::ViewBox(float aspect, Vector3& min, Vector3& max) const {
  const Transform* t = transform();
  const Quaternion rotation = t->rotation();
  const Vector3 position = t->position();
  const float halfH = HalfHeight();
  const float halfW = halfH * aspect;
  // The inverted infinite box lets the first corner set both bounds. All eight corners are needed
  // because rotation moves the extremes: a view 20 by 10 turned 90 degrees about z needs a box 10
  // by 20.
  min = Vector3::positiveInfinity;
  max = Vector3::negativeInfinity;
  for (float x : {-halfW, halfW})
    for (float y : {-halfH, halfH})
      for (float z : {nearClipPlane_, farClipPlane_}) {
        const Vector3 p = position + rotation * Vector3(x, y, z);
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
      }
}

void Camera::OnEnable() {
  RenderSystem::Get().AddCamera(*this);
  registered_ = true;
}

void Camera::OnDisable() {
  if (!registered_) return;
  // Clearing the flag keeps the destructor from removing the camera a second time.
  registered_ = false;
  if (RenderSystem* system = RenderSystem::Find()) system->RemoveCamera(*this);
}

}  // namespace engine

#pragma once
// An orthographic camera: what part of the world the screen shows, and the mappings between
// screen pixels, viewport coordinates and world points that game code uses for the pointer.
//
// The view is centred on the camera's position and turned with its rotation (its scale is
// ignored); it is orthographicSize world units from the centre to the top edge and
// orthographicSize * aspect() to the side edges, and it holds what lies between nearClipPlane
// and farClipPlane in front of the camera (along +z, the camera's forward). Screen pixels count
// from the bottom-left corner of the screen, and the screen is as big as Screen::width() by
// Screen::height() (the window, or the headless screen): the mappings work the same in
// headless runs. A mapped point's z is the distance in front of the camera.
//
// While enabled on an active object a camera is drawn every frame into its rect of the screen,
// in order of depth (lowest first); it draws the renderers on the layers of its cullingMask.
// Its ScreenEffect components then process its picture, in component order.
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"

namespace engine {

// Values as in the reference engine. Skybox clears like SolidColor (there is no sky in 2D);
// Depth and Nothing keep what earlier cameras drew.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
BM_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera final : public Component {
  BM_COMPONENT(Camera, Component)

 public:
  Camera();
  ~Camera() override;

  // The first enabled camera (in the order they were enabled) whose object is tagged
  // "MainCamera"; null when there is none (or no Runtime).
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();

  // Only orthographic projection exists; setting false logs an error and changes nothing.
  bool orthographic() const { return true; }
  void set_orthographic(bool orthographic);
  // Half the visible height in world units; at least 0.0001.
  float orthographicSize() const { return orthographicSize_; }
  void set_orthographicSize(float size);
  float nearClipPlane() const { return nearClipPlane_; }
  void set_nearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void set_farClipPlane(float distance) { farClipPlane_ = distance; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void set_backgroundColor(const Color& color) { backgroundColor_ = color; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void set_clearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // Cameras draw in ascending depth; later ones over earlier ones.
  float depth() const { return depth_; }
  void set_depth(float depth) { depth_ = depth; }
  LayerMask cullingMask() const { return cullingMask_; }
  void set_cullingMask(LayerMask mask) { cullingMask_ = mask; }
  // The part of the screen the camera draws to, normalised (0..1); clamped to the screen.
  const Rect& rect() const { return rect_; }
  void set_rect(const Rect& rect);

  // rect() in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of pixelRect().
  float aspect() const;

  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToScreenPoint(const Vector3& position) const;

  // World to camera space, in the OpenGL convention (the camera looks down -z).
  Matrix4x4 worldToCameraMatrix() const;
  // For the screen's aspect.
  Matrix4x4 projectionMatrix() const { return ProjectionFor(aspect()); }
  // Engine-internal: the projection for a target of another shape (the window's drawable).
  Matrix4x4 ProjectionFor(float aspect) const;
  // Engine-internal: the world box the camera sees for that aspect (z: near to far).
  void ViewBox(float aspect, Vector3& min, Vector3& max) const;
  // Engine-internal: orders cameras of equal depth.
  std::uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  float HalfHeight() const { return orthographicSize_; }

  float orthographicSize_ = 5.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  // The reference engine's default: RGBA(49, 77, 121, 5) / 255.
  Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.019607844f};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  float depth_ = 0.0f;
  LayerMask cullingMask_ = LayerMask::Everything();
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  std::uint64_t serial_ = 0;
  bool registered_ = false;
};

}  // namespace engine

#pragma once
// Hooks its canvas to the main camera: a canvas made in one scene loses its camera when the
// scene's camera goes, and the one of the next scene is taken as soon as it exists.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
}

namespace game {

class CanvasMainCamGrabber : public engine::Component {
  BM_COMPONENT(CanvasMainCamGrabber, engine::Component)

 public:
  // The canvas on its own object, taken at start.
  engine::Ref<engine::Canvas> canvas;
  // Hooks the canvas again in the next frame even though it has a camera.
  bool dbgDoIt = false;

  void Start() override;
  // When asked to or when the canvas has no camera, renders it in front of the main camera.
  // Without a main camera it waits, so that a scene still loading is not logged every frame.
  void Update() override;
};

}  // namespace game

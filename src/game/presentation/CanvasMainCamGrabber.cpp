/*
 * Polls the canvas each frame and assigns the main camera when its camera reference is empty or
 * dbgDoIt is set; otherwise Update leaves the canvas untouched.
 */
#include "game/presentation/CanvasMainCamGrabber.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

void CanvasMainCamGrabber::Reflect(engine::TypeBuilder<CanvasMainCamGrabber>& t) {
  t.Field("canvas", &CanvasMainCamGrabber::canvas).Field("dbgDoIt", &CanvasMainCamGrabber::dbgDoIt);
}

void CanvasMainCamGrabber::Start() {
  canvas = GetComponent<engine::Canvas>();
}

void CanvasMainCamGrabber::Update() {
  engine::Canvas* target = canvas.get();
  if (!target) return;
  if (!dbgDoIt && target->worldCamera()) return;
  engine::Camera* main = engine::Camera::main();
  // Returning here leaves dbgDoIt set, so a forced request survives until a main camera exists and
  // is cleared only after it was carried out.
  if (!main) return;
  engine::Log::Info("<color=yellow>set camera to " + main->gameObject()->name() + " </color>");
  target->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
  target->set_worldCamera(main);
  dbgDoIt = false;
}

}  // namespace game

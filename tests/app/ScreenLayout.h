#pragma once
// The screen shapes the game is checked on (the common landscape ones, an ultra-wide one, two
// portrait ones and a very wide strip of a window), and where on the screen things show.

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/ui/UIMainScript.h"

namespace app::test {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

struct ScreenShape {
  const char* name;
  int width, height;
};

inline constexpr ScreenShape kScreenShapes[] = {
    {"4:3", 800, 600},    {"16:10", 1280, 800},   {"16:9", 1280, 720},
    {"21:9", 2560, 1080}, {"portrait", 500, 700}, {"tall portrait", 1080, 1920},
    {"3:1", 1200, 400},
};

// An object by its path; "UIMain/..." is below the scene's main UI, whatever its object is named
// (the level controller makes it from a template in scenes without one).
inline GameObject* Find(const std::string& path) {
  const std::string ui = "UIMain/";
  if (path.starts_with(ui)) {
    game::UIMainScript* main = game::UIMainScript::it.get().get();
    if (!main) return nullptr;
    engine::Transform* t = main->transform()->Find(path.substr(ui.size()));
    return t ? t->gameObject() : nullptr;
  }
  return GameObject::Find(path, engine::FindInactive::Include);
}

inline Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0.0f && a.height <= 0.0f) return b;
  return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                          std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

// The screen pixels a world box covers.
inline Rect OnScreen(const engine::Camera& camera, const Vector3& lo, const Vector3& hi) {
  const Vector3 a = camera.WorldToScreenPoint(lo);
  const Vector3 b = camera.WorldToScreenPoint(hi);
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y));
}

// The pixels of every renderer at or below the object; of its rectangle for a canvas in the
// world.
inline Rect WorldObjectOnScreen(const engine::Camera& camera, GameObject& go) {
  Rect box;
  if (go.GetComponent<engine::Canvas>()) {
    Vector3 corners[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return OnScreen(camera, corners[0], corners[2]);
  }
  for (engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true)) {
    const engine::Bounds b = r->bounds();
    box = Union(box, OnScreen(camera, b.min(), b.max()));
  }
  return box;
}

// The pixels of an interface element: a text's lines, else its rectangle.
inline Rect UiOnScreen(GameObject& go) {
  engine::RectTransform* rt = go.GetComponent<engine::RectTransform>();
  if (!rt) return {};
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  if (const auto* text = go.GetComponent<engine::Text>()) {
    const Rect block = text->layout().bounds;
    const engine::Matrix4x4& m = go.transform()->localToWorldMatrix();
    corners[0] = m.MultiplyPoint3x4({block.xMin(), block.yMin(), 0.0f});
    corners[2] = m.MultiplyPoint3x4({block.xMax(), block.yMax(), 0.0f});
  }
  const engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>(true);
  const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  const Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  const Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y));
}

inline bool Overlap(const Rect& a, const Rect& b) {
  // A pixel of touching is not covering.
  return a.xMin() < b.xMax() - 1.0f && b.xMin() < a.xMax() - 1.0f && a.yMin() < b.yMax() - 1.0f &&
         b.yMin() < a.yMax() - 1.0f;
}

inline std::string Describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.xMin())) + ", " +
         std::to_string(static_cast<int>(r.yMin())) + ") to (" +
         std::to_string(static_cast<int>(r.xMax())) + ", " +
         std::to_string(static_cast<int>(r.yMax())) + ")";
}

}  // namespace app::test

#include "game/presentation/UIPercentageSize.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/vantor/UIPercentageSize.h"

namespace game {

using engine::RectTransform;

void UIPercentageSize::Reflect(engine::TypeBuilder<UIPercentageSize>& t) {
  t.Field("useForWidth", &UIPercentageSize::useForWidth)
      .Field("useForHeight", &UIPercentageSize::useForHeight)
      .Field("useScale", &UIPercentageSize::useScale)
      .Field("percWidth", &UIPercentageSize::percWidth)
      .Field("percHeight", &UIPercentageSize::percHeight)
      .Field("rectTransform", &UIPercentageSize::rectTransform)
      .Field("parent", &UIPercentageSize::parent)
      .Operation("Apply", &UIPercentageSize::Apply);
}

void UIPercentageSize::Start() {
  rectTransform = &RectTransform::Of(*gameObject());
  parent = rectTransform->parentRect();
}

void UIPercentageSize::Update() {
  Apply();
}

void UIPercentageSize::Apply() {
  RectTransform* element = rectTransform.get();
  RectTransform* parentRect = parent.get();
  if (!element || !parentRect) return;
  vantor::UIPercentageSize::Fit(*element, *parentRect,
                                {useForWidth, useForHeight, useScale, percWidth, percHeight});
}

}  // namespace game

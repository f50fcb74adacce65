// The component types of the UI toolkit, for scene files and the inspector.
#include "engine/ui/UITypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Nothing here guards against a second call, so the promise that repeated calls are harmless rests
// on ComponentTypes::Add accepting a type it already holds. A new UI component needs two edits in
// this file: its header among the includes, since ComponentTypeOf names the type as a template
// argument, and an Add line in this body.
void RegisterUITypes() {
  // Kept as the first call, so that the render types are already in ComponentTypes when the UI
  // types that build on them are added.
  RegisterRenderTypes();
  ComponentTypes::Add(ComponentTypeOf<RectTransform>());
  ComponentTypes::Add(ComponentTypeOf<UIBehaviour>());
  ComponentTypes::Add(ComponentTypeOf<Canvas>());
  ComponentTypes::Add(ComponentTypeOf<CanvasScaler>());
  ComponentTypes::Add(ComponentTypeOf<LayoutElement>());
  ComponentTypes::Add(ComponentTypeOf<LayoutGroup>());
  // No header in the include list carries the name of this type or of the next two; their
  // declarations come in through the headers that are listed.
  ComponentTypes::Add(ComponentTypeOf<HorizontalOrVerticalLayoutGroup>());
  ComponentTypes::Add(ComponentTypeOf<HorizontalLayoutGroup>());
  ComponentTypes::Add(ComponentTypeOf<VerticalLayoutGroup>());
  ComponentTypes::Add(ComponentTypeOf<ContentSizeFitter>());
  // The types of the other UI files (graphics, controls, events) are added below this line.
  ComponentTypes::Add(ComponentTypeOf<CanvasRenderer>());
  ComponentTypes::Add(ComponentTypeOf<Graphic>());
  ComponentTypes::Add(ComponentTypeOf<Image>());
  ComponentTypes::Add(ComponentTypeOf<Text>());
  ComponentTypes::Add(ComponentTypeOf<RectMask2D>());
  ComponentTypes::Add(ComponentTypeOf<Shadow>());
  ComponentTypes::Add(ComponentTypeOf<Outline>());
  ComponentTypes::Add(ComponentTypeOf<EventSystem>());
  ComponentTypes::Add(ComponentTypeOf<Selectable>());
  ComponentTypes::Add(ComponentTypeOf<Button>());
  ComponentTypes::Add(ComponentTypeOf<InputField>());
  ComponentTypes::Add(ComponentTypeOf<Slider>());
  ComponentTypes::Add(ComponentTypeOf<ScrollRect>());
}

}  // namespace engine

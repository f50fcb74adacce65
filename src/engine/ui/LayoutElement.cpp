/*
 * Registers LayoutElement's ignore flag, its six size overrides and its priority as named
 * properties, each bound to a getter and setter pair; the values are plain stored fields, and the
 * layout pass reads them through the ILayoutElement and ILayoutIgnorer getters.
 */
#include "engine/ui/LayoutElement.h"

namespace engine {

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::set_ignoreLayout)
      .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::set_minWidth)
      .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::set_minHeight)
      .Property("preferredWidth", &LayoutElement::preferredWidth,
                &LayoutElement::set_preferredWidth)
      .Property("preferredHeight", &LayoutElement::preferredHeight,
                &LayoutElement::set_preferredHeight)
      .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::set_flexibleWidth)
      .Property("flexibleHeight", &LayoutElement::flexibleHeight,
                &LayoutElement::set_flexibleHeight)
      .Property("layoutPriority", &LayoutElement::layoutPriority,
                &LayoutElement::set_layoutPriority);
}

}  // namespace engine

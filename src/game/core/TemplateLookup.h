#pragma once
// Finds a scene's templates by name, for code that knows a template only by its name (the
// level controller's "uiMain").

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"

namespace game {

struct TemplateEntry {
  std::string name;
  engine::Template entryTemplate;

  static void Reflect(engine::RecordBuilder<TemplateEntry>& r);
};

class TemplateLookup : public engine::Component {
  BM_COMPONENT(TemplateLookup, engine::Component)

 public:
  // The scene's lookup, from its Awake on, so that other components can use it in their Start.
  static inline engine::Static<engine::Ref<TemplateLookup>> it;

  // Set per scene.
  std::vector<TemplateEntry> templates;

  void Awake() override;

  // The template of the first entry named exactly `_name`; an empty template when none is.
  engine::Template GetTemplate(std::string_view _name) const;
};

}  // namespace game

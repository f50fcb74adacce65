/*
 * Publishes the component through the static it, then answers name queries by scanning templates
 * in order.
 */
#include "game/core/TemplateLookup.h"

namespace game {

void TemplateEntry::Reflect(engine::RecordBuilder<TemplateEntry>& r) {
  r.Field("name", &TemplateEntry::name).Field("entryTemplate", &TemplateEntry::entryTemplate);
}

void TemplateLookup::Reflect(engine::TypeBuilder<TemplateLookup>& t) {
  t.Field("templates", &TemplateLookup::templates);
}

void TemplateLookup::Awake() {
  it = this;
}

engine::Template TemplateLookup::GetTemplate(std::string_view _name) const {
  // The comparison is exact, case included, and an entry behind another of the same name is not
  // reached.
  for (const TemplateEntry& entry : templates)
    if (entry.name == _name) return entry.entryTemplate;
  return {};
}

}  // namespace game

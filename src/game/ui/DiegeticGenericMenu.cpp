/*
 * Fills and empties a list of menu items created from templates. Each add looks up the current
 * main UI controller, instantiates its template, sets the label and passes the item to Append,
 * which puts it under the container and normalises its local rotation and scale. Clearing works on
 * the container's children, so it also removes items that were not added here.
 */
#include "game/ui/DiegeticGenericMenu.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/UIMainScript.h"

namespace game {

using engine::GameObject;
using engine::Log;

void DiegeticGenericMenu::Reflect(engine::TypeBuilder<DiegeticGenericMenu>& t) {
  t.Field("titleText", &DiegeticGenericMenu::titleText)
      .Field("footerContainer", &DiegeticGenericMenu::footerContainer)
      .Field("footerText", &DiegeticGenericMenu::footerText)
      .Field("buttonsContainer", &DiegeticGenericMenu::buttonsContainer)
      .Operation("ClearContent", &DiegeticGenericMenu::ClearContent);
}

void DiegeticGenericMenu::ClearContent() {
  if (!buttonsContainer) return;
  // The children are copied first, so that the loop below does not walk the child list while items
  // are being taken out of use.
  std::vector<GameObject*> items;
  for (const auto& child : buttonsContainer->gameObject()->children()) items.push_back(child.get());
  // Deactivated first so that a menu refilled in the same frame lays out only the new items.
  for (GameObject* item : items) {
    item->SetActive(false);
    engine::Destroy(item);
  }
}

GenericMenuButton* DiegeticGenericMenu::AddButton(const std::string& text,
                                                  std::function<void()> action) {
  UIMainScript* ui = UIMainScript::it.get().get();
  if (ui == nullptr || !ui->templateGenericMenuButton) {
    Log::Error("DiegeticGenericMenu: no main UI controller with a button template; button '" +
               text + "' not added");
    return nullptr;
  }
  GameObject* item = engine::Instantiate(ui->templateGenericMenuButton);
  if (item == nullptr) return nullptr;
  GenericMenuButton* button = item->GetComponentInChildren<GenericMenuButton>(true);
  // A template without the component still ends up in the list, with no label or action set here,
  // and the caller gets null. A null result therefore does not prove that nothing was added.
  if (button == nullptr) {
    Log::Error("DiegeticGenericMenu: the button template carries no GenericMenuButton");
  } else {
    if (button->text) button->text->set_text(text);
    button->SetClickAction(std::move(action));
  }
  Append(*item);
  return button;
}

GameObject* DiegeticGenericMenu::AddText(const std::string& text) {
  return AddText(text, kDefaultTextHeight);
}

GameObject* DiegeticGenericMenu::AddText(const std::string& text, float height) {
  UIMainScript* ui = UIMainScript::it.get().get();
  if (ui == nullptr || !ui->templateGenericMenuText) {
    Log::Error("DiegeticGenericMenu: no main UI controller with a text template; text not added");
    return nullptr;
  }
  GameObject* item = engine::Instantiate(ui->templateGenericMenuText);
  if (item == nullptr) return nullptr;
  if (auto* label = item->GetComponentInChildren<engine::Text>(true)) label->set_text(text);
  Append(*item);
  // The height comes after Append because a size set with the current anchors can depend on the
  // parent's rectangle.
  engine::RectTransform::Of(*item).SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                             height);
  return item;
}

void DiegeticGenericMenu::Append(GameObject& item) {
  // Without a container the item stays where Instantiate put it and is still returned to the
  // caller.
  if (buttonsContainer) item.transform()->SetParent(buttonsContainer->transform(), true);
  // Rotation and scale must follow SetParent: keeping the world placement rewrites the local
  // values to make up for the parent's, which would undo an earlier reset.
  item.transform()->set_localRotation(engine::Quaternion::identity);
  item.transform()->set_localScale({1.0f, 1.0f, 1.0f});
}

}  // namespace game

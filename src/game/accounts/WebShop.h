#pragma once
// The bridge to the game's pages on the web: opens the shop page in the system's browser.
// The page's address is a setting (the program's --shop-url), https:// only; without one the
// game has no shop and its shop controls are hidden.
//
// One per run, among the services, published in `it` from Start. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

namespace game {

class WebShop : public engine::Component {
  BM_COMPONENT(WebShop, engine::Component)

 public:
  static inline engine::Static<engine::Ref<WebShop>> it;

  // The shop page; empty: no shop.
  std::string shopUrl;

  void Start() override;
  void OnDestroy() override;

  // Whether shopUrl is a page the browser is asked to open.
  bool HasShop() const;
  void OpenShopPage();
};

}  // namespace game

/*
 * Hands a configured web address to the system's browser; with none set, HasShop is false and
 * OpenShopPage only logs a warning.
 */
#include "game/accounts/WebShop.h"

#include "engine/core/Log.h"
#include "engine/net/HttpsClient.h"
#include "engine/net/WebBrowser.h"

namespace game {

void WebShop::Reflect(engine::TypeBuilder<WebShop>& t) {
  t.Field("shopUrl", &WebShop::shopUrl).Operation("OpenShopPage", &WebShop::OpenShopPage);
}

void WebShop::Start() {
  it = this;
}

void WebShop::OnDestroy() {
  // A shop started later has already replaced `it`, and clearing it here would unpublish that one.
  if (it.get().get() == this) it = nullptr;
}

bool WebShop::HasShop() const {
  std::string error;
  return !shopUrl.empty() && engine::HttpsClient::IsHttpsUrl(shopUrl, error);
}

void WebShop::OpenShopPage() {
  if (shopUrl.empty()) {
    engine::Log::Warning("WebShop: the game has no shop page (--shop-url)", this);
    return;
  }
  engine::WebBrowser::Open(shopUrl);
}

}  // namespace game

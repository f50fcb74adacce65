#pragma once
// A headless world with the game's login panel and account message templates, a main camera
// and a user session; and the account server of tools/ to talk to, started per test. Frames
// are stepped until the session's request is answered, the server answering in real time.
//
// Every password a test types goes into `secrets`; no log line may hold one (checked as the
// test ends).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/accounts/DiegeticMenu.h"
#include "game/accounts/UserSession.h"
#include "game/ui/DiegeticMessage.h"
#include "support/AccountServer.h"
#include "support/EngineTest.h"

namespace game::test {

class AccountsTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = engine::test::FreshTestFolder("bm_accounts");
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<DiegeticMenu>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<DiegeticMessage>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<UserSession>());
    engine::RegisterRenderAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);

    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform()->set_position({2.0f, 1.0f, -10.0f});
    camera->AddComponent<engine::Camera>();
    session = engine::GameObject::Create("Session")->AddComponent<UserSession>();
    session->templateDiegeticLogin = engine::Template::Named("login_panel");
    session->templateDiegeticMessage = engine::Template::Named("account_message");
    Step();
  }
  void TearDown() override {
    for (const engine::LogEntry& entry : log.entries())
      for (const std::string& secret : secrets)
        EXPECT_EQ(entry.text.find(secret), std::string::npos)
            << "a password in the log: " << entry.text;
    server.reset();
    EngineTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // Starts the server and points the session at it.
  engine::test::AccountServer& Serve(engine::test::AccountServer::Options options = {}) {
    // A folder per server: libcurl keeps a CA file it has read for a while.
    server = std::make_unique<engine::test::AccountServer>(
        folder / ("server" + std::to_string(++servers)), options);
    EXPECT_TRUE(server->started()) << server->failure();
    session->serverUrl = server->url();
    session->trustedCaFile = server->caFile().string();
    return *server;
  }

  // Steps frames until the session waits no more (at most 20 s of real time).
  bool Answered() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (session->currentlyWaitingForRequest && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
    Step();  // the frame's destroys are done
    return !session->currentlyWaitingForRequest;
  }

  DiegeticMenu* OpenPanel() {
    session->SpawnDiegeticLogin();
    Step();
    return engine::FindObjectOfType<DiegeticMenu>();
  }

  static void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    field->set_text(text);
  }

  void FillRegistration(DiegeticMenu& panel, const std::string& name, const std::string& email,
                        const std::string& password, const std::string& confirmation) {
    secrets.push_back(password);
    secrets.push_back(confirmation);
    Type(panel.inputName, name);
    Type(panel.inputEmail, email);
    Type(panel.inputPw, password);
    Type(panel.inputPwConfirm, confirmation);
  }
  void FillLogin(DiegeticMenu& panel, const std::string& email, const std::string& password) {
    secrets.push_back(password);
    Type(panel.loginInputEmail, email);
    Type(panel.loginInputPw, password);
  }

  // Registers an account through a panel of its own, then logs out and closes the panel.
  void Register(const std::string& name, const std::string& email, const std::string& password) {
    DiegeticMenu* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    FillRegistration(*panel, name, email, password, password);
    panel->TryRegister();
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(session->IsLoggedIn());
    session->Logout();
    for (DiegeticMessage* message : engine::FindObjectsOfType<DiegeticMessage>())
      engine::Destroy(message->gameObject());
    panel->Close();
    Step();
  }

  // The texts of the messages shown now.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (DiegeticMessage* message : engine::FindObjectsOfType<DiegeticMessage>())
      if (message->text) texts.push_back(message->text->text());
    return texts;
  }

  static bool Shown(const engine::Ref<engine::GameObject>& page) {
    return page && page->activeSelf();
  }

  std::filesystem::path folder;
  std::unique_ptr<engine::test::AccountServer> server;
  UserSession* session = nullptr;
  std::vector<std::string> secrets;
  int servers = 0;
};

}  // namespace game::test

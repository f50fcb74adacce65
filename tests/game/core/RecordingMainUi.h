#pragma once
// A main UI controller that records what level play asks of it. It publishes itself in Start,
// as the real one does, and holds the ratings callback until the test reveals the icons
// (or calls it at once with revealAtOnce).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/MainUi.h"

namespace game::test {

class RecordingMainUi : public engine::Component, public MainUi {
  BM_COMPONENT(RecordingMainUi, engine::Component)

 public:
  void Start() override { MainUi::current = static_cast<MainUi*>(this); }
  void OnDestroy() override {
    if (MainUi::current.get() == static_cast<MainUi*>(this)) MainUi::current = nullptr;
  }

  void ShowRatings(std::function<void()> onComplete) override {
    calls.push_back("ShowRatings");
    if (revealAtOnce)
      onComplete();
    else
      revealed = std::move(onComplete);
  }
  void HideRatings() override { calls.push_back("HideRatings"); }
  void ShowWinner(const std::string& winner) override { calls.push_back("ShowWinner " + winner); }
  void HideWinner() override { calls.push_back("HideWinner"); }
  void ShowGenericPopUp(const std::string& text) override {
    calls.push_back("ShowGenericPopUp " + text);
  }
  void HideGenericPopUp() override { calls.push_back("HideGenericPopUp"); }
  void GoToCampaign() override { calls.push_back("GoToCampaign"); }
  void GoToBattleRoyal() override { calls.push_back("GoToBattleRoyal"); }
  void GoToBeachFatBalls() override { calls.push_back("GoToBeachFatBalls"); }
  void SetResetPanelHeightPercentage(float percentage) override {
    resetPanelHeights.push_back(percentage);
  }

  bool revealAtOnce = false;
  std::function<void()> revealed;
  std::vector<std::string> calls;
  std::vector<float> resetPanelHeights;
};

inline void RecordingMainUi::Reflect(engine::TypeBuilder<RecordingMainUi>&) {}

}  // namespace game::test

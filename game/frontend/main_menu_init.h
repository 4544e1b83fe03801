#pragma once
// MainMenuInit: opens the menu scene on the right page. On a cold start that
// is the hub; coming back from a track ("WeAreOnTrack" = 1, written by the
// race) it is the page that follows a race in the stored mode: the car
// selection after an arcade race or a time trial, the championship selection
// after a championship race. It also resets the championship progress on
// every entry to the menu, shows the best-times panel instead of the
// difficulty controls in the time trial, hides the advertising banner and
// requests an interstitial.
//
// Menu pages used: 0 hub, 2 car selection, 11 championship selection.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

class Menu_Manager;

class MainMenuInit : public engine::Component {
  VEXO_COMPONENT(MainMenuInit)
 public:
  static constexpr int kHubPage = 0;
  static constexpr int kCarSelectionPage = 2;
  static constexpr int kChampionshipPage = 11;

  engine::Ref<Menu_Manager> menuManager;         ///< the menu's page manager (required)
  /// Where the opening page's first button is selected; empty: the working event system.
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Ref<engine::Button> btn_FirstCarSelection;  ///< first button of the car selection page
  engine::Ref<engine::Button> btn_FirstHub;           ///< first button of the hub page
  engine::Ref<engine::Button> btn_Third;              ///< authoring only
  engine::Ref<engine::GameObject> leaderboard;        ///< the track page's best-times panel
  engine::Ref<engine::GameObject> leaderboardShadow;  ///< its shadow
  engine::Ref<engine::GameObject> difficulty_01;      ///< the difficulty controls
  engine::Ref<engine::GameObject> difficulty_02;
  engine::Ref<engine::GameObject> difficulty_03;
  engine::Ref<engine::GameObject> difficulty_04;

  template <class V>
  void fields(V& v) {
    v("menuManager", menuManager);
    v("eventSystem", eventSystem);
    v("btn_FirstCarSelection", btn_FirstCarSelection);
    v("btn_FirstHub", btn_FirstHub);
    v("btn_Third", btn_Third);
    v("leaderboard", leaderboard);
    v("leaderboardShadow", leaderboardShadow);
    v("difficulty_01", difficulty_01);
    v("difficulty_02", difficulty_02);
    v("difficulty_03", difficulty_03);
    v("difficulty_04", difficulty_04);
  }
  template <class R>
  void operations(R& r) {
    r("Vexo_Init", &MainMenuInit::Vexo_Init);
    r("showBannerAds", &MainMenuInit::showBannerAds);
  }

  /// Starts Vexo_Init and hides the advertising banner.
  void on_create() override;
  /// Registers the (empty) advertising handlers, requests an interstitial and schedules
  /// showBannerAds one second later.
  void on_start() override;

  /// At the end of the first frame: championship reset, opening page, "WeAreOnTrack" = 0,
  /// time-trial panels.
  engine::Sequence Vexo_Init();
  /// Does nothing: the menu shows no banner.
  void showBannerAds() {}

 private:
  void OpenPage(int page, engine::Button* first);
  void ShowModePanels(bool timeTrial);
  void RegisterAdHandlers();
};

#pragma once
// MainMenuManageChooses: the menu's choices of player count and game mode,
// bound to the mode page's buttons. The player count ("Solo" / "Multi") is
// stored as "HowManyPlayers"; the mode ("Arcade", "TimeTrial",
// "Championship") as "Which_GameMode", and for arcade and championship it
// adapts the player panels of the track page to the player count. The press
// handlers keep the keyboard and pad navigation of the mode page in step with
// the validate button it shows, and E_Load_LCD leaves the menu for another
// scene (the online lobby "Vexo_Lobby") behind the loading page.
//
// Objects looked up by name: "TrackSelection", "ObjectsReference" (active
// ones only) and "Canvas_MainMenu" (the page manager showing page 10, the
// loading page).

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/button.h"
#include "game/frontend/vexo_change_button_navigation.h"

class MainMenuManageChooses : public engine::Component {
  VEXO_COMPONENT(MainMenuManageChooses)
 public:
  static constexpr int kLoadingPage = 10;
  /// The online add-on's scene (not part of this game's scene list unless an add-on adds it).
  static constexpr std::string_view kLobbyScene = "Vexo_Lobby";

  std::string b_ModeSoloMulti = "Solo";  ///< "Solo" or "Multi"
  std::string b_GameMode = "Arcade";     ///< the mode chosen last
  /// Rewires the mode page's navigation (a helper, not a designer field).
  Vexo_ChangeButtonNavigation changeBtnNavigation;
  engine::Ref<engine::Button> btn_BackSelectMode;         ///< the mode page's back button
  engine::Ref<engine::Button> btn_ValidateChampionship;   ///< shown for the championship choice
  engine::Ref<engine::Button> btn_ValidateArcadeTrial;    ///< shown for the arcade / time-trial choice

  template <class V>
  void fields(V& v) {
    v("b_ModeSoloMulti", b_ModeSoloMulti);
    v("b_GameMode", b_GameMode);
    v("btn_BackSelectMode", btn_BackSelectMode);
    v("btn_ValidateChampionship", btn_ValidateChampionship);
    v("btn_ValidateArcadeTrial", btn_ValidateArcadeTrial);
  }
  template <class R>
  void operations(R& r) {
    r("Choose_Solo_Or_Multi", &MainMenuManageChooses::Choose_Solo_Or_Multi);
    r("Choose_GameMode", &MainMenuManageChooses::Choose_GameMode);
    r("Vexo_PressButtonChampionship", &MainMenuManageChooses::Vexo_PressButtonChampionship);
    r("Vexo_PressButtonArcadeTrial", &MainMenuManageChooses::Vexo_PressButtonArcadeTrial);
    r("Vexo_PressButtonBackFromChampionship", &MainMenuManageChooses::Vexo_PressButtonBackFromChampionship);
    r("Vexo_PressButtonBackFromArcadeTrial", &MainMenuManageChooses::Vexo_PressButtonBackFromArcadeTrial);
    r("Vexo_PressButtonOnlineMultiplayer", &MainMenuManageChooses::Vexo_PressButtonOnlineMultiplayer);
    r("E_Load_LCD", &MainMenuManageChooses::E_Load_LCD);
  }

  /// b_ModeSoloMulti = newMode; "Solo" stores "HowManyPlayers" = 1, "Multi" 2, anything else
  /// nothing.
  void Choose_Solo_Or_Multi(const std::string& newMode);
  /// b_GameMode = newMode; stores the three offline modes only; arcade and championship
  /// adapt the track page's player panels.
  void Choose_GameMode(const std::string& newMode);
  /// The back button's down neighbour becomes the championship validate button.
  void Vexo_PressButtonChampionship();
  /// The back button's down neighbour becomes the arcade / time-trial validate button.
  void Vexo_PressButtonArcadeTrial();
  void Vexo_PressButtonBackFromChampionship();
  void Vexo_PressButtonBackFromArcadeTrial();
  /// E_Load_LCD("Vexo_Lobby").
  void Vexo_PressButtonOnlineMultiplayer();
  /// Shows the loading page and starts the sequence "E_Load_LCD": two end-of-frame waits,
  /// then the scene `value` loads in the background and replaces the menu. When the loading
  /// page hid this component's object, the sequence runs on the page manager instead. A scene
  /// that is not in the scene list is reported in one line and nothing happens (no loading
  /// page either).
  void E_Load_LCD(const std::string& value);

 private:
  /// The two frame-end waits and the load (owned by whichever component stays active).
  static engine::Sequence LoadLCD(engine::World& world, std::string value);
  void AdaptPlayerPanels();
  void PointBackButtonDownTo(const engine::Ref<engine::Button>& target, const char* field);
};

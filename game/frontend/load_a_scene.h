#pragma once
// LoadAScene: scene changes for interface buttons of the menu and of the track
// scenes (restart the race, back to the menu, go to a scene). Each operation
// starts a sequence that loads the target in the background; the new scene
// replaces the current one (and this component with it) as soon as it has
// loaded, three frames later. A target that is not in the build list is
// reported in the log and the current scene stays.
//
// Buttons call it by name: "Vexo_LoadAScene" (string: scene name),
// "ReloadAScene", "Vexo_LoadMenuScene" (int: page of the loading screen),
// "LoadASceneWithThisNumber" (int: build index).

#include <string>

#include "engine/core/component.h"
#include "engine/sequence/sequence.h"

class LoadAScene : public engine::Component {
  VEXO_COMPONENT(LoadAScene)
 public:
  /// Name of the scene object whose page manager shows the loading page.
  static constexpr std::string_view kCanvasName = "Canvas_MainMenu";
  /// Name of the menu scene.
  static constexpr std::string_view kMenuScene = "Menu";

  template <class R>
  void operations(R& r) {
    r("Vexo_LoadAScene", &LoadAScene::Vexo_LoadAScene);
    r("ReloadAScene", &LoadAScene::ReloadAScene);
    r("Vexo_LoadMenuScene", &LoadAScene::Vexo_LoadMenuScene);
    r("LoadASceneWithThisNumber", &LoadAScene::LoadASceneWithThisNumber);
  }

  /// Loads the scene named `scenName` (E_Load_LCD).
  void Vexo_LoadAScene(const std::string& scenName);
  /// Loads the active scene again from its file: a restarted race builds its grid anew.
  void ReloadAScene();
  /// Shows page `loadingScreen` of "Canvas_MainMenu"'s Menu_Manager when that object
  /// exists, then loads the menu scene.
  void Vexo_LoadMenuScene(int loadingScreen);
  /// Loads the scene with build index `value` (E_Load_LCD_With_Int).
  void LoadASceneWithThisNumber(int value);

  /// Starts the background load of scene `value` and lets it replace the current scene
  /// when ready; ends at once. Started as "E_Load_LCD".
  engine::Sequence E_Load_LCD(std::string value);
  /// As E_Load_LCD by build index, after two end-of-frame waits so that a loading page
  /// shown just before is drawn. Started as "E_Load_LCD_With_Int".
  engine::Sequence E_Load_LCD_With_Int(int value);

 private:
  void Start(std::string_view name, engine::Sequence seq);
};

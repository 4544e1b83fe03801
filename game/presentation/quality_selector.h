#pragma once
// QualitySelector: the graphics part of the options page. A row of buttons
// chooses the platform's quality level (ChooseQualitySettings(level)), with a
// check mark shown on the active one; a resolution picker steps through the
// display's resolutions (ChooseResolution(+1 / −1)), shows the candidate as
// "WIDTHxHEIGHT" and applies it full screen on ValidateResolution. The levels
// and the resolutions belong to the platform (engine::Quality,
// engine::display_platform()); nothing is written to the game's store.
//
// Stepping skips the entries of the same size as the one it starts from (the
// same resolution at other refresh rates) and lands on the next different
// size in the stepping direction, wrapping at the ends. When there is none
// (a list of one size) it stops after one full turn on the entry it started
// from; with no resolutions at all it does nothing and the text keeps the
// screen's size.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class QualitySelector : public engine::Component {
  VEXO_COMPONENT(QualitySelector)
 public:
  int currentResolution = 0;                                  ///< index of the candidate in the resolution list
  engine::Ref<engine::Text> txt_Resolution;                   ///< shows the candidate (optional)
  std::vector<engine::Ref<engine::Button>> l_QualityButtons;  ///< the level buttons (scene data only)
  std::vector<engine::Ref<engine::GameObject>> l_QualityCheckmarks;  ///< mark i shown while level i is active
  int LastHeightResolution = 0;                               ///< size the last step started from
  int LastWidthResolution = 0;

  template <class V>
  void fields(V& v) {
    v("currentResolution", currentResolution);
    v("txt_Resolution", txt_Resolution);
    v("l_QualityButtons", l_QualityButtons);
    v("l_QualityCheckmarks", l_QualityCheckmarks);
    v("LastHeightResolution", LastHeightResolution);
    v("LastWidthResolution", LastWidthResolution);
  }
  template <class R>
  void operations(R& r) {
    r("ChooseQualitySettings", &QualitySelector::ChooseQualitySettings);
    r("InitQualitySettingsOnScreen", &QualitySelector::InitQualitySettingsOnScreen);
    r("ChooseResolution", &QualitySelector::ChooseResolution);
    r("ValidateResolution", &QualitySelector::ValidateResolution);
  }

  /// Shows the screen's resolution, makes the last list entry of that size the candidate and
  /// shows the check marks.
  void on_start() override;

  /// Uses quality level `quality` at once and moves the check mark to it; a level that does
  /// not exist logs one warning and changes nothing.
  void ChooseQualitySettings(int quality);
  /// Check mark i shown exactly when i is the level in use.
  void InitQualitySettingsOnScreen();
  /// Steps the candidate by `value` (+1 / −1) to the next entry of another size.
  void ChooseResolution(int value);
  /// Applies the candidate: full screen at its size, the display's default refresh rate.
  void ValidateResolution();

 private:
  void show(int width, int height);
  std::string owner() const;
};

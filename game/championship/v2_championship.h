#pragma once
// v2_Championship: the championship page of the menu. It shows the
// championships of the inventory three at a time, as slots with the
// championship's picture, name, number of tracks and a padlock while it is
// locked; arrows scroll the window by one championship. Pressing an unlocked
// slot makes it the manager's current championship and opens a yes/no
// confirmation; a locked slot plays a refusal sound and changes nothing.
// The yes button leads to the press-a-key page (MenuTransition), which starts
// the first track through Vexo_LoadFirstChampionshipTrack.
//
// The slot lists (slot_01, _Text, objSelector, listTextTrackNumberInTheChamp,
// listPadlock) hold three entries each. Slots beyond the inventory are hidden.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"

class v2_Championship : public engine::Component {
  VEXO_COMPONENT(v2_Championship)
 public:
  static constexpr int kSlots = 3;

  engine::Ref<championshipM> champManager;  ///< found on "championshipManager" when empty
  engine::AssetRef<championshipInventory> _championshipInventory;  ///< the manager's inventory
  std::vector<engine::Ref<engine::GameObject>> slot_01 = std::vector<engine::Ref<engine::GameObject>>(kSlots);
  std::vector<engine::Ref<engine::Text>> _Text = std::vector<engine::Ref<engine::Text>>(kSlots);
  int currentstartValue = 0;  ///< championship shown in slot 0
  engine::Ref<engine::GameObject> lastChampionship;  ///< scroll-back arrow
  engine::Ref<engine::GameObject> nextChampionship;  ///< scroll-forward arrow
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Ref<engine::GameObject> focusWhenBackArrowHides;
  engine::Ref<engine::GameObject> focusWhenNextArrowHides;
  int currentSelectedChampionship = 0;  ///< championship of the last slot pressed
  std::vector<engine::Ref<engine::GameObject>> objSelector = std::vector<engine::Ref<engine::GameObject>>(kSlots);
  std::vector<engine::Ref<engine::Text>> listTextTrackNumberInTheChamp;
  std::vector<engine::Ref<engine::GameObject>> listPadlock;
  std::string onlyOneTrack = "Track";
  std::string moreThanOneTrack = "Tracks";
  int lastSelectedChampionship = 0;  ///< slot (0…2) of the last valid choice
  engine::Ref<engine::GameObject> btn_Validate;
  engine::Ref<engine::GameObject> Grp_YesNo_Start;
  engine::Ref<engine::AudioSource> audioClick;
  engine::Ref<engine::AudioSource> audioWrong;

  template <class V>
  void fields(V& v) {
    v("champManager", champManager);
    v("_championshipInventory", _championshipInventory);
    v("slot_01", slot_01);
    v("_Text", _Text);
    v("currentstartValue", currentstartValue);
    v("lastChampionship", lastChampionship);
    v("nextChampionship", nextChampionship);
    v("eventSystem", eventSystem);
    v("focusWhenBackArrowHides", focusWhenBackArrowHides);
    v("focusWhenNextArrowHides", focusWhenNextArrowHides);
    v("currentSelectedChampionship", currentSelectedChampionship);
    v("objSelector", objSelector);
    v("listTextTrackNumberInTheChamp", listTextTrackNumberInTheChamp);
    v("listPadlock", listPadlock);
    v("onlyOneTrack", onlyOneTrack);
    v("moreThanOneTrack", moreThanOneTrack);
    v("lastSelectedChampionship", lastSelectedChampionship);
    v("btn_Validate", btn_Validate);
    v("Grp_YesNo_Start", Grp_YesNo_Start);
    v("audioClick", audioClick);
    v("audioWrong", audioWrong);
  }
  template <class R>
  void operations(R& r) {
    r("NextChamp", &v2_Championship::NextChamp);
    r("LastChamp", &v2_Championship::LastChamp);
    r("SelectANewChampionship", &v2_Championship::SelectANewChampionship);
    r("Vexo_LoadFirstChampionshipTrack", &v2_Championship::Vexo_LoadFirstChampionshipTrack);
    r("Vexo_RememberChampionship", &v2_Championship::Vexo_RememberChampionship);
    r("Vexo_SelectLastChampionship", &v2_Championship::Vexo_SelectLastChampionship);
  }

  /// Opens on the last played or selected championship, focused.
  void on_start() override;

  /// Fills the three slots for the opening display.
  void InitChampionshipWhenScenStart(int startValue);
  /// Fills the slots from championship `startValue` on and sets the arrows.
  void InitChampionship(int startValue);
  void NextChamp();
  void LastChamp();
  /// Slot button: choose championship currentstartValue + slotValue when it is unlocked.
  void SelectANewChampionship(int slotValue);
  /// Loads the first track of the chosen championship (on the manager, so it outlives the menu).
  void Vexo_LoadFirstChampionshipTrack();
  void Vexo_RememberChampionship(int value);
  /// Focuses slot lastSelectedChampionship (the confirmation's no button).
  void Vexo_SelectLastChampionship();

  /// "4 Tracks", "1 Track", "0 Track".
  std::string TrackCountText(int count) const;

 private:
  void FillSlot(int slot, int championship);
  void HideSlot(int slot);
  void Focus(engine::GameObject* target);
  /// champManager, looked up on "championshipManager" when empty (reported once when missing).
  championshipM* Manager();
  /// _championshipInventory, else the manager's (reported once), else nullptr.
  const championshipInventory* Inventory();
  int ChampionshipCount();
  /// The manager's selection, brought inside the inventory (reported when `report`).
  int OpeningSelection(bool report);
  /// The manager's flag for `championship`; a missing flag reads as locked (reported once).
  bool Unlocked(int championship);
  /// Entry `slot` of a slot list, or nullptr (reported once per list and slot) when missing.
  template <class T>
  T* SlotEntry(const std::vector<engine::Ref<T>>& list, const char* field, int slot);
  /// One error line per key for the life of the page, so a broken list does not flood the log.
  void ReportOnce(const std::string& key, const std::string& line);
  std::string Where() const;

  std::vector<std::string> reported_;
};

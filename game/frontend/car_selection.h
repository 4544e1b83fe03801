#pragma once
// CarSelection: the menu's car page. Each human player browses the car
// templates of their grid slot (InventoryCar) with the on-screen arrows, their
// bound left/right keys (and the arrow keys for player 1) or a pad axis; every
// change is stored at once as the slot's "Player_"i"_CarLastSelection", which
// the race spawns. The browsed car stands as a 3-D preview on the slot's
// display stand. A car that is not yet bought shows its price and a buy button
// paid from the menu's coin balance (Menu_Manager::instance), and the
// continue button waits until every human player's car is owned. Computer
// slots get a random car each time the page opens.
//
// Preview cars are display copies: the template's physics, driving, sound and
// race parts are stripped before the copy first activates, so only its
// meshes remain.
//
// The component is spread over files by role:
//   car_selection.cpp         start, browsing, buying, previews, page opening
//   car_selection_input.cpp   keys and pad axes

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/assets.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/obj_ref_main_menu.h"
#include "game/race/inventory_car.h"



class CarSelection : public engine::Component {
  VEXO_COMPONENT(CarSelection)
 public:
  /// Number of decorative statistic bars.
  static constexpr int kDetailBars = 5;

  /// One grid slot of the page.
  struct _ListOfCars {
    int currentCarSelection = 0;                    ///< index in the slot's Cars list
    engine::Ref<engine::GameObject> pivotToSpawnCar;  ///< display stand; may be empty

    template <class V>
    void fields(V& v) {
      v("currentCarSelection", currentCarSelection);
      v("pivotToSpawnCar", pivotToSpawnCar);
    }
  };

  std::vector<int> carPrice;                       ///< coin price per car index; index 0 is free
  engine::Ref<engine::GameObject> carPriceTab;     ///< price display
  engine::Ref<engine::GameObject> carBuyBtn;       ///< buy button
  engine::Ref<engine::GameObject> carLock;         ///< lock picture
  engine::Ref<engine::Text> carPriceText;          ///< price of the browsed car
  std::vector<engine::Ref<engine::Image>> carDetailBars =
      std::vector<engine::Ref<engine::Image>>(kDetailBars);  ///< decorative bars, random fills
  std::vector<_ListOfCars> ListOfCars;             ///< one entry per grid slot
  engine::Ref<engine::EventSystem> eventSystem;    ///< "EventSystem"'s, on start
  std::vector<std::string> l_gamepadNames;         ///< diagnostic: "name : index" per pad
  std::vector<bool> l_gamepadActivateJoystick;     ///< per pad: an axis push waits for rest
  engine::Ref<engine::GameObject> parentMenu;      ///< the page; input is read only while it is active
  engine::AssetRef<InventoryCar> inventoryItemCar; ///< the car templates per slot
  engine::Ref<objRef_MainMenu> objectsReference;   ///< "ObjectsReference"'s, on start
  bool b_CarIsSelected = false;                    ///< false while a preview is rebuilt
  bool onlyOnce = true;                            ///< price display waits for the first arrow press
  int tempPlayerNumber = 0;                        ///< slot whose browsed car buyCarNow buys
  bool SeeInspector = false;                       ///< authoring only
  engine::Vector3 menuCarPos{0.0f, 0.0f, 0.0f};    ///< authoring only
  engine::Ref<engine::GameObject> refCam;          ///< authoring only
  bool b_DisplayCarName = false;                   ///< authoring only
  /// The page's continue button: interactable only while every human player's car is owned.
  engine::Ref<engine::Button> btn_Continue;
  /// Shown while a human player's browsed car still has to be bought ("Buy this car to race it").
  engine::Ref<engine::GameObject> carLockedInfo;
  /// Shows the browsed car's name (player 1's slot), when set.
  engine::Ref<engine::Text> carNameText;

  template <class V>
  void fields(V& v) {
    v("carPrice", carPrice);
    v("carPriceTab", carPriceTab);
    v("carBuyBtn", carBuyBtn);
    v("carLock", carLock);
    v("carPriceText", carPriceText);
    v("carDetailBars", carDetailBars);
    v("ListOfCars", ListOfCars);
    v("eventSystem", eventSystem);
    v("l_gamepadNames", l_gamepadNames);
    v("l_gamepadActivateJoystick", l_gamepadActivateJoystick);
    v("parentMenu", parentMenu);
    v("inventoryItemCar", inventoryItemCar);
    v("objectsReference", objectsReference);
    v("b_CarIsSelected", b_CarIsSelected);
    v("onlyOnce", onlyOnce);
    v("tempPlayerNumber", tempPlayerNumber);
    v("SeeInspector", SeeInspector);
    v("menuCarPos", menuCarPos);
    v("refCam", refCam);
    v("b_DisplayCarName", b_DisplayCarName);
    v("btn_Continue", btn_Continue);
    v("carLockedInfo", carLockedInfo);
    v("carNameText", carNameText);
  }
  template <class R>
  void operations(R& r) {
    r("lastCar", &CarSelection::lastCar);
    r("NextCar", &CarSelection::NextCar);
    r("buyCarNow", &CarSelection::buyCarNow);
    r("initCarSelection", &CarSelection::initCarSelection);
    r("initCarSelectionFromTrackSelection", &CarSelection::initCarSelectionFromTrackSelection);
    r("LoadNewCar", &CarSelection::LoadNewCar);
    r("updateInputs", &CarSelection::updateInputs);
    r("ILoadACar", &CarSelection::ILoadACar);
    r("ILoadACar2", &CarSelection::ILoadACar2);
  }

  void on_start() override;
  /// Keys and pad axes while parentMenu is active; pad guards follow connected pads.
  void on_update() override;

  /// Clears the pad guards: one clear entry per pad slot up to the highest connected pad, so
  /// pad j always owns entry j. Called again whenever the connected pads change.
  void updateInputs();
  /// On-screen arrows: slot `playerNumber` (0-based) one car back / forward, wrapping.
  void lastCar(int playerNumber);
  void NextCar(int playerNumber);
  /// Buys the car browsed last (slot tempPlayerNumber) when the balance covers its price.
  void buyCarNow();
  /// Page opening: slot 0 from its stored choice, computer slots random (ILoadACar).
  void initCarSelection(int NumberOfPlayer);
  /// Coming back from the track page: rebuilds missing previews (ILoadACar2).
  void initCarSelectionFromTrackSelection();
  /// Stores slot `playerNumber`'s current car, refreshes the price display and the preview.
  void LoadNewCar(int playerNumber);
  /// The key of this frame that the page reacts to, or KeyCode::None.
  engine::KeyCode FindTheKeyCodeUpdate() const;
  engine::Sequence ILoadACar();
  engine::Sequence ILoadACar2();

  /// Number of templates of slot `slot` (0 when the slot or the inventory is missing).
  int CarCount(int slot) const;
  /// Whether car index `c` may be raced: index 0, or bought.
  bool IsOwned(int c) const;
  /// Whether every human player's current car is owned (what the continue button waits for).
  bool HumanCarsOwned() const;

 private:
  void Step(int slot, bool forward);
  void RefreshContinue();
  void RandomizeBars();

  std::string Where() const;
  /// Whether `slot` names an entry of ListOfCars; otherwise one log line naming `operation`.
  bool ValidSlot(int slot, const char* operation) const;
  /// Slot 0, and slot 1 when two players play.
  bool IsHumanSlot(int slot) const;
  int HumanSlotCount() const;
  /// carPrice[c], or 0 (with one warning per page) for a car the list does not price.
  int PriceOf(int c);
  /// Shows the price display and buy button for car `c`, or hides both.
  void ShowPrice(bool shown, int c = 0);
  /// `c` when it is one of slot `slot`'s cars; otherwise 0, with a log line naming `what`.
  int LimitToSlot(int slot, int c, const std::string& what) const;
  /// The stored "Player_"slot"_CarLastSelection", 0 (stored back) when the slot has no such car.
  int StoredChoice(int slot);
  /// The inactive object below which display copies are built.
  engine::GameObject& Staging();
  void ShowPreview(int slot, int c);

  // car_selection_input.cpp
  void FollowConnectedPads();
  void ReadPadAxes();
  void ReadKeys();

  std::vector<std::string> guardAxis_;  ///< per pad: the axis whose push set the guard
  std::vector<bool> padsSeen_;          ///< per pad slot: connected when last looked at
  bool missingPriceReported_ = false;
  engine::Ref<engine::GameObject> staging_;
};

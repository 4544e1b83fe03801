#pragma once
// TrackSelection: set-up of the menu's track page. It writes the first-run
// track purchase flags, shows or hides the coin price of the shown track
// (together with UIButtons, which browses, buys and plays), and, when the
// player goes back to the car page, adapts the player panels and labels to
// the number of players and rebuilds missing car previews.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/frontend/car_selection.h"



class TrackSelection : public engine::Component {
  VEXO_COMPONENT(TrackSelection)
 public:
  /// Name of the scene object that carries the page (and its UIButtons).
  static constexpr std::string_view kObjectName = "TrackSelection";

  /// The newest track page.
  static engine::Ref<TrackSelection> instance;

  engine::Ref<engine::GameObject> J2;  ///< car preview of grid slot 2
  engine::Ref<engine::GameObject> J3;  ///< car preview of grid slot 3
  engine::Ref<engine::GameObject> J4;  ///< car preview of grid slot 4
  engine::Ref<CarSelection> carSelection;
  engine::Ref<engine::GameObject> button_Trial;        ///< shown with one player only
  engine::Ref<engine::Text> TextPlayer2;               ///< "CPU" or "P2"
  engine::Ref<engine::GameObject> Buttons_Choose_Car;  ///< player 2's car arrows
  std::vector<int> levelprice;                         ///< coin price per track; track 0 is free
  engine::Ref<engine::GameObject> buyBtnLevelSelection;
  engine::Ref<engine::GameObject> coinTabLevelSelection;
  engine::Ref<engine::GameObject> lockLevelSelection;
  engine::Ref<engine::Text> unlockCoinTextLevelSelection;

  template <class V>
  void fields(V& v) {
    v("J2", J2);
    v("J3", J3);
    v("J4", J4);
    v("carSelection", carSelection);
    v("button_Trial", button_Trial);
    v("TextPlayer2", TextPlayer2);
    v("Buttons_Choose_Car", Buttons_Choose_Car);
    v("levelprice", levelprice);
    v("buyBtnLevelSelection", buyBtnLevelSelection);
    v("coinTabLevelSelection", coinTabLevelSelection);
    v("lockLevelSelection", lockLevelSelection);
    v("unlockCoinTextLevelSelection", unlockCoinTextLevelSelection);
  }
  template <class R>
  void operations(R& r) {
    r("BackFromTrackSelection", &TrackSelection::BackFromTrackSelection);
    r("Vexo_ActivateMoreThan4Cars", &TrackSelection::Vexo_ActivateMoreThan4Cars);
  }

  /// Claims `instance`; writes "UnlockLevelStatus"i = 0 per price on the first run.
  void on_create() override;

  /// Back to the car page: player panels and labels by player count, missing previews rebuilt.
  void BackFromTrackSelection();
  /// Looks up "ObjectsReference" and does nothing else.
  void Vexo_ActivateMoreThan4Cars();

  /// A negative price is refused at load (buying would add coins).
  bool check_fields(std::string& field, std::string& problem) const override;

  /// The price of track `i`, or 0 (reported once) outside levelprice.
  int PriceOf(int i) const;
  /// Whether track `i` can be bought: it is not track 0 (always free) and levelprice has
  /// an entry for it.
  bool HasPrice(int i) const;
  /// Shows the price, buy button and coin lock of track `cur` when it is not bought (track 0
  /// never), else hides them. A track without a price cannot be bought: hidden, and
  /// reported once.
  void RefreshCoinDisplay(int cur);
  /// Shows or hides the price display, the buy button and the coin lock together.
  void ShowCoinDisplay(bool shown);

 private:
  void ReportUnpriced(int i) const;
  mutable std::vector<int> unpriced_reported_;  ///< tracks already reported without a price
};

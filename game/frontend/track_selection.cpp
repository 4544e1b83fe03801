/*
 * Track prices come from levelprice, while the store keeps a flag per track that reads 1 once it
 * is bought. on_create seeds those flags and publishes `instance`, through which UIButtons
 * refreshes the coin display after browsing and checks the price when buying; UIButtons, not this
 * class, sets a flag to 1. BackFromTrackSelection is a separate path that reads the game mode and
 * player count from the store and sets up the car page. Unset object references are skipped, so a
 * scene may leave them out.
 */
#include "game/frontend/track_selection.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/obj_ref_main_menu.h"

VEXO_REGISTER_COMPONENT(TrackSelection)

engine::Ref<TrackSelection> TrackSelection::instance;

namespace {

void set_active_if_set(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

}  // namespace

bool TrackSelection::check_fields(std::string& field, std::string& problem) const {
  // Stops at the first negative entry: {0, 50, -5} reports levelprice[2] with the value -5. A
  // price of 0 passes.
  for (size_t i = 0; i < levelprice.size(); ++i)
    if (levelprice[i] < 0) {
      field = "levelprice[" + std::to_string(i) + "]";
      problem = "a price cannot be negative (" + std::to_string(levelprice[i]) + ")";
      return false;
    }
  return true;
}

void TrackSelection::on_create() {
  instance = this;
  engine::Store& store = world().store();
  // All the statuses or none: the marker is one of them, so a kill between two writes would
  // leave the rest unwritten for good.
  if (!store.has_key(PrefKeys::UnlockLevelMarker))
    store.transaction([&] {
      // With an empty levelprice nothing is written, the marker included, so the next creation
      // comes through here again.
      for (size_t i = 0; i < levelprice.size(); ++i) store.set_int(PrefKeys::UnlockLevelStatus(static_cast<int>(i)), 0);
    });
}

void TrackSelection::ReportUnpriced(int i) const {
  // The display is refreshed on every browse step, so without this list the same warning would be
  // logged each time the track comes round.
  if (std::find(unpriced_reported_.begin(), unpriced_reported_.end(), i) != unpriced_reported_.end()) return;
  unpriced_reported_.push_back(i);
  engine::log::warning("TrackSelection on '" + game_object().name + "': field 'levelprice' has no price for track " +
                       std::to_string(i) + " (" + std::to_string(levelprice.size()) +
                       " prices); the track cannot be bought");
}

// With three prices, tracks 1 and 2 return true, while 0, 3 and -1 return false.
bool TrackSelection::HasPrice(int i) const { return i > 0 && i < static_cast<int>(levelprice.size()); }

// A result of 0 can mean a price of 0 or no entry at all, so callers ask HasPrice first. Track 0
// without an entry is not reported, because it needs no price.
int TrackSelection::PriceOf(int i) const {
  if (i >= 0 && i < static_cast<int>(levelprice.size())) return levelprice[static_cast<size_t>(i)];
  if (i != 0) ReportUnpriced(i);
  return 0;
}

void TrackSelection::ShowCoinDisplay(bool shown) {
  set_active_if_set(coinTabLevelSelection, shown);
  set_active_if_set(buyBtnLevelSelection, shown);
  set_active_if_set(lockLevelSelection, shown);
}

void TrackSelection::RefreshCoinDisplay(int cur) {
  const bool bought = world().store().get_int(PrefKeys::UnlockLevelStatus(cur)) == 1;
  if (cur == 0 || bought) return ShowCoinDisplay(false);
  // Tested after the purchase flag, so a bought track that has no price entry is hidden without a
  // warning.
  if (!HasPrice(cur)) {
    ReportUnpriced(cur);
    return ShowCoinDisplay(false);
  }
  ShowCoinDisplay(true);
  if (engine::Text* t = unlockCoinTextLevelSelection.get()) t->text = std::to_string(PriceOf(cur));
}

void TrackSelection::BackFromTrackSelection() {
  engine::GameObject* refs = world().find(objRef_MainMenu::kObjectName);
  objRef_MainMenu* ref = refs ? refs->get_component<objRef_MainMenu>() : nullptr;
  engine::log::debug("TrackSelection: " + std::string(objRef_MainMenu::kObjectName) + " " +
                     (ref ? "found" : "missing"));

  engine::Store& store = world().store();
  const std::string mode = store.get_string(PrefKeys::Which_GameMode);
  const int players = store.get_int(PrefKeys::HowManyPlayers);

  if (mode == "Arcade" || mode == "Championship") {
    // A missing reference object costs only the preview set-up; the labels, buttons and preview
    // rebuild below still run.
    if (!ref) {
      engine::log::warning("TrackSelection on '" + game_object().name + "': no \"" +
                           std::string(objRef_MainMenu::kObjectName) +
                           "\" object with an objRef_MainMenu; the car previews J2, J3, J4 are left as they are");
    } else if (!ref->showMoreThan4Cars) {
      // Without showMoreThan4Cars all three previews are shown, whatever the player count.
      set_active_if_set(J2, true);
      set_active_if_set(J3, true);
      set_active_if_set(J4, true);
    } else if (players == 1) {
      // With showMoreThan4Cars, one player sees none of these three previews and two players see
      // J2 alone. Another stored count leaves them as they are.
      set_active_if_set(J2, false);
      set_active_if_set(J3, false);
      set_active_if_set(J4, false);
    } else if (players == 2) {
      set_active_if_set(J2, true);
      set_active_if_set(J3, false);
      set_active_if_set(J4, false);
      set_active_if_set(ref->J4Plus_J2_Camera3D, false);
    }
  }

  // Applies in every game mode, unlike the previews above. A count other than 1 or 2 changes
  // nothing here.
  if (players == 1) {
    set_active_if_set(button_Trial, true);
    if (engine::Text* t = TextPlayer2.get()) t->text = "CPU";
    set_active_if_set(Buttons_Choose_Car, false);
  } else if (players == 2) {
    set_active_if_set(button_Trial, false);
    if (engine::Text* t = TextPlayer2.get()) t->text = "P2";
    set_active_if_set(Buttons_Choose_Car, true);
  }

  // If the sequence cannot start, the changes made above stay in place and only the rebuild is
  // missing.
  if (CarSelection* cars = carSelection.get())
    if (!cars->start_sequence("ILoadACar2"))
      engine::log::error("TrackSelection on '" + game_object().name +
                         "': the car page cannot rebuild its previews while its object is inactive");
}

// Buttons of the track page still call it; the lookup is all it does.
void TrackSelection::Vexo_ActivateMoreThan4Cars() { (void)world().find(objRef_MainMenu::kObjectName); }

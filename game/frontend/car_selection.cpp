/*
 * Runs the car page from opening to purchase. Browsing, the page opening and the return from the
 * track page all go through LoadNewCar, which stores the slot's index, rebuilds its preview and
 * ends in RefreshContinue. ListOfCars holds the current index of each slot, while the persistent
 * store keeps the copy that outlives the page. tempPlayerNumber links the price display to
 * buyCarNow, so it has to name the slot whose price is on screen. Ownership belongs to a car
 * index, not to a player or slot.
 */
#include "game/frontend/car_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/frontend/car_preview.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/obj_ref_main_menu.h"

VEXO_REGISTER_COMPONENT(CarSelection)

namespace {

// Limits of the random bar fills, which are tied to no car data.
constexpr float kBarMin = 0.1f;
constexpr float kBarMax = 0.9f;
constexpr std::string_view kStagingName = "CarPreviewStaging";

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

}  // namespace

std::string CarSelection::Where() const { return "CarSelection on '" + game_object().name + "': "; }

// ---------------------------------------------------------------- start

void CarSelection::on_start() {
  engine::World& w = world();
  engine::GameObject* es = w.find("EventSystem");
  eventSystem = es ? es->get_component<engine::EventSystem>() : nullptr;
  if (!eventSystem)
    engine::log::warning(Where() + "no active object 'EventSystem' with an EventSystem; add one to the menu scene "
                         "so the page's buttons can take the keyboard and pad focus");

  updateInputs();

  if (engine::GameObject* refs = w.find(objRef_MainMenu::kObjectName)) objectsReference = refs->get_component<objRef_MainMenu>();

  if (!parentMenu)
    engine::log::warning(Where() + "field 'parentMenu' is not set; keys and pad axes never browse the cars");
  if (!inventoryItemCar)
    engine::log::error(Where() + "field 'inventoryItemCar' holds no race configuration; there are no cars to show");

  engine::Store& store = w.store();
  // All the statuses or none (the marker is the first of them).
  if (!store.has_key(PrefKeys::PlayerUnlockMarker))
    store.transaction([&] {
      // Starts at 1 because car 0 is owned without a stored status. Four prices write statuses 1
      // to 3; with fewer than two prices nothing is written, the marker stays missing and this
      // runs again at the next start.
      for (int c = 1; c < static_cast<int>(carPrice.size()); ++c) store.set_int(PrefKeys::PlayerUnlockStatus(c), 0);
    });

  RandomizeBars();
  RefreshContinue();
}

void CarSelection::RandomizeBars() {
  for (const auto& bar : carDetailBars)
    if (engine::Image* image = bar.get()) image->set_fill_amount(world().random().range_float(kBarMin, kBarMax));
}

// ---------------------------------------------------------------- queries

int CarSelection::CarCount(int slot) const {
  // A missing configuration and a slot outside it both count as zero cars, so callers can test the
  // count alone before indexing Cars.
  if (!inventoryItemCar || slot < 0 || slot >= static_cast<int>(inventoryItemCar->inventoryItem.size())) return 0;
  return static_cast<int>(inventoryItemCar->inventoryItem[static_cast<size_t>(slot)].Cars.size());
}

bool CarSelection::IsOwned(int c) const {
  return c == 0 || world().store().get_int(PrefKeys::PlayerUnlockStatus(c)) == 1;
}

bool CarSelection::IsHumanSlot(int slot) const { return slot >= 0 && slot < HumanSlotCount(); }

int CarSelection::HumanSlotCount() const {
  // Any stored value other than 2 counts as one player. The limit to the list's size below lets
  // callers index ListOfCars with each human slot without a further check.
  const int players = world().store().get_int(PrefKeys::HowManyPlayers) == 2 ? 2 : 1;
  return std::min(players, static_cast<int>(ListOfCars.size()));
}

bool CarSelection::HumanCarsOwned() const {
  for (int s = 0; s < HumanSlotCount(); ++s)
    if (!IsOwned(ListOfCars[static_cast<size_t>(s)].currentCarSelection)) return false;
  return true;
}

bool CarSelection::ValidSlot(int slot, const char* operation) const {
  if (slot >= 0 && slot < static_cast<int>(ListOfCars.size())) return true;
  engine::log::error(Where() + operation + "(" + std::to_string(slot) + "): field 'ListOfCars' has " +
                     std::to_string(ListOfCars.size()) + " slots; the call is ignored");
  return false;
}

int CarSelection::PriceOf(int c) {
  if (c >= 0 && c < static_cast<int>(carPrice.size())) return carPrice[static_cast<size_t>(c)];
  // LoadNewCar and RefreshContinue ask for prices again and again, so the flag keeps the log to
  // one line. A car beyond the list costs 0 but still counts as locked until buyCarNow stores its
  // status.
  if (!missingPriceReported_) {
    missingPriceReported_ = true;
    engine::log::warning(Where() + "field 'carPrice' has " + std::to_string(carPrice.size()) +
                         " prices but car " + std::to_string(c) + " is shown; cars without a price cost 0");
  }
  return 0;
}

int CarSelection::LimitToSlot(int slot, int c, const std::string& what) const {
  const int count = CarCount(slot);
  // With five cars, index 4 passes, while 5 or -1 falls back to 0.
  if (c >= 0 && c < count) return c;
  // An empty slot is reported where its car is loaded; only a real index is worth a line here.
  if (count > 0 || c != 0)
    engine::log::warning(Where() + what + " = " + std::to_string(c) + " is not one of slot " + std::to_string(slot) +
                         "'s " + std::to_string(count) + " cars; car 0 is used");
  return 0;
}

int CarSelection::StoredChoice(int slot) {
  const std::string key = PrefKeys::PlayerCarLastSelection(slot);
  engine::Store& store = world().store();
  const int stored = store.get_int(key);
  const int c = LimitToSlot(slot, stored, "stored '" + key + "'");
  // Writing the corrected index back keeps the same bad value from being reported at each later
  // opening.
  if (c != stored) store.set_int(key, c);
  return c;
}

// ---------------------------------------------------------------- browsing

void CarSelection::lastCar(int playerNumber) {
  if (!ValidSlot(playerNumber, "lastCar")) return;
  // Has to be cleared before Step, because LoadNewCar reads it to decide whether this slot takes
  // over the price display.
  onlyOnce = false;
  Step(playerNumber, false);
}

void CarSelection::NextCar(int playerNumber) {
  if (!ValidSlot(playerNumber, "NextCar")) return;
  onlyOnce = false;
  Step(playerNumber, true);
  RandomizeBars();
}

void CarSelection::Step(int slot, bool forward) {
  if (!ValidSlot(slot, forward ? "step forward" : "step back")) return;
  const int n = CarCount(slot);
  if (n == 0) return;  // nothing to browse; the empty slot was reported when the page opened
  int& c = ListOfCars[static_cast<size_t>(slot)].currentCarSelection;
  // An index set in the scene may lie outside the list. Starting from 0 keeps the wrap below in
  // range.
  if (c < 0 || c >= n) c = 0;
  // With five cars, forward from 4 gives 0 and back from 0 gives 4.
  c = forward ? (c + 1) % n : (c - 1 < 0 ? n - 1 : c - 1);
  LoadNewCar(slot);
}

void CarSelection::LoadNewCar(int playerNumber) {
  const int slot = playerNumber;
  if (!ValidSlot(slot, "LoadNewCar")) return;
  // The opening sequences wait on this flag. Nothing below suspends, so it is true again when the
  // call returns.
  b_CarIsSelected = false;
  // A reference, so an index corrected by LimitToSlot also lands in ListOfCars.
  int& current = ListOfCars[static_cast<size_t>(slot)].currentCarSelection;
  current = LimitToSlot(slot, current, "field 'ListOfCars[" + std::to_string(slot) + "].currentCarSelection'");
  const int c = current;
  // Stored before ownership is looked at, and for computer slots too. A locked car can therefore
  // be the stored choice, and it is RefreshContinue that keeps the player from continuing with it.
  world().store().set_int(PrefKeys::PlayerCarLastSelection(slot), c);

  // This also runs for a computer slot that gets car 0. If a human slot still needs the price
  // display, RefreshContinue at the end brings it back.
  if (c == 0) ShowPrice(false);
  // Computer slots never take the price display: the buy button must not offer a car no
  // player chose (the page opening loads them after the players' cars).
  if (!onlyOnce && IsHumanSlot(slot)) {
    // Makes this the slot that RefreshContinue looks at first and that buyCarNow pays for.
    tempPlayerNumber = slot;
    ShowPrice(c != 0 && !IsOwned(c), c);
  }

  if (CarCount(slot) == 0)
    engine::log::error(Where() + "slot " + std::to_string(slot) + " (player " + std::to_string(slot + 1) +
                       ") has no cars: fill 'inventoryItem[" + std::to_string(slot) + "].Cars' of the race configuration '" +
                       inventoryItemCar.path + "' (field 'inventoryItemCar')");
  ShowPreview(slot, c);

  if (slot == 0)
    if (engine::Text* name = carNameText.get()) {
      const int count = CarCount(0);
      // An empty slot has count 0 and c 0, so tpl stays null and the text is cleared rather than
      // keeping an earlier name.
      const engine::TemplateRef* tpl = c < count ? &inventoryItemCar->inventoryItem[0].Cars[static_cast<size_t>(c)] : nullptr;
      std::string shown = tpl && *tpl ? tpl->root->name : std::string();
      for (char& ch : shown)
        if (ch == '_') ch = ' ';
      name->text = shown;
    }

  b_CarIsSelected = true;
  // Comes last because it reads the index and the slot settled above, and it has the final say on
  // the price display.
  RefreshContinue();
}

engine::GameObject& CarSelection::Staging() {
  // Made on first use and kept for later previews. It is switched off at once because
  // MakeDisplayCopy asserts an inactive parent.
  if (!staging_) {
    engine::GameObject& s = world().create_object(std::string(kStagingName), &game_object());
    s.set_active(false);
    staging_ = &s;
  }
  return *staging_;
}

void CarSelection::ShowPreview(int slot, int c) {
  engine::GameObject* stand = ListOfCars[static_cast<size_t>(slot)].pivotToSpawnCar.get();
  if (!stand) return;
  // The previous preview goes. Children switched on count, even below a hidden stand, so a
  // stand hidden while its player panel is off never piles up copies.
  const std::vector<engine::GameObject*> children = stand->children();
  // The loop walks its own copy of the child list, so destroying a child cannot disturb it. This
  // happens before the checks below, so a slot without a usable car ends up with a bare stand.
  for (engine::GameObject* child : children)
    if (!child->is_destroyed() && child->active_self()) world().destroy(*child);

  if (c >= CarCount(slot)) return;  // an empty slot, reported by the caller
  const engine::TemplateRef& tpl = inventoryItemCar->inventoryItem[static_cast<size_t>(slot)].Cars[static_cast<size_t>(c)];
  if (!tpl) {
    engine::log::error(Where() + "car " + std::to_string(c) + " of player " + std::to_string(slot + 1) +
                       " is empty: fill 'inventoryItem[" + std::to_string(slot) + "].Cars[" + std::to_string(c) +
                       "]' of the race configuration '" + inventoryItemCar.path + "'");
    return;
  }
  engine::GameObject& copy = car_preview::MakeDisplayCopy(world(), *tpl.root, Staging(), *stand);
  // Reached only when a preview was built; a slot without a stand or with an empty template keeps
  // the name stored earlier.
  world().store().set_string(PrefKeys::PlayerCar(slot), copy.name);
}

// ---------------------------------------------------------------- price, purchase, continue

void CarSelection::ShowPrice(bool shown, int c) {
  SetActiveIfSet(carPriceTab, shown);
  SetActiveIfSet(carBuyBtn, shown);
  if (shown)
    if (engine::Text* t = carPriceText.get()) t->text = std::to_string(PriceOf(c));
}

void CarSelection::buyCarNow() {
  // The slot comes from the last LoadNewCar of a human slot or from RefreshContinue, not from the
  // button.
  const int slot = tempPlayerNumber;
  if (!ValidSlot(slot, "buyCarNow")) return;
  const int c = ListOfCars[static_cast<size_t>(slot)].currentCarSelection;
  if (IsOwned(c)) return;  // nothing to buy: car 0, or a car bought already
  Menu_Manager* menu = Menu_Manager::instance.get();
  if (!menu) {
    engine::log::error(Where() + "buyCarNow: no Menu_Manager has started, so there is no coin balance to pay from");
    return;
  }
  const int price = PriceOf(c);
  // A balance equal to the price is enough: 500 coins buy a car for 500 and leave 0. With less,
  // the call ends silently before anything has changed.
  if (menu->totalCoins < price) return;

  SetActiveIfSet(carBuyBtn, false);
  SetActiveIfSet(carPriceTab, false);
  SetActiveIfSet(carLock, false);
  engine::Store& store = world().store();
  // The key holds the car index alone, so buying car 3 for one player unlocks index 3 in the other
  // human slot as well. It must be stored before RefreshContinue, which reads ownership from the
  // store.
  store.set_int(PrefKeys::PlayerUnlockStatus(c), 1);
  // The menu's balance is the working value; the text and the stored coins are both set from it so
  // that all three agree.
  menu->totalCoins -= price;
  if (engine::Text* t = menu->totalCoinstext.get()) t->text = std::to_string(menu->totalCoins);
  store.set_int(PrefKeys::TotalCoins, menu->totalCoins);
  // May bring the price display straight back: if both players had locked cars and player 2's was
  // just bought, player 1's is offered next.
  RefreshContinue();
}

// The continue button waits for every human player's car to be owned. While one is not, its
// price and buy button are shown whatever `onlyOnce` says (the page may open on a stored car
// that is still locked), so the player always sees why continuing waits; the slot shown is the
// one browsed last when its car is the locked one, else the first locked human slot.
void CarSelection::RefreshContinue() {
  // Stays -1 while no human slot holds a locked car.
  int locked = -1;
  // The IsHumanSlot test comes first because it also guards the index into ListOfCars.
  if (IsHumanSlot(tempPlayerNumber) && !IsOwned(ListOfCars[static_cast<size_t>(tempPlayerNumber)].currentCarSelection))
    locked = tempPlayerNumber;
  for (int s = 0; locked < 0 && s < HumanSlotCount(); ++s)
    if (!IsOwned(ListOfCars[static_cast<size_t>(s)].currentCarSelection)) locked = s;

  if (engine::Button* b = btn_Continue.get()) b->interactable = locked < 0;
  SetActiveIfSet(carLockedInfo, locked >= 0);
  if (locked >= 0) {
    // Pointing buyCarNow at the slot whose price is shown keeps the button from charging for a
    // different car.
    tempPlayerNumber = locked;
    ShowPrice(true, ListOfCars[static_cast<size_t>(locked)].currentCarSelection);
  } else {
    ShowPrice(false);
  }
}

// ---------------------------------------------------------------- page opening

void CarSelection::initCarSelection(int /*NumberOfPlayer*/) {
  // Without a stored choice, slot 0 keeps the index it already has.
  if (world().store().has_key(PrefKeys::PlayerCarLastSelection(0)) && !ListOfCars.empty())
    ListOfCars[0].currentCarSelection = StoredChoice(0);
  LoadNewCar(0);
  if (!start_sequence("ILoadACar", ILoadACar()))
    engine::log::error(Where() + "cannot fill the computer slots while the object is inactive");
}

void CarSelection::initCarSelectionFromTrackSelection() {
  if (!start_sequence("ILoadACar2", ILoadACar2()))
    engine::log::error(Where() + "cannot rebuild the car previews while the object is inactive");
}

engine::Sequence CarSelection::ILoadACar() {
  engine::World& w = world();
  std::vector<int> drawn(ListOfCars.size(), 0);
  // The upper bound is inclusive, hence n - 1. Slot 0 draws as well, although its car is already
  // loaded, because its number serves slot 1 in a one-player game. Empty slots keep 0.
  for (size_t i = 0; i < drawn.size(); ++i)
    if (const int n = CarCount(static_cast<int>(i)); n > 0) drawn[i] = w.random().range_int(0, n - 1);
  const int players = w.store().get_int(PrefKeys::HowManyPlayers);

  for (size_t i = 1; i < ListOfCars.size(); ++i) {
    const int slot = static_cast<int>(i);
    int& current = ListOfCars[i].currentCarSelection;
    if (slot == 1 && players == 2) {
      if (w.store().has_key(PrefKeys::PlayerCarLastSelection(1))) current = StoredChoice(1);
      LoadNewCar(slot);
    } else if (slot == 1 && players == 1) {
      // The index drawn for slot 0 folded into slot 1's own list (modulo rather than a clamp,
      // so a shorter list does not make its last car the usual pick).
      const int n = CarCount(1);
      // A draw of 7 for slot 0 with five cars in slot 1 gives car 2.
      current = n > 0 ? drawn[0] % n : 0;
      LoadNewCar(slot);
    } else if (slot >= 2) {
      // The pick may be a car nobody has bought, since ownership is checked for human slots only.
      current = drawn[i];
      LoadNewCar(slot);
    }
    co_await engine::WaitUntil{[this] { return b_CarIsSelected; }};
  }
}

engine::Sequence CarSelection::ILoadACar2() {
  engine::log::info("From Track");
  for (size_t i = 0; i < ListOfCars.size(); ++i) {
    const int slot = static_cast<int>(i);
    if (engine::GameObject* stand = ListOfCars[i].pivotToSpawnCar.get()) {
      bool empty = true;
      for (const engine::GameObject* child : stand->children())
        if (!child->is_destroyed()) empty = false;
      // Any remaining child counts as a preview here, even one switched off, so only a bare stand
      // is refilled.
      if (empty) {
        // Takes the stored index instead of drawing again, so computer slots get back the cars
        // picked when the page opened.
        ListOfCars[i].currentCarSelection = StoredChoice(slot);
        LoadNewCar(slot);
      }
    }
    co_await engine::WaitUntil{[this] { return b_CarIsSelected; }};
  }
}

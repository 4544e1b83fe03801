/*
 * Keeps one page of the list visible by hiding the old page and showing the new one inside a short
 * sequence. Requests by number, pointer or name all end in start_switch; the name route goes
 * through the pointer route, which also sets the decorative models. CurrentPage tells the next
 * switch which page to hide, so it is updated with each request for a listed page. b_Coutine
 * guards the swap itself against requests made from within it. Starting up also loads the coin
 * balance and publishes the manager through the static instance.
 */
#include "game/frontend/menu_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/open_url.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_COMPONENT(Menu_Manager)

engine::Ref<Menu_Manager> Menu_Manager::instance;

namespace {

constexpr int kFirstRunCoins = 10000;

void set_active_if_set(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

}  // namespace

engine::CanvasGroup* Menu_Manager::page(int index) const {
  if (index < 0 || index >= static_cast<int>(List_GroupCanvas.size())) return nullptr;
  return List_GroupCanvas[static_cast<size_t>(index)].get();
}

// A page listed twice resolves to its first position: if entries 2 and 5 are the same page, asking
// for 5 sets CurrentPage to 2.
int Menu_Manager::index_of(const engine::CanvasGroup* p) const {
  for (size_t i = 0; i < List_GroupCanvas.size(); ++i)
    if (List_GroupCanvas[i].get() == p) return static_cast<int>(i);
  return -1;
}

// With no active page in the list CurrentPage stays 0, and with several the lowest index wins.
void Menu_Manager::on_start() {
  CurrentPage = 0;
  for (size_t i = 0; i < List_GroupCanvas.size(); ++i)
    if (engine::CanvasGroup* p = List_GroupCanvas[i].get(); p && p->game_object().active_self()) {
      CurrentPage = static_cast<int>(i);
      break;
    }
  instance = this;

  engine::Store& store = world().store();
  // Tests that the key exists, not its value, so a player who has spent everything keeps a balance
  // of 0 instead of getting the first-run coins again.
  if (!store.has_key(PrefKeys::TotalCoins)) store.set_int(PrefKeys::TotalCoins, kFirstRunCoins);
  totalCoins = store.get_int(PrefKeys::TotalCoins);
  if (engine::Text* t = totalCoinstext.get()) t->text = std::to_string(totalCoins);

  // menuCar also decides whether this manager handles decoration at all: when it is unset, cyborg
  // and the cars are left untouched here.
  if (menuCar) {
    set_active_if_set(menuCar, false);
    set_active_if_set(cyborg, false);
    for (auto& car : cars) set_active_if_set(car, false);
  }
}

void Menu_Manager::start_switch(engine::CanvasGroup* from, engine::CanvasGroup* to) {
  if (!start_sequence("MoveToPosition", MoveToPosition(from, to)))
    engine::log::error("Menu_Manager on '" + game_object().name + "': cannot switch pages while its object is inactive");
}

void Menu_Manager::GoToOtherPageWithHisNumber(int newCanvasNumber) {
  if (b_Coutine) return;
  engine::CanvasGroup* to = page(newCanvasNumber);
  if (!to) {
    engine::log::error("Menu_Manager on '" + game_object().name + "': no page " + std::to_string(newCanvasNumber) +
                       " in List_GroupCanvas (" + std::to_string(List_GroupCanvas.size()) + " entries)");
    return;
  }
  // The old page has to be read before CurrentPage is overwritten, otherwise the switch would hide
  // the page it is about to show.
  engine::CanvasGroup* from = page(CurrentPage);
  CurrentPage = index_of(to);
  start_switch(from, to);
}

void Menu_Manager::GoToOtherPage(engine::CanvasGroup* newCanvas) {
  if (!newCanvas) {
    engine::log::error("Menu_Manager on '" + game_object().name + "': GoToOtherPage without a page");
    return;
  }
  if (menuCar) {
    const bool hub = newCanvas->game_object().name == "Page_Hub";
    set_active_if_set(menuCar, hub);
    set_active_if_set(cyborg, hub);
    const bool car_selection = newCanvas->game_object().name == "Page_CarSelection";
    for (auto& car : cars) set_active_if_set(car, car_selection);
  }
  if (b_Coutine) return;
  engine::CanvasGroup* from = page(CurrentPage);
  if (const int i = index_of(newCanvas); i >= 0) CurrentPage = i;
  start_switch(from, newCanvas);
}

void Menu_Manager::GoToOtherPageByName(const std::string& pageName) {
  for (auto& p : List_GroupCanvas)
    if (p && p->game_object().name == pageName) {
      GoToOtherPage(p.get());
      return;
    }
  engine::log::error("Menu_Manager on '" + game_object().name + "': no page named '" + pageName +
                     "' in List_GroupCanvas");
}

// Hiding comes before showing, so a switch from a page to itself ends with it visible. Either
// reference may be empty, and that half is then skipped.
engine::Sequence Menu_Manager::MoveToPosition(engine::Ref<engine::CanvasGroup> from,
                                              engine::Ref<engine::CanvasGroup> to) {
  b_Coutine = true;
  if (engine::CanvasGroup* old_page = from.get()) {
    old_page->interactable = false;
    old_page->blocksRaycasts = false;
    old_page->alpha = 0.0f;
    old_page->game_object().set_active(false);
  }
  if (engine::CanvasGroup* new_page = to.get()) {
    new_page->game_object().set_active(true);
    new_page->blocksRaycasts = true;
    // A switch by number does not pass through GoToOtherPage, so the hub models are shown here for
    // both routes.
    if (new_page->game_object().name == "Page_Hub") {
      set_active_if_set(menuCar, true);
      set_active_if_set(cyborg, true);
    }
    new_page->alpha = 1.0f;
    new_page->interactable = true;
  }
  // Cleared before the wait, so a sequence stopped during that frame cannot leave the flag set and
  // block later switches.
  b_Coutine = false;
  co_await engine::NextFrame{};
}

void Menu_Manager::open_store_page(const std::string& address, const char* field) {
  if (address.empty()) {
    engine::log::error("Menu_Manager on '" + game_object().name + "': field '" + field + "' holds no address");
    return;
  }
  engine::open_url(address);
}

void Menu_Manager::rateus() { open_store_page(rateUsAddress, "rateUsAddress"); }

void Menu_Manager::moreGames() { open_store_page(moreGamesAddress, "moreGamesAddress"); }

/*
 * Turns the mode page's button presses into stored preferences, panel visibility, navigation links
 * and a scene load. The chosen player count and mode are kept in the component, and recognised
 * values also go to the store. The panels are adapted only when a mode is chosen and from the
 * component's own copy of the player count, so the count has to be chosen first. The press
 * handlers share one helper that relinks the back button, while leaving for another scene shows
 * the loading page and then waits in a sequence on a component that is still active.
 */
#include "game/frontend/main_menu_manage_chooses.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/obj_ref_main_menu.h"
#include "game/frontend/track_selection.h"

VEXO_REGISTER_COMPONENT(MainMenuManageChooses)

namespace {

constexpr std::string_view kSolo = "Solo";
constexpr std::string_view kMulti = "Multi";
constexpr std::string_view kCanvasMainMenu = "Canvas_MainMenu";

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

// Gives null both when no object of that name is found and when the object lacks the component, so
// callers have a single pointer to test.
template <class T>
T* FindOn(const engine::World& world, std::string_view name) {
  engine::GameObject* o = world.find(name);
  return o ? o->get_component<T>() : nullptr;
}

}  // namespace

// An unrecognised value still replaces b_ModeSoloMulti but leaves the stored count alone, and
// AdaptPlayerPanels then changes no panel because neither of its two cases holds.
void MainMenuManageChooses::Choose_Solo_Or_Multi(const std::string& newMode) {
  b_ModeSoloMulti = newMode;
  if (newMode == kSolo) world().store().set_int(PrefKeys::HowManyPlayers, 1);
  if (newMode == kMulti) world().store().set_int(PrefKeys::HowManyPlayers, 2);
}

void MainMenuManageChooses::Choose_GameMode(const std::string& newMode) {
  b_GameMode = newMode;
  const bool arcade = newMode == GameMode::Arcade, championship = newMode == GameMode::Championship;
  if (arcade || championship || newMode == GameMode::TimeTrial)
    world().store().set_string(PrefKeys::Which_GameMode, newMode);
  // A time trial is stored but leaves the player panels as they stand.
  if (arcade || championship) AdaptPlayerPanels();
}

void MainMenuManageChooses::AdaptPlayerPanels() {
  TrackSelection* track = FindOn<TrackSelection>(world(), TrackSelection::kObjectName);
  objRef_MainMenu* refs = FindOn<objRef_MainMenu>(world(), objRef_MainMenu::kObjectName);
  const bool solo = b_ModeSoloMulti == kSolo, multi = b_ModeSoloMulti == kMulti;

  if (refs && refs->showMoreThan4Cars && track) {
    // The grid previews: one human shows no other slot, two humans show slot 2.
    if (solo) SetActiveIfSet(track->J2, false);
    if (solo || multi) {
      SetActiveIfSet(track->J3, false);
      SetActiveIfSet(track->J4, false);
    }
    return;
  }
  // Reached when showMoreThan4Cars is off or one of the two objects was not found. One and two
  // players are then treated alike: all three further slots are shown and the J4Plus panel is
  // hidden.
  if (!solo && !multi) return;
  if (track) {
    SetActiveIfSet(track->J2, true);
    SetActiveIfSet(track->J3, true);
    SetActiveIfSet(track->J4, true);
  }
  if (refs) SetActiveIfSet(refs->carSelection_J4Plus, false);
}

void MainMenuManageChooses::PointBackButtonDownTo(const engine::Ref<engine::Button>& target, const char* field) {
  if (!btn_BackSelectMode) {
    engine::log::error("MainMenuManageChooses on '" + game_object().name +
                       "': field 'btn_BackSelectMode': no back button is set; its navigation is not changed");
    return;
  }
  // Unlike a missing back button, a missing target does not end the call: the null is passed on,
  // so the down link does not keep leading to an earlier button.
  if (!target)
    engine::log::error("MainMenuManageChooses on '" + game_object().name + "': field '" + field +
                       "': no validate button is set; the back button's down neighbour is cleared");
  changeBtnNavigation.Vexo_NewButtonNavigation(btn_BackSelectMode.get(), target.get(), "Down");
}

void MainMenuManageChooses::Vexo_PressButtonChampionship() {
  PointBackButtonDownTo(btn_ValidateChampionship, "btn_ValidateChampionship");
}

void MainMenuManageChooses::Vexo_PressButtonBackFromChampionship() {
  PointBackButtonDownTo(btn_ValidateChampionship, "btn_ValidateChampionship");
}

void MainMenuManageChooses::Vexo_PressButtonArcadeTrial() {
  PointBackButtonDownTo(btn_ValidateArcadeTrial, "btn_ValidateArcadeTrial");
}

void MainMenuManageChooses::Vexo_PressButtonBackFromArcadeTrial() {
  PointBackButtonDownTo(btn_ValidateArcadeTrial, "btn_ValidateArcadeTrial");
}

void MainMenuManageChooses::Vexo_PressButtonOnlineMultiplayer() { E_Load_LCD(std::string(kLobbyScene)); }

void MainMenuManageChooses::E_Load_LCD(const std::string& value) {
  // Tested before the page switch, because an unknown name found later would leave the player on
  // the loading page with nothing to load.
  if (world().scenes().index_of(value) < 0) {
    engine::log::error("MainMenuManageChooses on '" + game_object().name + "': E_Load_LCD: no scene named '" + value +
                       "' in the scene list; the menu stays");
    return;
  }
  Menu_Manager* pages = FindOn<Menu_Manager>(world(), kCanvasMainMenu);
  // The load does not depend on this switch: it goes ahead if the manager drops the request during
  // another switch, and also without a manager as long as this object is active.
  if (pages) pages->GoToOtherPageWithHisNumber(kLoadingPage);
  // Showing the loading page hides the page this component may sit on, and hiding an object
  // stops its sequences: the waits then run on the page manager, which stays shown.
  engine::Component* owner = game_object().active_in_hierarchy() ? static_cast<engine::Component*>(this) : pages;
  if (!owner || !owner->start_sequence("E_Load_LCD", LoadLCD(world(), value)))
    engine::log::error("MainMenuManageChooses on '" + game_object().name +
                       "': E_Load_LCD: its object is inactive and there is no page manager to wait on; scene '" +
                       value + "' is not loaded");
}

// Static, so the sequence never touches this component and can run on the page manager. The name
// is taken by value because the coroutine outlives the caller's string.
engine::Sequence MainMenuManageChooses::LoadLCD(engine::World& world, std::string value) {
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  // Prepared with its activation held back, then let go at once: the new scene replaces the
  // menu as soon as it has loaded.
  std::shared_ptr<engine::SceneLoad> load = world.scenes().load_scene_async(value);
  load->allow_scene_activation = false;
  load->allow_scene_activation = true;
}

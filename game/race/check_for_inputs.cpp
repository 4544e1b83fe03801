/*
 * Turns pad and keyboard presses into button presses, pausing and resuming. Each update first
 * checks whether the event system's navigation is off, which means a rebinding is in progress and
 * the frame is skipped; otherwise the confirm step runs, then the pause step. Page decisions use
 * lastPage_, a snapshot taken in the late update, so on_update must read it before that frame's
 * snapshot replaces it. Bindings are cached strings, reloaded from the store when a rebinding
 * ends.
 */
#include "game/race/check_for_inputs.h"

#include <algorithm>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_manager.h"
#include "game/race/pause_manager.h"

VEXO_REGISTER_COMPONENT(CheckForInputs)

namespace {

constexpr std::string_view kEventSystemName = "EventSystem";
constexpr std::string_view kCanvasName = "Canvas_MainMenu";
constexpr std::string_view kUntagged = "Untagged";
constexpr std::string_view kPauseButtonTag = "btn_Pause";
constexpr std::string_view kMuteName = "Mute";

Menu_Manager* track_pages(const engine::World& world) {
  engine::GameObject* canvas = world.find(kCanvasName);
  return canvas ? canvas->get_component<Menu_Manager>() : nullptr;
}

// An unreadable binding becomes an empty string, which PadPressed treats as not pressed, so one
// bad entry leaves the other bindings working.
std::string read(engine::Store& store, const std::string& key) {
  try {
    return store.get_string(key);
  } catch (const engine::StoreError& e) {
    engine::log::warning("CheckForInputs: binding " + key + " is unreadable (" + e.what() + "); it does nothing");
    return {};
  }
}

}  // namespace

void CheckForInputs::on_start() {
  if (!eventSystem)
    if (engine::GameObject* o = world().find(kEventSystemName)) eventSystem = o->get_component<engine::EventSystem>();
  if (static_cast<bool>(obj_Result) != static_cast<bool>(obj_SaveYourScore))
    engine::log::error("CheckForInputs on '" + game_object().name + "': fields 'obj_Result' and 'obj_SaveYourScore': " +
                       "only one is set; the pause keys stay off while the one that is set is shown");
  updateInputs();
  // Seeds the snapshot so the first update judges a real page rather than -1, which matches
  // neither the pause pages nor kNoPausePages.
  if (Menu_Manager* pages = track_pages(world())) lastPage_ = pages->CurrentPage;
}

void CheckForInputs::updateInputs() {
  engine::Store& store = world().store();
  inputValidateJoystick1 = read(store, PrefKeys::BindingPad(1, "Validate"));
  inputValidateJoystick2 = read(store, PrefKeys::BindingPad(2, "Validate"));
  inputPauseJoystick1 = read(store, PrefKeys::BindingPad(1, "Pause"));
  inputPauseJoystick2 = read(store, PrefKeys::BindingPad(2, "Pause"));
}

// The result can still be null; callers check it, and without an event system on_update skips
// PadConfirm but still runs PauseKeys.
engine::EventSystem* CheckForInputs::Events() const {
  if (engine::EventSystem* events = eventSystem.get()) return events;
  return engine::EventSystem::current(world());
}

bool CheckForInputs::PadPressed(const std::string& binding) const {
  return !binding.empty() && world().input().get_button_down(binding);
}

void CheckForInputs::on_update() {
  engine::EventSystem* events = Events();
  // The rebinding page switches navigation off while it awaits a new input: every key and
  // pad button is its, not ours.
  const bool capturing = events && !events->sendNavigationEvents;
  // True only on the first frame after capture ends, so the store is not read every frame.
  if (wasCapturing_ && !capturing) updateInputs();  // a binding may just have changed
  wasCapturing_ = capturing;
  if (capturing) return;
  if (events) PadConfirm(*events);
  PauseKeys();
}

void CheckForInputs::on_late_update() {
  // If Escape switches page 2 to page 0 during a frame, PauseKeys still sees 2 in that frame and
  // does nothing; 0 counts from the next frame on.
  if (Menu_Manager* pages = track_pages(world())) lastPage_ = pages->CurrentPage;
}

void CheckForInputs::PadConfirm(engine::EventSystem& events) {
  const engine::Input& input = world().input();
  if (!input.any_key_down()) return;
  engine::GameObject* focused = events.currentSelectedGameObject();
  // Only objects tagged "Untagged" are confirmed here, so a focused "btn_Pause" object is left
  // alone.
  if (!focused || !focused->active_in_hierarchy() || focused->tag != kUntagged) return;
  if (!PadPressed(inputValidateJoystick1) && !PadPressed(inputValidateJoystick2)) return;
  // The default Validate (the south button) is also the event system's submit input.
  if (events.input_down(events.submitButton)) return;

  l_gamepadNames.clear();
  const std::vector<std::string> names = input.joystick_names();
  // The number is the position in the full list, not among the connected pads: {"", "PadA"} gives
  // "PadA : 1".
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) l_gamepadNames.push_back(names[i] + " : " + std::to_string(i));

  // Navigation off while the press is handled: the button's actions may move the focus.
  const bool navigation = events.sendNavigationEvents;
  // The flag must be put back afterwards, because on_update takes a false value for a rebinding
  // and would ignore all input.
  events.sendNavigationEvents = false;
  if (focused->name == kMuteName) {
    if (auto* toggle = focused->get_component<engine::Toggle>()) toggle->set_is_on(!toggle->isOn);
  } else if (auto* button = focused->get_component<engine::Button>()) {
    button->press();
  }
  events.sendNavigationEvents = navigation;
}

bool CheckForInputs::ResultsAllowPause() const {
  const auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->active_in_hierarchy(); };
  return !shown(obj_Result) && !shown(obj_SaveYourScore);
}

void CheckForInputs::PauseKeys() {
  const engine::Input& input = world().input();
  const bool pressed = input.get_key_down(engine::KeyCode::P) || input.get_key_down(engine::KeyCode::Escape) ||
                       PadPressed(inputPauseJoystick1) || PadPressed(inputPauseJoystick2);
  if (!pressed) return;
  engine::GameObject* pauseObject = world().find(PauseManager::kObjectName);
  auto* manager = pauseObject ? pauseObject->get_component<PauseManager>() : nullptr;
  if (!manager) return;  // the menu scene: nothing to pause

  // Resuming is tested first, so neither the result objects nor the focused button can block it.
  if (lastPage_ == kPausePage || lastPage_ == kOnlinePausePage) {
    manager->ResumeGame();
    return;
  }
  if (std::find(std::begin(kNoPausePages), std::end(kNoPausePages), lastPage_) != std::end(kNoPausePages)) return;
  if (!ResultsAllowPause()) return;
  // A focused button of the race page would take the keys; a focus left on a hidden page
  // (the pause page's, before a resume dropped it) counts as none.
  if (engine::EventSystem* events = Events()) {
    // A visible focused object blocks pausing unless it carries the pause button's tag.
    engine::GameObject* focused = events->currentSelectedGameObject();
    if (focused && focused->active_in_hierarchy() && focused->tag != kPauseButtonTag) return;
  }
  F_OpenMenu();
}

void CheckForInputs::F_OpenMenu() {
  Vexo::PauseMobile::OpenPauseMenu(*this, track_pages(world()));
  // Refreshed at once because F_OpenMenu can also be invoked as an operation; a pause key handled
  // before the next late update then sees the page now open.
  if (Menu_Manager* pages = track_pages(world())) lastPage_ = pages->CurrentPage;
}

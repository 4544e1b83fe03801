/*
 * Pauses and resumes a race by flipping the state of its parts, and opens the pause page for the
 * touch button or another caller. Opening hides the touch layer, shows the page, focuses a button
 * and then flips the race; resuming flips it back if it reads as paused, then restores the race
 * page and the touch controls. The paused state lives in the parts themselves, so flips must come
 * in pairs and reach the same objects both times. An online race gets its own page and is not
 * flipped either way.
 */
#include "game/race/pause_manager.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "game/common/game_modes.h"
#include "game/progress/lap_counter.h"
#include "game/race/cam_follow.h"
#include "game/race/countdown.h"
#include "game/race/game_manager.h"
#include "game/race/mobile_init_after_pause.h"
#include "game/race/stored_prefs.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(PauseManager)
VEXO_REGISTER_COMPONENT(Vexo::PauseMobile)

namespace {

constexpr std::string_view kCarTag = "Car";
constexpr std::string_view kParticleTag = "ParticleSystem";
constexpr std::string_view kEventSystemName = "EventSystem";
constexpr std::string_view kSoundButton = "btn_Sound";
constexpr std::string_view kResumeOnlineButton = "btn_ResumeOnline";
constexpr const char* kSubmitInput = "Submit";
constexpr std::string_view kCanvasName = "Canvas_MainMenu";
constexpr std::string_view kTouchLayerName = "Canvas_MobileButtons";

}  // namespace

// Parts are looked up by name or tag at each call, and one that is missing is skipped without a
// message. An object that is found in just one of two calls gets a single flip and ends up
// opposite to the rest.
void PauseManager::PauseGame() {
  engine::World& w = world();

  if (engine::GameObject* manager = w.find(Game_Manager::kObjectName)) {
    if (auto* countdown = manager->get_component<Countdown>()) countdown->Pause();
    if (auto* race = manager->get_component<Game_Manager>()) race->Pause();
  }

  // Copied lists: a toggle must not see the tag lists change under it.
  const std::vector<engine::GameObject*> cars = w.find_all_with_tag(kCarTag);
  for (engine::GameObject* car : cars) {
    if (auto* controller = car->get_component<CarController>()) controller->Pause();
    if (auto* driver = car->get_component<CarAI>()) driver->Pause();  // disabled drivers too
  }

  const std::vector<engine::GameObject*> cameras = w.find_all_with_tag(Cam_Follow::kTag);
  for (engine::GameObject* camera : cameras)
    if (auto* follow = camera->get_component<Cam_Follow>()) follow->Pause();

  const std::vector<engine::GameObject*> effects = w.find_all_with_tag(kParticleTag);
  for (engine::GameObject* effect : effects) {
    auto* particles = effect->get_component<engine::ParticleSystem>();
    // The tag does not guarantee the component, so tagged objects without a particle system are
    // passed over.
    if (!particles) continue;
    // A toggle, like every other step: an effect that was not playing starts now.
    if (particles->is_playing())
      particles->pause();
    else
      particles->play();
  }

  if (engine::GameObject* line = w.find(LapCounter::kObjectName))
    if (auto* counter = line->get_component<LapCounter>()) counter->b_Pause = !counter->b_Pause;
}

// The page, focus and touch steps run whether or not a flip was due, which is how the online pause
// page closes too.
void PauseManager::ResumeGame() {
  engine::World& w = world();
  // After a resume has turned the race manager's b_Pause from true to false, a second press finds
  // IsPaused false and skips the toggle.
  if (!RacePrefs::IsOnline(*this) && IsPaused()) PauseGame();
  if (engine::GameObject* canvas = w.find(kCanvasName))
    if (auto* pages = canvas->get_component<Menu_Manager>()) pages->GoToOtherPageWithHisNumber(kRacePage);
  if (engine::EventSystem* events = engine::EventSystem::current(w)) events->SetSelectedGameObject(nullptr);
  // A component on this object is preferred, and the world search is the fallback.
  if (auto* touch = game_object().get_component<MobileInitAfterPause>())
    touch->ActivateMobileInput();
  else if (auto* other = w.find_component<MobileInitAfterPause>())
    other->ActivateMobileInput();
}

// One part answers for the whole race, which is right only while the parts flip together. With
// neither a race manager nor a car controller the race counts as running, so ResumeGame flips
// nothing.
bool PauseManager::IsPaused() const {
  engine::World& w = world();
  if (engine::GameObject* manager = w.find(Game_Manager::kObjectName))
    if (auto* race = manager->get_component<Game_Manager>()) return race->b_Pause;
  for (engine::GameObject* car : w.find_all_with_tag(kCarTag))
    if (auto* controller = car->get_component<CarController>()) return controller->b_Pause;
  return false;
}

namespace Vexo {

void PauseMobile::DisplayUIPauseMenu() { OpenPauseMenu(*this, canvas_MainMenu.get()); }

// Call it offline only while the race runs: PauseGame is reached without an IsPaused test, so a
// second call would release the race behind the pause page.
void PauseMobile::OpenPauseMenu(engine::Component& caller, Menu_Manager* canvas) {
  engine::World& w = caller.world();
  engine::GameObject* eventsObject = w.find(kEventSystemName);
  engine::EventSystem* events = eventsObject ? eventsObject->get_component<engine::EventSystem>() : nullptr;
  // Only a PauseMobile has this field to refresh; for other callers the local pointer is enough.
  if (auto* self = dynamic_cast<PauseMobile*>(&caller)) self->eventSystem = events;

  if (RacePrefs::IsOnline(caller)) {
    // An online race goes on behind its own page.
    if (canvas) {
      canvas->GoToOtherPageWithHisNumber(kOnlinePausePage);
      FocusButton(w, events, kResumeOnlineButton);
    }
    // Leaving here keeps the touch layer visible and the cars moving.
    return;
  }

  // The touch layer is drawn over every page; ResumeGame shows it again if the scene had it.
  if (engine::GameObject* touch = w.find(kTouchLayerName)) touch->set_active(false);
  if (canvas) {
    canvas->GoToOtherPageWithHisNumber(kPausePage);
    FocusButton(w, events, kSoundButton);
  }
  // This does not depend on `canvas`, so the race is paused even when there is no page to show.
  if (engine::GameObject* pause = w.find(PauseManager::kObjectName)) {
    if (auto* manager = pause->get_component<PauseManager>())
      manager->PauseGame();
    else
      engine::log::error("PauseMobile on '" + caller.game_object().name + "': the object '" +
                         std::string(PauseManager::kObjectName) + "' has no PauseManager; the race is not paused");
  }
}

void PauseMobile::FocusButton(engine::World& world, engine::EventSystem* events, std::string_view buttonName) {
  engine::GameObject* button = world.find(buttonName);
  // With either one missing, the earlier focus and submit input stay as they were.
  if (!button || !events) return;
  events->SetSelectedGameObject(button);
  events->submitButton = kSubmitInput;
}

}  // namespace Vexo

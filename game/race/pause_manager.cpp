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

}  // namespace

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

namespace Vexo {

void PauseMobile::DisplayUIPauseMenu() {
  engine::World& w = world();
  engine::GameObject* events = w.find(kEventSystemName);
  eventSystem = events ? events->get_component<engine::EventSystem>() : nullptr;

  if (RacePrefs::IsOnline(*this)) {
    // An online race goes on behind its own page.
    if (canvas_MainMenu) {
      canvas_MainMenu->GoToOtherPageWithHisNumber(kOnlinePausePage);
      FocusButton(kResumeOnlineButton);
    }
    return;
  }

  if (canvas_MainMenu) {
    canvas_MainMenu->GoToOtherPageWithHisNumber(kPausePage);
    FocusButton(kSoundButton);
  }
  if (engine::GameObject* pause = w.find(PauseManager::kObjectName)) {
    if (auto* manager = pause->get_component<PauseManager>())
      manager->PauseGame();
    else
      engine::log::error("PauseMobile on '" + game_object().name + "': the object '" +
                         std::string(PauseManager::kObjectName) + "' has no PauseManager; the race is not paused");
  }
}

void PauseMobile::FocusButton(std::string_view buttonName) {
  engine::GameObject* button = world().find(buttonName);
  if (!button || !eventSystem) return;
  eventSystem->SetSelectedGameObject(button);
  eventSystem->submitButton = kSubmitInput;
}

}  // namespace Vexo

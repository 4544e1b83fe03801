#include "game/frontend/menu_back.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"

VEXO_REGISTER_COMPONENT(MenuBack)

MenuBack::Handled MenuBack::handled_;

void MenuBack::on_start() {
  if (!backButton)
    engine::log::error("MenuBack on '" + game_object().name + "': field 'backButton': no back button is set; "
                       "the cancel input does nothing on this page");
}

void MenuBack::on_update() {
  engine::Button* button = backButton.get();
  if (!button) return;
  engine::EventSystem* events = engine::EventSystem::current(world());
  if (!events || !events->input_down(events->cancelButton)) return;
  // Keyed by the event system's handle as well as the frame: frame numbers start again in
  // every World, handles are never reused.
  const uint64_t frame = world().frame_count();
  if (handled_.eventSystem == events->handle() && handled_.frame == frame) return;
  handled_ = {events->handle(), frame};
  button->press();
}

/*
 * Walks the live objects of a world, picks out their MainMenu components and records what is wrong
 * with each in the shared context. Checking does not stop at the first fault, so one run lists
 * them all.
 */
#include "game/frontend/menu_scene_check.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/frontend/main_menu.h"

namespace {

using content_check::FaultPlace;

// An unset object is a fault only where it is required, but one that is set must carry an Image in
// either case.
void CheckPictureObject(const engine::Ref<engine::GameObject>& object, const FaultPlace& at, bool required,
                        content_check::ContentContext& context) {
  if (!object) {
    if (required) context.faults.add(at, "is required: the menu shows the shown track's background picture on it");
    return;
  }
  if (!object->get_component<engine::Image>())
    context.faults.add(at, "object '" + object->name + "' has no Image to show the track's picture");
}

void CheckTable(MainMenu& menu, const std::string& file, content_check::ContentContext& context) {
  // Names the file, object and component once with an empty field; at_field then gives the place
  // for a single field, such as SceneName[0] for the first track.
  const FaultPlace at{file, menu.game_object().name, "MainMenu", ""};
  if (menu.game_object().name != MainMenu::kObjectName)
    context.faults.add(at, "the track table must sit on the object named \"" + std::string(MainMenu::kObjectName) +
                               "\" (the track page finds it by that name)");
  if (menu.SceneName.empty()) context.faults.add(at.at_field("SceneName"), "the track table is empty; no track is shown");
  for (size_t i = 0; i < menu.SceneName.size(); ++i)
    context.name_scene(at.at_field("SceneName[" + std::to_string(i) + "]"), menu.SceneName[i], true);
  CheckPictureObject(menu.S_CurrentBackground, at.at_field("S_CurrentBackground"), true, context);
  CheckPictureObject(menu.S_CurrentScene, at.at_field("S_CurrentScene"), false, context);
  CheckPictureObject(menu.S_LastScene, at.at_field("S_LastScene"), false, context);
  CheckPictureObject(menu.S_NextScene, at.at_field("S_NextScene"), false, context);
}

}  // namespace

void check_menu_scene(engine::World& world, const std::string& file, content_check::ContentContext& context) {
  for (const auto& object : world.objects()) {
    // Destroyed objects can still be in the list and are skipped, as are destroyed components
    // below.
    if (object->is_destroyed()) continue;
    for (const auto& c : object->components())
      if (auto* menu = dynamic_cast<MainMenu*>(c.get()); menu && !c->is_destroyed()) CheckTable(*menu, file, context);
  }
}

/*
 * Gathers the faults of a car template in context.faults and does not stop at the first one, so a
 * single run can report several. The root's tag and its four required components are tested first,
 * each on its own. CheckParts then walks the object tree from the root down, looking for "Car"
 * colliders that have no CarPathFollow.
 */
#include "game/vehicle/car_template_check.h"

#include <string>

#include "engine/physics/collider.h"
#include "game/track/car_ai.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/check_other_car_collision.h"

namespace {

constexpr const char* kCarTag = "Car";

void CheckParts(const engine::GameObject& o, const std::string& file, content_check::ContentContext& context) {
  // The walk starts at the root itself, so a root with a "Car" collider but no CarPathFollow can
  // be reported twice: here and by the component test.
  if (o.tag == kCarTag && o.get_component<engine::Collider>() && !o.get_component_in_parent<CarPathFollow>())
    context.faults.add({file, o.name, "", "tag"},
                       "a collider tagged \"Car\" must belong to the car's CarPathFollow (on it or above it); the "
                       "start line would ignore its crossings");
  for (const engine::GameObject* child : o.children()) CheckParts(*child, file, context);
}

}  // namespace

void check_car_template(const engine::GameObject& root, const std::string& file, content_check::ContentContext& context) {
  // The field part stays empty because a missing component has no field to name; only the tag
  // fault fills it in, through at_field.
  const content_check::FaultPlace at{file, root.name, "", ""};
  if (root.tag != kCarTag)
    context.faults.add(at.at_field("tag"), "a car template's root is tagged \"Car\" (the race finds its cars by that "
                                           "tag), not \"" + root.tag + "\"");
  if (!root.get_component<CarController>()) context.faults.add(at, "a car template needs a CarController on its root");
  if (!root.get_component<CarAI>())
    context.faults.add(at, "a car template needs a CarAI on its root (the computer drives the cars whose CarAI is on)");
  if (!root.get_component<CarPathFollow>())
    context.faults.add(at, "a car template needs a CarPathFollow on its root (progress along the track and laps)");
  if (!root.get_component<CheckOtherCarCollision>())
    context.faults.add(at, "a car template needs a CheckOtherCarCollision on its root (the computer drivers' "
                           "side-by-side moves look for it)");
  CheckParts(root, file, context);
}

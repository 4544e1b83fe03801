/*
 * Checks championship content and adds what it finds to context.faults instead of stopping, so one
 * run can report several faults. check_championships takes the inventory asset and passes each
 * entry to CheckChampionship; check_championship_managers looks at the objects of a loaded world.
 */
#include "game/championship/championship_check.h"

#include <string>

#include "engine/core/game_object.h"
#include "game/championship/championship_state.h"

namespace {

/// The championship menu fills this many slots when it opens, without looking at the count.
constexpr size_t kMenuSlots = 3;
constexpr int kHardestDifficulty = 2;

// `at.field` already holds the path of the entry, such as "listOfChampionship[1]"; each fault
// extends it, for example to "listOfChampionship[1].AI_Difficulty[0]".
void CheckChampionship(const championshipInventory::_Championship& c, const content_check::FaultPlace& at,
                       content_check::ContentContext& context) {
  const size_t tracks = c.scenesName.size();
  if (tracks == 0) context.faults.add(at.at_field(at.field + ".scenesName"), "a championship needs at least one track");
  const std::pair<const char*, size_t> perTrack[] = {
      {"scenesSprite", c.scenesSprite.size()}, {"TracksName", c.TracksName.size()}, {"AI_Difficulty", c.AI_Difficulty.size()}};
  // These lists run parallel to scenesName, one entry per track, so a longer list is a fault as
  // well as a shorter one: 2 names for 3 tracks is reported, and so is 4.
  for (const auto& [name, n] : perTrack)
    if (n != tracks)
      context.faults.add(at.at_field(at.field + "." + name), "has " + std::to_string(n) + " entries for the " +
                                                                 std::to_string(tracks) + " tracks of scenesName");
  for (size_t j = 0; j < c.AI_Difficulty.size(); ++j)
    if (c.AI_Difficulty[j] < 0 || c.AI_Difficulty[j] > kHardestDifficulty)
      context.faults.add(at.at_field(at.field + ".AI_Difficulty[" + std::to_string(j) + "]"),
                         std::to_string(c.AI_Difficulty[j]) + " is not a difficulty (0 Easy, 1 Medium, 2 Expert)");
  for (size_t j = 0; j < tracks; ++j)
    context.name_scene(at.at_field(at.field + ".scenesName[" + std::to_string(j) + "]"), c.scenesName[j], true);
}

}  // namespace

void check_championships(engine::Asset& asset, const content_check::FaultPlace& where,
                         content_check::ContentContext& context) {
  // An asset of another type is passed over without a fault, so the caller need not sort assets
  // first.
  auto* inventory = dynamic_cast<championshipInventory*>(&asset);
  if (!inventory) return;
  const auto& list = inventory->listOfChampionship;
  // Only too few is a fault; entries beyond the menu's slots are accepted and still checked below.
  if (list.size() < kMenuSlots)
    context.faults.add(where.at_field("listOfChampionship"),
                       "has " + std::to_string(list.size()) + " championship(s); the championship menu shows " +
                           std::to_string(kMenuSlots));
  for (size_t i = 0; i < list.size(); ++i)
    CheckChampionship(list[i], where.at_field("listOfChampionship[" + std::to_string(i) + "]"), context);
}

void check_championship_managers(engine::World& world, const std::string& file, content_check::ContentContext& context) {
  for (const auto& object : world.objects()) {
    if (object->is_destroyed()) continue;
    const championshipM* manager = object->get_component<championshipM>();
    if (!manager) continue;
    const content_check::FaultPlace at{file, object->name, "championshipM", ""};
    // The two tests are independent, so a misnamed manager without an inventory gets both faults.
    // The first names no field because it concerns the object itself.
    if (object->name != championshipM::kObjectName)
      context.faults.add(at, "the championship manager must sit on the object named \"" +
                                 std::string(championshipM::kObjectName) + "\" (the race finds it by that name)");
    if (!manager->champInventory)
      context.faults.add(at.at_field("champInventory"), "no championship inventory is set");
  }
}

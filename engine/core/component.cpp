/*
 * Passes a component's sequence and delayed-call requests to its owner's World, and keeps the
 * table of component types by name. Both kinds of request are runners in the World, told apart by
 * the last flag of stop_runners and has_runner: true for delayed calls. Outside a World, starts
 * and stops do nothing and queries answer false.
 */
#include "engine/core/component.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform; }

World& Component::world() const {
  assert(owner_ && owner_->world() && "component is not in a World");
  return *owner_->world();
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->active_in_hierarchy();
}

bool Component::start_sequence(std::string_view name, Sequence seq) {
  // Being disabled is no obstacle here: only `destroyed_` and the object's active state are looked
  // at.
  if (!owner_ || !owner_->world() || destroyed_ || !owner_->active_in_hierarchy()) return false;
  world().stop_runners(*this, name, false);
  world().start_runner(*this, name, std::move(seq));
  return true;
}

bool Component::start_sequence(std::string_view name) { return invoke_operation(name, OpArg{}); }

void Component::stop_sequence(std::string_view name) {
  if (owner_ && owner_->world()) world().stop_runners(*this, name, false);
}

void Component::stop_all_sequences() {
  if (owner_ && owner_->world()) world().stop_runners(*this, {}, false);
}

bool Component::is_sequence_running(std::string_view name) const {
  return owner_ && owner_->world() && world().has_runner(*this, name, false);
}

void Component::invoke(std::string_view name, float delay_seconds) {
  if (!owner_ || !owner_->world() || destroyed_) return;
  // Whole microseconds, rounded to nearest: 0.02f is slightly below 0.02 and would truncate to
  // 19999 instead of 20000.
  world().start_invoke(*this, name, static_cast<int64_t>(delay_seconds * 1e6 + 0.5));
}

void Component::cancel_invoke(std::string_view name) {
  if (owner_ && owner_->world()) world().stop_runners(*this, name, true);
}

bool Component::is_invoking(std::string_view name) const {
  return owner_ && owner_->world() && world().has_runner(*this, name, true);
}

namespace {
// Built on first use, because registrations run in static initialisers of other source files,
// whose order is not fixed. The transparent std::less<> lets a string_view be looked up without
// making a string.
std::map<std::string, ComponentTypeInfo, std::less<>>& type_table() {
  static std::map<std::string, ComponentTypeInfo, std::less<>> t;
  return t;
}
}  // namespace

bool register_component_type(const ComponentTypeInfo& info) {
  // A duplicate name leaves the first entry in place and, with asserts off, returns false.
  auto [it, inserted] = type_table().emplace(std::string(info.name), info);
  assert(inserted && "two component types share a name");
  (void)it;
  return inserted;
}

const ComponentTypeInfo* find_component_type(std::string_view name) {
  auto& t = type_table();
  auto it = t.find(name);
  // Map entries do not move, so the pointer stays good while further types are registered.
  return it == t.end() ? nullptr : &it->second;
}

std::vector<const ComponentTypeInfo*> component_types() {
  std::vector<const ComponentTypeInfo*> out;
  for (auto& [n, info] : type_table()) out.push_back(&info);
  return out;
}

}  // namespace engine

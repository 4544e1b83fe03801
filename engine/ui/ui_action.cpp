/*
 * Runs the actions attached to a widget's event, resolving each by name at the moment it is
 * called. invoke_actions first asks problem() whether target, component and operation can be
 * found, then picks the argument and runs the operation. A failing action is logged and the rest
 * still run.
 */
#include "engine/ui/ui_action.h"

#include "engine/core/log.h"

namespace engine {

namespace {

// The cases follow the order of OpArg's alternatives and must change with it.
std::string_view kind_of(const OpArg& a) {
  switch (a.index()) {
    case 0: return "no argument";
    case 1: return "an int";
    case 2: return "a float";
    case 3: return "a bool";
    default: return "a string";
  }
}

}  // namespace

OpArg UiAction::argument_for(const OpArg& value) const {
  switch (argument) {
    case ActionArgument::Value: return value;
    case ActionArgument::Int: return intArgument;
    case ActionArgument::Float: return floatArgument;
    case ActionArgument::Bool: return boolArgument;
    case ActionArgument::String: return stringArgument;
  }
  return value;
}

// Takes the first live component of the named type, so with two of the same type on one object the
// second is not reached.
Component* UiAction::target_component() const {
  GameObject* t = target.get();
  if (!t) return nullptr;
  for (auto& c : t->components())
    if (!c->is_destroyed() && c->type_name() == component) return c.get();
  return nullptr;
}

// Each check relies on those before it, so the first failure is the one reported. An empty result
// means the action can run.
UiActionProblem UiAction::problem() const {
  GameObject* t = target.get();
  if (!t)
    return {"target", target.handle().index == 0 ? "no target object" : "the target object no longer exists"};
  if (component.empty()) return {"component", "no component type named"};
  if (!find_component_type(component)) return {"component", "unknown component type '" + component + "'"};
  Component* c = target_component();
  if (!c) return {"component", "object '" + t->name + "' has no " + component};
  if (operation.empty()) return {"operation", "no operation named"};
  if (!c->has_operation(operation))
    return {"operation", component + " of object '" + t->name + "' has no operation '" + operation + "'"};
  return {};
}

void invoke_actions(const std::vector<UiAction>& actions, const OpArg& value, const Component& source,
                    std::string_view field) {
  // An action may change or destroy the widget that owns this list, so the loop works on a copy.
  const std::vector<UiAction> copy = actions;
  // The source may be destroyed by an action; keep what the error lines need.
  const std::string where = std::string(source.type_name()) + " on '" + source.game_object().name + "': ";
  for (size_t i = 0; i < copy.size(); ++i) {
    const UiAction& a = copy[i];
    const std::string label = where + std::string(field) + "[" + std::to_string(i) + "]";
    // Checked just before each call, not once up front, because an earlier action may have
    // destroyed this one's target. Passing it also means target_component() below finds a
    // component.
    if (UiActionProblem p = a.problem()) {
      log::error(label + "." + p.field + ": " + p.what);
      continue;
    }
    const OpArg arg = a.argument_for(value);
    if (!a.target_component()->invoke_operation(a.operation, arg))
      log::error(label + ": operation '" + a.operation + "' of " + a.component + " on '" + a.target->name +
                 "' did not run with " + std::string(kind_of(arg)) + " (it takes another argument, or its object is inactive)");
  }
}

}  // namespace engine

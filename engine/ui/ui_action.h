#pragma once
// Actions: what a widget does when it is used, bound in scene data to an
// operation of a component by name (see `operations()` in component.h).
//
//   "onClick": [ { "target": 12, "component": "Menu_Manager",
//                  "operation": "GoToOtherPageWithHisNumber",
//                  "argument": "Int", "intArgument": 3 } ]
//
// `argument` says what the operation receives: "Value" (the default) passes
// what the widget reports — nothing for a button, the new value for a slider
// (float), a toggle (bool) or a drop-down (int) — and an operation without a
// parameter ignores it; "Int", "Float", "Bool" and "String" pass the fixed
// argument of that kind.
//
// A binding to a missing target, component type or operation is refused when
// its file loads (check_ui_data() in ui_data_check.h, which the loader calls).
// An operation that does not take the argument is only found when it runs:
// the action then writes one error line to the log.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/ui/named_enum.h"

namespace engine {

enum class ActionArgument { Value, Int, Float, Bool, String };
inline constexpr std::array<std::string_view, 5> kActionArgumentNames = {"Value", "Int", "Float", "Bool", "String"};
inline std::string_view enum_name(ActionArgument a) { return detail::enum_name_in(kActionArgumentNames, a); }
inline bool enum_from_name(std::string_view s, ActionArgument& a) { return detail::enum_from_name_in(kActionArgumentNames, s, a); }

struct UiAction;

/// A field walker that wants to see every UiAction it passes (the load check in ui_data_check.h).
class UiActionVisitor : public FieldVisitor {
 public:
  /// Called for each action, after its fields were visited.
  virtual void action(const UiAction& a) = 0;
};

/// What is wrong with a binding: the action's field at fault and why.
struct UiActionProblem {
  std::string field;  ///< "target", "component" or "operation"; empty when nothing is wrong
  std::string what;
  explicit operator bool() const { return !field.empty(); }
};

struct UiAction {
  Ref<GameObject> target;
  std::string component;  ///< component type name on the target ("Menu_Manager")
  std::string operation;  ///< operation name listed by that type
  ActionArgument argument = ActionArgument::Value;
  int intArgument = 0;
  float floatArgument = 0.0f;
  bool boolArgument = false;
  std::string stringArgument;

  template <class V>
  void fields(V& v) {
    v("target", target);
    v("component", component);
    v("operation", operation);
    v("argument", argument);
    v("intArgument", intArgument);
    v("floatArgument", floatArgument);
    v("boolArgument", boolArgument);
    v("stringArgument", stringArgument);
    if constexpr (std::is_polymorphic_v<V>)
      if (auto* walker = dynamic_cast<UiActionVisitor*>(&v)) walker->action(*this);
  }

  /// The argument this action passes when the widget reports `value`.
  OpArg argument_for(const OpArg& value) const;
  /// The component the action calls: the first one of type `component` on the target, or nullptr.
  Component* target_component() const;
  /// What keeps the binding from running (missing target, component type or operation), if anything.
  UiActionProblem problem() const;
};

/// Runs every action of `actions` in order with the widget's `value`. A binding that cannot run
/// writes one error line naming `source` and `field`. The list is copied first, so actions may
/// change or destroy the widget.
void invoke_actions(const std::vector<UiAction>& actions, const OpArg& value, const Component& source,
                    std::string_view field);

}  // namespace engine

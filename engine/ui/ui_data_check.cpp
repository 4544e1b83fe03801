/*
 * Goes through a freshly read object tree and throws at the first fault it meets. For each live
 * component, an ActionWalker first visits the fields and asks every UiAction it passes for its
 * problem; check_values then tests the numbers of the widget types it knows. Both report through
 * one Place, which turns the fault into a DataError. The static at the end hands check_ui_data to
 * the loader's tree checks.
 */
#include "engine/ui/ui_data_check.h"

#include "engine/data/object_file.h"

#include <cmath>
#include <vector>

#include "engine/data/data_error.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/field_path_walker.h"
#include "engine/ui/ui_action.h"

namespace engine {

namespace {

// Holds references only, so it must not outlive the file name, object and component it was built
// from; check_ui_data makes a new one for each component.
struct Place {
  const std::string& file;
  const GameObject& object;
  const Component& component;

  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw DataError(file + ": object '" + object.name + "': component '" + std::string(component.type_name()) +
                    "': field '" + field + "': " + what);
  }
};

// Checks every action of one component's fields, naming the field path.
class ActionWalker final : public FieldPathWalker {
 public:
  explicit ActionWalker(const Place& place) : place_(place) {}

  // Joins the path of the action and the field at fault: "onClick[0]" and "operation" give
  // "onClick[0].operation".
  void action(const UiAction& a) override {
    if (UiActionProblem p = a.problem()) place_.fail(current_path() + "." + p.field, p.what);
  }

 private:
  const Place& place_;
};

std::string num(float v) {
  // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5". For 100
  // the zeros are cut back to "100." and then the point goes; the point keeps the zeros of the
  // whole part from being cut.
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void check_range(const Place& at, const char* field, float v, float lo, float hi) {
  // Both ends are allowed. The test is negated because every comparison with NaN is false, so NaN
  // is refused too; `v < lo || v > hi` would let it through.
  if (!(v >= lo && v <= hi)) at.fail(field, num(v) + " is outside " + num(lo) + " to " + num(hi));
}

// The first matching type decides which tests run, and a component of no listed type passes
// untested. A new widget type with limits needs its own branch here.
void check_values(const Place& at, Component& c) {
  if (auto* image = dynamic_cast<Image*>(&c)) {
    check_range(at, "fillAmount", image->fillAmount, 0.0f, 1.0f);
    if (image->fillOrigin < 0 || image->fillOrigin > 3)
      at.fail("fillOrigin", std::to_string(image->fillOrigin) + " is outside 0 to 3");
    if (!(image->cornerRadius >= 0.0f)) at.fail("cornerRadius", "must not be negative");
    if (!(image->borderWidth >= 0.0f)) at.fail("borderWidth", "must not be negative");
  } else if (auto* slider = dynamic_cast<Slider*>(&c)) {
    // Comes before the range test so that swapped bounds are blamed on minValue and not on value.
    // Equal bounds pass and leave one legal value. A NaN bound gets past this line but fails the
    // range test below.
    if (slider->minValue > slider->maxValue)
      at.fail("minValue", num(slider->minValue) + " is above maxValue " + num(slider->maxValue));
    check_range(at, "value", slider->value, slider->minValue, slider->maxValue);
    if (slider->wholeNumbers && std::round(slider->value) != slider->value)
      at.fail("value", num(slider->value) + " is not a whole number (wholeNumbers is on)");
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(&c)) {
    // With three options the legal values are 0 to 2; an empty list allows just 0.
    const int n = static_cast<int>(dropdown->options.size());
    if (n == 0 && dropdown->value != 0) at.fail("value", "must be 0 when there are no options");
    if (n > 0 && (dropdown->value < 0 || dropdown->value >= n))
      at.fail("value", std::to_string(dropdown->value) + " is not an option index (0 to " + std::to_string(n - 1) + ")");
  } else if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
    if (!(canvas->scaleFactor > 0.0f)) at.fail("scaleFactor", "must be above 0");
    if (!(canvas->referenceResolution.x > 0.0f && canvas->referenceResolution.y > 0.0f))
      at.fail("referenceResolution", "both sizes must be above 0");
    check_range(at, "matchWidthOrHeight", canvas->matchWidthOrHeight, 0.0f, 1.0f);
  } else if (auto* group = dynamic_cast<CanvasGroup*>(&c)) {
    check_range(at, "alpha", group->alpha, 0.0f, 1.0f);
  } else if (auto* text = dynamic_cast<Text*>(&c)) {
    if (text->fontSize < 1) at.fail("fontSize", "must be at least 1");
    if (!(text->outlineWidth >= 0.0f)) at.fail("outlineWidth", "must not be negative");
  } else if (auto* es = dynamic_cast<EventSystem*>(&c)) {
    if (!(es->inputActionsPerSecond > 0.0f)) at.fail("inputActionsPerSecond", "must be above 0");
    if (!(es->repeatDelay >= 0.0f)) at.fail("repeatDelay", "must not be negative");
  }
}

}  // namespace

void check_ui_data(const ObjectTree& tree, const std::string& file) {
  for (const auto& object : tree)
    for (const auto& c : object->components()) {
      if (c->is_destroyed()) continue;
      const Place at{file, *object, *c};
      ActionWalker walker(at);
      c->visit_fields(walker);
      check_values(at, *c);
    }
}

// The variable exists to make the call during static initialization.
static const bool registered = add_tree_check(&check_ui_data);

}  // namespace engine
